#pragma once
#include <optional>
#include <string>

// Checks of what a user types against the fixed formats the platform's server accepts. Each check
// covers the whole text (a pattern that matches only a part is a refusal); a missing text is refused.
class WKRegularExpressions {
public:
    using Text = std::optional<std::string>;

    static bool validateEmail(const Text& email);
    static bool validateMobile(const Text& mobile);
    static bool validateCarNo(const Text& carNo);
    static bool validateCarType(const Text& carType);
    static bool validateUserName(const Text& name);
    static bool validatePassword(const Text& passWord);
    static bool validateNickname(const Text& nickname);
    static bool validateIdentityCard(const Text& identityCard);
    static bool validateSex(const Text& sex);
};
