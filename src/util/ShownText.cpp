/*
 * Turns a JSON value into the text a screen shows.
 */
#include "util/ShownText.h"

std::string shownText(const platform::Json* value) {
    // Only texts and numbers pass through description. Anything else, including a null pointer,
    // yields an empty string.
    if (platform::isText(value) || platform::isNumber(value)) return platform::description(value);
    return {};
}
