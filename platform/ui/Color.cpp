/*
 * Formats the components with %g as rgba text for messages.
 */
#include "platform/ui/Color.h"

#include <cstdio>

namespace platform {

std::string Color::description() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "rgba(%g,%g,%g,%g)", r, g, b, a);
    return buf;
}

}  // namespace platform
