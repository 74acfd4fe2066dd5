/*
 * Turns a face name into a Font, reading weight and slant from the text after its last dash.
 */
#include "platform/ui/Font.h"

namespace platform {

Font Font::named(const std::string& name, double size) {
    Font f;
    f.pointSize = size;
    f.family = name;
    // "Helvetica-BoldOblique" gives family "Helvetica", bold and italic; "Foo-Light" keeps the
    // whole name as family.
    auto dash = name.rfind('-');
    if (dash != std::string::npos) {
        std::string style = name.substr(dash + 1);
        if (style.find("Bold") != std::string::npos) f.bold = true;
        if (style.find("Oblique") != std::string::npos || style.find("Italic") != std::string::npos) f.italic = true;
        if (f.bold || f.italic) f.family = name.substr(0, dash);
    }
    return f;
}

}  // namespace platform
