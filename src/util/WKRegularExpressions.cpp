/*
 * Checks user input texts against ICU regular expressions. Each check compiles its pattern once,
 * into a function-local static, on its first call. Every check then requires the whole text to
 * match. A missing text or a pattern that failed to compile is always refused.
 */
#include "util/WKRegularExpressions.h"

#include <memory>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace {

// The patterns use the phone's regular-expression dialect (possessive quantifiers, sets holding
// "\D", literal CJK ranges), which is ICU's; std::regex reads several of them differently.
class WholeTextPattern {
public:
    explicit WholeTextPattern(const char* pattern) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        pattern_.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0,
                                                  parseError, status));
        // A pattern that fails to compile leaves pattern_ empty, and matches then refuses every
        // text.
        if (U_FAILURE(status)) pattern_.reset();
    }

    bool matches(const WKRegularExpressions::Text& text) const {
        if (!text || !pattern_) return false;
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString input = icu::UnicodeString::fromUTF8(*text);
        std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
        if (U_FAILURE(status)) return false;
        // RegexMatcher::matches succeeds only when the pattern covers the entire input, not just
        // part of it. Any ICU error counts as a refusal.
        const bool whole = matcher->matches(status);
        return U_SUCCESS(status) && whole;
    }

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

}  // namespace

bool WKRegularExpressions::validateEmail(const Text& email) {
    static const WholeTextPattern pattern(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})");
    return pattern.matches(email);
}

bool WKRegularExpressions::validateMobile(const Text& mobile) {
    // Eleven digits: one of the listed three-digit prefixes, then exactly eight more digits.
    static const WholeTextPattern pattern(R"(^((13[0-9])|(15[^4,\D])|(18[0,0-9])|(17[0-9]))\d{8}$)");
    return pattern.matches(mobile);
}

bool WKRegularExpressions::validateCarNo(const Text& carNo) {
    // Seven characters: one character from a CJK range, one letter, four letters, digits or
    // underscores, and a last one that may also be from the CJK range.
    static const WholeTextPattern pattern(R"(^[一-龥]{1}[a-zA-Z]{1}[a-zA-Z_0-9]{4}[a-zA-Z_0-9_一-龥]$)");
    return pattern.matches(carNo);
}

bool WKRegularExpressions::validateCarType(const Text& carType) {
    static const WholeTextPattern pattern(R"(^[一-鿿]+$)");
    return pattern.matches(carType);
}

bool WKRegularExpressions::validateUserName(const Text& name) {
    // Six to twenty ASCII letters or digits. For example, "abc12" (five) fails and "abcdef"
    // passes.
    static const WholeTextPattern pattern(R"(^[A-Za-z0-9]{6,20}+$)");
    return pattern.matches(name);
}

bool WKRegularExpressions::validatePassword(const Text& passWord) {
    static const WholeTextPattern pattern(R"(^[a-zA-Z0-9]{6,20}+$)");
    return pattern.matches(passWord);
}

bool WKRegularExpressions::validateNickname(const Text& nickname) {
    static const WholeTextPattern pattern(R"(^[一-龥]{4,8}$)");
    return pattern.matches(nickname);
}

bool WKRegularExpressions::validateIdentityCard(const Text& identityCard) {
    if (!identityCard || identityCard->empty()) return false;
    // An empty text returns before the pattern is built. Accepted are 15 or 18 characters, all
    // digits except a last one that may be x or X.
    static const WholeTextPattern pattern(R"(^(\d{14}|\d{17})(\d|[xX])$)");
    return pattern.matches(identityCard);
}

bool WKRegularExpressions::validateSex(const Text& sex) {
    // Exact, case-sensitive comparison, so "Male" is refused.
    return sex && (*sex == "male" || *sex == "female");
}
