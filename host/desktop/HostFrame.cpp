#include "host/desktop/HostFrame.h"

#include "host/desktop/DesktopWorld.h"
#include "platform/foundation/Device.h"
#include "platform/render/Painters.h"

std::shared_ptr<platform::Bitmap> drawHostFrame(platform::Renderer& renderer, const DesktopWorld& world) {
    if (!world.isBackground()) return renderer.renderScreen();
    using namespace platform;
    auto s = Device::current()->screenSize();
    auto frame = Bitmap::create(static_cast<int>(s.width * renderer.scale()), static_cast<int>(s.height * renderer.scale()));
    frame->draw([&](cairo_t* cr) {
        cairo_scale(cr, renderer.scale(), renderer.scale());
        cairo_set_source_rgb(cr, 0.12, 0.13, 0.16);
        cairo_paint(cr);
        TextStyle style;
        style.font = Font::systemFont(15);
        style.color = Color::whiteLevel(0.8);
        style.alignment = TextAlignment::Center;
        style.lines = 0;
        PaintContext pc{cr, 0, nullptr};
        painters::text(pc, TextLayout("应用在后台运行\n按 F5 回到前台", style, s.width - 40),
                       {20, 0, s.width - 40, s.height}, TextLayout::Vertical::Center);
    });
    return frame;
}
