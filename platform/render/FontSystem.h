#pragma once
#include <pango/pangocairo.h>

#include <filesystem>
#include <memory>

#include "platform/ui/Font.h"

namespace platform {

// The one place where fonts are chosen. Every text is set in Noto Sans CJK SC, language zh-cn, at
// 72 dpi so that a point is a unit, through the project's own fontconfig file and with fixed
// rasterisation options (grey anti-aliasing, no hinting, unhinted metrics, unrounded glyph
// positions): measurements do not depend on the scale a frame is drawn at, and reference pictures
// come out the same on every machine that has the font package.
//
// One per program, not per Process: it holds no app state, and loading the font configuration is
// the slow part of drawing the first text. Main thread only, like everything that draws.
class FontSystem {
public:
    static constexpr const char* kFamily = "Noto Sans CJK SC";
    static constexpr const char* kLanguage = "zh-cn";
    static constexpr double kResolution = 72;

    static FontSystem& shared();
    // While one lives, the one FontSystem is built and the faces of the first texts loaded on a
    // thread of its own, as the program does other work before it draws; shared() waits for that
    // thread, and so does the end of the Ahead. Main thread only.
    class Ahead {
    public:
        Ahead() { prepareAhead(); }
        ~Ahead() { joinAhead(); }
        Ahead(const Ahead&) = delete;
        Ahead& operator=(const Ahead&) = delete;
    };
    // resources/fonts/fonts.conf of the source tree (COURIER_SOURCE_DIR in the environment wins).
    static std::filesystem::path configPath();

    ~FontSystem();
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    PangoContext* context() const { return context_; }
    // False when the project's configuration could not be read and the system's is used instead.
    bool usesProjectConfiguration() const { return projectConfiguration_; }

    struct DescriptionDeleter {
        void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
    };
    using Description = std::unique_ptr<PangoFontDescription, DescriptionDeleter>;
    Description describe(const Font& font) const;

    // The face's line box (ascent + descent as the font declares them) per point of size; pango's
    // logical line heights divided by this give back the largest size on a line.
    double logicalHeightPerPoint() const { return logicalHeightPerPoint_; }

private:
    FontSystem();
    static FontSystem& instance();
    static void prepareAhead();
    static void joinAhead();
    void loadFaces() const;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    bool projectConfiguration_ = false;
    double logicalHeightPerPoint_ = 1.0;
};

}  // namespace platform
