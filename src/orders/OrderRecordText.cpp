/*
 * Turns the values of an order record into display text. Texts and numbers are passed through
 * platform description or formatting, and every other kind of value gives an empty string. Before
 * converting a text, time checks that it begins like a signed integer.
 */
#include "orders/OrderRecordText.h"

#include <cctype>

#include "platform/foundation/Text.h"

using platform::Json;

std::string OrderRecordText::shown(const Json* value) {
    if (platform::isText(value) || platform::isNumber(value)) return platform::description(value);
    return "";
}

std::string OrderRecordText::amount(const char* format, const Json* value) {
    // The value is read through floatValue, a single-precision number, so whole units are lost for
    // amounts above 16777216.
    if (!platform::isText(value) && !platform::isNumber(value)) return "";
    return platform::format(format, platform::floatValue(value));
}

platform::DateFormatter OrderRecordText::timeFormatter() { return platform::DateFormatter("yy/MM/dd HH:mm"); }

std::string OrderRecordText::time(const platform::DateFormatter& formatter, const Json* value) {
    if (platform::isText(value)) {
        const std::string text = platform::trimWhitespace(platform::stringValue(value));
        // One leading sign is skipped, so "-5" and "+5" pass, while "+" on its own or "x1" give
        // "".
        const std::size_t first = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        if (text.size() <= first || !std::isdigit(static_cast<unsigned char>(text[first]))) return "";
    } else if (!platform::isNumber(value)) {
        return "";
    }
    // Seconds are read whole and in 64 bits, so that times past 2038 keep their date.
    return formatter.stringFromDate(static_cast<double>(platform::integerValue(value)));
}
