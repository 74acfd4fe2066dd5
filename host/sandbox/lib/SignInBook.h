#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "host/sandbox/lib/ApiReply.h"

namespace sandbox {

// The couriers' daily sign-ins, one per Beijing day. A courier the book has not met yet has two
// already: on the 5th and the 12th of the latest month in which both have passed.
class SignInBook {
public:
    // True when the courier had not signed in on the Beijing day holding `now`; the day is kept.
    bool signIn(std::int64_t courier, double now);
    // The record the sign-in screen reads: "sign_date" ("yyyy-MM-dd" days joined by ","),
    // "login_data" (`now`, in Unix seconds) and "sign_count" (as text).
    Json record(std::int64_t courier, double now);

    // Kept between runs (SignInBookState.cpp): {"<courier id>": [Beijing midnights, ...], ...}.
    Json saveState() const;
    void restoreState(const Json& state);

private:
    std::set<std::int64_t>& daysOf(std::int64_t courier, double now);
    std::map<std::int64_t, std::set<std::int64_t>> days_;
};

}  // namespace sandbox
