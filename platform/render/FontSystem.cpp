#include "platform/render/FontSystem.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace platform {
namespace {

FcConfig* loadProjectConfiguration(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    FcConfig* config = FcConfigCreate();
    if (!config) return nullptr;
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) ||
        !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

}  // namespace

std::filesystem::path FontSystem::configPath() {
    if (const char* dir = std::getenv("COURIER_SOURCE_DIR"); dir && *dir)
        return std::filesystem::path(dir) / "resources" / "fonts" / "fonts.conf";
    return std::filesystem::path(COURIER_SOURCE_DIR) / "resources" / "fonts" / "fonts.conf";
}

namespace {

std::thread& aheadThread() {
    static std::thread thread;
    return thread;
}

}  // namespace

FontSystem& FontSystem::instance() {
    static FontSystem* system = new FontSystem();  // lives to the end of the program, never torn down
    return *system;
}

FontSystem& FontSystem::shared() {
    // Pango's objects are used by one thread at a time: the one that prepared them is done first.
    joinAhead();
    return instance();
}

void FontSystem::joinAhead() {
    if (aheadThread().joinable()) aheadThread().join();
}

void FontSystem::prepareAhead() {
    if (aheadThread().joinable()) return;
    try {
        aheadThread() = std::thread([] { instance().loadFaces(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first text loads them, as without this.
    }
}

// A line in the regular and the bold face, measured ink and all: the faces' files, tables and
// first glyphs are loaded, as the status bar's first drawing would load them.
void FontSystem::loadFaces() const {
    for (const Font& font : {Font::systemFont(12), Font::boldSystemFont(12)}) {
        PangoLayout* layout = pango_layout_new(context_);
        pango_layout_set_font_description(layout, describe(font).get());
        pango_layout_set_text(layout, "12:00 接单 100%", -1);
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        g_object_unref(layout);
    }
}

FontSystem::FontSystem() {
    FcConfig* config = loadProjectConfiguration(configPath());
    // A font map's first use waits for fontconfig's default configuration, which pango loads on a
    // thread of its own: every system configuration file and font folder, none of which we use.
    // With ours the default, that load finds it already there.
    if (config) FcConfigSetCurrent(config);
    fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (config) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config);
        FcConfigDestroy(config);  // the font map and fontconfig's default keep their own references
        projectConfiguration_ = true;
    } else {
        std::fprintf(stderr, "render: cannot read %s; texts use the system's font configuration\n",
                     configPath().c_str());
    }
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap_), kResolution);

    context_ = pango_font_map_create_context(fontMap_);
    pango_cairo_context_set_resolution(context_, kResolution);
    pango_context_set_language(context_, pango_language_from_string(kLanguage));
    pango_context_set_round_glyph_positions(context_, FALSE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);

    Description probe = describe(Font::systemFont(100));
    if (PangoFontMetrics* metrics =
            pango_context_get_metrics(context_, probe.get(), pango_language_from_string(kLanguage))) {
        double height = pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
        if (height > 0) logicalHeightPerPoint_ = height / PANGO_SCALE / 100.0;
        pango_font_metrics_unref(metrics);
    }
}

FontSystem::~FontSystem() {
    g_object_unref(context_);
    g_object_unref(fontMap_);
}

FontSystem::Description FontSystem::describe(const Font& font) const {
    Description d(pango_font_description_new());
    pango_font_description_set_family(d.get(), kFamily);
    pango_font_description_set_weight(d.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d.get(), font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    double size = font.pointSize > 0 ? font.pointSize : 17;
    pango_font_description_set_absolute_size(d.get(), size * PANGO_SCALE);
    return d;
}

}  // namespace platform
