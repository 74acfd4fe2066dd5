#pragma once
#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Value.h"

// How the screens of finished orders (detail, history) show the values of an order record. The
// server sends texts and numbers; anything else (absent, null, a list or an object where a value
// belongs) shows as an empty text rather than the platform's description of it.
class OrderRecordText {
public:
    // "%@" of a text or a number; "" for anything else.
    static std::string shown(const platform::Json* value);
    // `format` (one conversion, e.g. "%.2f元") filled with the value read as a single-precision
    // number; "" when the value is neither a text nor a number.
    static std::string amount(const char* format, const platform::Json* value);

    // The formatter of the order times, "yy/MM/dd HH:mm" in the device's time zone.
    static platform::DateFormatter timeFormatter();
    // A time in Unix seconds (a number or a text that begins with one), read as a 64-bit integer,
    // formatted with `formatter`; "" for anything else.
    static std::string time(const platform::DateFormatter& formatter, const platform::Json* value);
};
