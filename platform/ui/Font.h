#pragma once
#include <string>

namespace platform {

// A font as the app asks for it (the phone's UIFont); platform/render maps it to pango.
struct Font {
    std::string family = "System";  // "System" is the platform's own face
    double pointSize = 17;
    bool bold = false;
    bool italic = false;

    static Font systemFont(double size) { return {"System", size, false, false}; }
    static Font boldSystemFont(double size) { return {"System", size, true, false}; }
    static Font italicSystemFont(double size) { return {"System", size, false, true}; }
    // A named face such as "Helvetica" or "Helvetica-Bold"; a "-Bold" or "-Oblique"/"-Italic"
    // suffix sets the weight and slant.
    static Font named(const std::string& name, double size);
    Font withSize(double size) const {
        Font f = *this;
        f.pointSize = size;
        return f;
    }
    double lineHeight() const { return pointSize * 1.2; }
    bool operator==(const Font&) const = default;
};

}  // namespace platform
