#include "host/desktop/HostFrame.h"

#include "host/desktop/DesktopWorld.h"
#include "platform/foundation/Device.h"
#include "platform/render/Painters.h"

namespace {

using namespace platform;

TextStyle hostText(double size, double grey) {
    TextStyle style;
    style.font = Font::systemFont(size);
    style.color = Color::whiteLevel(grey);
    style.alignment = TextAlignment::Center;
    style.lines = 0;
    return style;
}

// The phone's home screen while the app is in the background.
std::shared_ptr<Bitmap> homeScreen(const Renderer& renderer, const DesktopWorld& world, Size s) {
    auto frame = Bitmap::create(static_cast<int>(s.width * renderer.scale()), static_cast<int>(s.height * renderer.scale()));
    frame->draw([&](cairo_t* cr) {
        cairo_scale(cr, renderer.scale(), renderer.scale());
        cairo_set_source_rgb(cr, 0.12, 0.13, 0.16);
        cairo_paint(cr);
        PaintContext pc{cr, 0, nullptr};
        // A script has no F5: it names its own key too.
        const char* text = world.isHeadless() ? "应用在后台运行\n按 F5（脚本：key foreground）回到前台"
                                              : "应用在后台运行\n按 F5 回到前台";
        painters::text(pc, TextLayout(text, hostText(15, 0.8), s.width - 40), {20, 0, s.width - 40, s.height},
                       TextLayout::Vertical::Center);
    });
    return frame;
}

// The host's own banner at the top of the screen, over the app and its status bar.
void drawBanner(Bitmap& frame, double scale, Size s, const std::string& line) {
    frame.draw([&](cairo_t* cr) {
        cairo_scale(cr, scale, scale);
        TextLayout layout(line, hostText(14, 1.0), s.width - 40);
        const Rect box{8, 24, s.width - 16, layout.size().height + 20};
        roundedRectPath(cr, box, 10);
        cairo_set_source_rgba(cr, 0.1, 0.1, 0.12, 0.97);
        cairo_fill(cr);
        PaintContext pc{cr, 0, nullptr};
        painters::text(pc, layout, box.insetBy(12, 10), TextLayout::Vertical::Center);
    });
}

}  // namespace

std::shared_ptr<platform::Bitmap> drawHostFrame(platform::Renderer& renderer, const DesktopWorld& world) {
    auto s = Device::current()->screenSize();
    const Size screen{s.width, s.height};
    auto frame = world.isBackground() ? homeScreen(renderer, world, screen) : renderer.renderScreen();
    if (auto line = world.banner(); line && frame) {
        // The renderer's next frame may take a transition's old look from its frame as it was
        // drawn: the banner goes on a copy.
        if (!world.isBackground()) frame = frame->copy();
        if (frame) drawBanner(*frame, renderer.scale(), screen, *line);
    }
    return frame;
}
