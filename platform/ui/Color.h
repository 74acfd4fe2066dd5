#pragma once
#include <string>

namespace platform {

// An sRGB colour with alpha, components 0 to 1 (the phone's UIColor). Plain value.
struct Color {
    double r = 0, g = 0, b = 0, a = 0;

    static Color rgba(double red, double green, double blue, double alpha = 1.0) { return {red, green, blue, alpha}; }
    // Components given on the 0..255 scale, as designers write them.
    static Color rgb255(double red, double green, double blue, double alpha = 1.0) {
        return {red / 255, green / 255, blue / 255, alpha};
    }
    static Color whiteLevel(double white, double alpha = 1.0) { return {white, white, white, alpha}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    static Color yellow() { return {1, 1, 0, 1}; }
    static Color orange() { return {1, 0.5, 0, 1}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    // The system's default tint (buttons, bar items).
    static Color systemTint() { return {0, 122.0 / 255, 1, 1}; }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a == 0; }
    bool operator==(const Color&) const = default;
    // "rgba(0.2,0.2,0.2,1)" for test messages.
    std::string description() const;
};

}  // namespace platform
