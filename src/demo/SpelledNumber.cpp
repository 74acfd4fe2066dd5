/*
 * Spells a number out in words with ICU's rule-based spell-out formatter for the device's
 * language, then capitalises each word. One SpelledNumber, held by the process, owns the
 * formatter. text() fetches that instance on each call and falls back to the decimal digits when
 * the formatter could not be built.
 */
#include "demo/SpelledNumber.h"

#include <unicode/rbnf.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"

namespace {

// The first letter of every word upper-cased, the rest lower-cased; words end at white space.
icu::UnicodeString capitalised(const icu::UnicodeString& text) {
    icu::UnicodeString out;
    bool wordStart = true;
    // Steps by code point rather than by UTF-16 unit, so characters outside the basic plane reach
    // u_totitle whole.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (u_isUWhiteSpace(c)) {
            out.append(c);
            wordStart = true;
            continue;
        }
        out.append(wordStart ? u_totitle(c) : u_tolower(c));
        wordStart = false;
    }
    return out;
}

}  // namespace

struct SpelledNumber::Formatter {
    std::unique_ptr<icu::RuleBasedNumberFormat> rules;
};

SpelledNumber::SpelledNumber() : formatter_(std::make_unique<Formatter>()) {
    UErrorCode status = U_ZERO_ERROR;
    const auto language = platform::Device::current()->language();
    const icu::Locale locale = icu::Locale::forLanguageTag(language, status);
    // Reset because ICU calls return at once when handed a failing status, so a bad language tag
    // would otherwise stop the formatter from being built.
    status = U_ZERO_ERROR;
    formatter_->rules = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, locale, status);
    // A null formatter is the sign, read by text(), to fall back to digits.
    if (U_FAILURE(status)) formatter_->rules.reset();
}

SpelledNumber::~SpelledNumber() = default;

std::string SpelledNumber::text(long number) {
    auto speller = platform::Process::current().single<SpelledNumber>();
    icu::UnicodeString spelled;
    if (auto& rules = speller->formatter_->rules) rules->format(static_cast<int64_t>(number), spelled);
    else spelled = icu::UnicodeString::fromUTF8(std::to_string(number));
    std::string out;
    capitalised(spelled).toUTF8String(out);
    return out;
}
