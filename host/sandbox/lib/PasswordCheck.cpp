/*
 * Checks a login's password in three steps. prepare copies the courier's id and stored password,
 * run hashes with that copy, and matches reuses the verdict only while all three values still
 * agree.
 */
#include "host/sandbox/lib/PasswordCheck.h"

#include "host/sandbox/lib/SandboxWorld.h"

namespace sandbox {

PasswordCheck PasswordCheck::prepare(SandboxWorld& world, const FormFields& form) {
    PasswordCheck check;
    const auto account = form.optional("user_account");
    const auto password = form.optional("user_password");
    if (!account || !password) return check;
    const Courier* courier = world.couriers().findByAccount(*account);
    if (!courier || !world.couriers().mayTryPassword(*account, world.now())) return check;
    check.courier_ = courier->id;
    check.stored_ = courier->password;
    check.password_ = *password;
    return check;
}

void PasswordCheck::run() {
    if (stored_) verdict_ = stored_->matches(password_);
}

bool PasswordCheck::matches(const Courier& courier, const std::string& password) const {
    // Any mismatch, including a stored password changed since prepare or a check that never ran,
    // falls back to hashing here.
    if (verdict_ && courier.id == courier_ && password == password_ && courier.password.sameAs(*stored_))
        return *verdict_;
    return courier.password.matches(password);
}

}  // namespace sandbox
