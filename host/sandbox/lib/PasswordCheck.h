#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/sandbox/lib/CourierBook.h"
#include "host/sandbox/lib/FormFields.h"

namespace sandbox {

class SandboxWorld;

// A login's password checked against the courier's stored one in three steps, so that the slow
// hash holds no lock: what the courier keeps is copied under the world's shared lock, hashed with
// no lock held, and the verdict read under the exclusive lock, where it still holds unless the
// stored password changed in between (then it is checked there, as it rarely is).
class PasswordCheck {
public:
    // Under the world's lock, shared or not: the courier named by the form's "user_account" and
    // its stored password, unless there is none or the phone may not try a password now.
    static PasswordCheck prepare(SandboxWorld& world, const FormFields& form);
    // With no lock held.
    void run();
    // Under the world's lock alone: whether `password` is `courier`'s password as it is now.
    bool matches(const Courier& courier, const std::string& password) const;

private:
    std::int64_t courier_ = 0;
    std::optional<StoredPassword> stored_;
    std::string password_;
    std::optional<bool> verdict_;
};

}  // namespace sandbox
