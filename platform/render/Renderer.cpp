#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"
#include "platform/render/Painters.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/QueuedAlert.h"
#include "platform/ui/Window.h"

namespace platform {
namespace {

double nowOrZero() { return Process::exists() ? mainLoop().now() : 0; }

Size screenSize() {
    auto s = Device::current()->screenSize();
    return {s.width, s.height};
}

// The shadow a layer casts: its bounds' shape, softened by a few widening rings.
void paintShadow(cairo_t* cr, const View& view, const Rect& bounds, double radius) {
    const Layer& layer = view.layer();
    if (layer.shadowOpacity() <= 0 || !layer.shadowColor()) return;
    const int rings = 6;
    Size offset = layer.shadowOffset();
    Color color = *layer.shadowColor();
    double spread = std::max(0.5, layer.shadowRadius());
    for (int i = rings; i >= 1; --i) {
        double grow = spread * i / rings;
        roundedRectPath(cr, bounds.offsetBy(offset.width, offset.height).insetBy(-grow, -grow), radius + grow);
        setSource(cr, color, layer.shadowOpacity() / rings);
        cairo_fill(cr);
    }
}

void paintGradient(cairo_t* cr, const Layer& layer, const Rect& bounds, double radius) {
    const auto& colors = layer.gradientColors();
    if (colors.empty()) return;
    Point s = layer.gradientStartPoint(), e = layer.gradientEndPoint();
    cairo_pattern_t* p = cairo_pattern_create_linear(bounds.x() + s.x * bounds.width(), bounds.y() + s.y * bounds.height(),
                                                     bounds.x() + e.x * bounds.width(), bounds.y() + e.y * bounds.height());
    auto locations = layer.gradientLocations();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        double at = i < locations.size() ? locations[i] : (colors.size() == 1 ? 0 : double(i) / (colors.size() - 1));
        cairo_pattern_add_color_stop_rgba(p, at, colors[i].r, colors[i].g, colors[i].b, colors[i].a);
    }
    roundedRectPath(cr, bounds, radius);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

bool outsideClip(cairo_t* cr, const Rect& r) {
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    return r.maxX() <= x1 || r.minX() >= x2 || r.maxY() <= y1 || r.minY() >= y2;
}

// A pressed system button fades its title and picture, as the phone's do.
double pressedFade(const View& view) {
    auto button = dynamic_cast<const Button*>(&view);
    return button && button->buttonType() == ButtonType::System && button->isHighlighted() ? 0.2 : 1.0;
}

std::vector<std::shared_ptr<View>> inDrawingOrder(const View& view) {
    auto subviews = view.subviews();
    std::stable_sort(subviews.begin(), subviews.end(),
                     [](const auto& a, const auto& b) { return a->layer().zPosition() < b->layer().zPosition(); });
    return subviews;
}

}  // namespace

std::shared_ptr<Bitmap> Renderer::renderScreen() {
    Size size = screenSize();
    auto bitmap = Bitmap::create(static_cast<int>(std::ceil(size.width * scale_)),
                                 static_cast<int>(std::ceil(size.height * scale_)));
    if (bitmap) renderScreen(*bitmap);
    return bitmap;
}

void Renderer::renderScreen(Bitmap& target) {
    stats_ = {};
    target.draw([&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_scale(cr, scale_, scale_);
        drawScreen(cr);
    });
}

std::shared_ptr<Bitmap> Renderer::renderView(View& view) {
    stats_ = {};
    Size size = view.frame().size;
    auto bitmap = Bitmap::create(static_cast<int>(std::ceil(size.width * scale_)),
                                 static_cast<int>(std::ceil(size.height * scale_)));
    if (!bitmap) return nullptr;
    view.layoutIfNeeded();
    Presentation presentation(nowOrZero());
    bitmap->draw([&](cairo_t* cr) {
        cairo_scale(cr, scale_, scale_);
        cairo_translate(cr, -view.frame().x(), -view.frame().y());
        PaintContext pc{cr, presentation.now(), &stats_};
        drawView(pc, presentation, view);
    });
    return bitmap;
}

void Renderer::drawScreen(cairo_t* cr) {
    Size screen = screenSize();
    auto app = Application::sharedApplication();
    auto windows = app->windows();
    std::stable_sort(windows.begin(), windows.end(),
                     [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
    for (auto& w : windows) w->layoutIfNeeded();
    Presentation presentation(nowOrZero());
    PaintContext pc{cr, presentation.now(), &stats_};
    for (auto& w : windows) drawView(pc, presentation, *w);

    auto root = app->keyWindow() ? app->keyWindow()->rootViewController() : nullptr;
    if (!app->isStatusBarHidden() && !(root && root->prefersStatusBarHidden())) {
        bool light = app->statusBarStyle() == StatusBarStyle::LightContent ||
                     (root && root->preferredStatusBarStyle() == StatusBarStyle::LightContent);
        painters::statusBar(pc, screen, light, app->isNetworkActivityIndicatorVisible());
    }
    if (auto alert = QueuedAlert::visibleAlert()) painters::alert(pc, *alert, screen);
}

void Renderer::drawView(PaintContext& pc, const Presentation& presentation, View& view) {
    if (view.isHidden()) return;
    ViewPresentation p = presentation.of(view);
    double alpha = std::clamp(p.alpha, 0.0, 1.0) * pressedFade(view);
    if (alpha < 0.01) return;
    cairo_t* cr = pc.cr;
    cairo_save(cr);
    // The frame's corner, then the transform about the anchor point, then the transition's slide.
    Size size = p.frame.size;
    Point anchor = view.layer().anchorPoint();
    double ax = anchor.x * size.width, ay = anchor.y * size.height;
    cairo_translate(cr, p.frame.x() + ax, p.frame.y() + ay);
    if (!p.transform.isIdentity()) {
        if (!p.transform.invertible()) return cairo_restore(cr);
        cairo_matrix_t m{p.transform.a, p.transform.b, p.transform.c, p.transform.d, p.transform.tx, p.transform.ty};
        cairo_transform(cr, &m);
    }
    cairo_translate(cr, -ax + p.shift.x, -ay + p.shift.y);

    const Rect local{0, 0, size.width, size.height};
    bool clips = view.clipsToBounds();
    if (clips && outsideClip(cr, local)) return cairo_restore(cr);
    ++pc.stats->viewsDrawn;
    bool group = alpha < 0.999;
    if (group) cairo_push_group(cr);

    double radius = p.cornerRadius;
    paintShadow(cr, view, local, radius);
    painters::underlay(pc, view, local, p);
    if (p.backgroundColor && !p.backgroundColor->isClear()) {
        roundedRectPath(cr, local, radius);
        setSource(cr, *p.backgroundColor);
        cairo_fill(cr);
    }
    paintGradient(cr, view.layer(), local, radius);

    cairo_save(cr);
    if (clips) {
        roundedRectPath(cr, local, radius);
        cairo_clip(cr);
    }
    cairo_translate(cr, -p.boundsOrigin.x, -p.boundsOrigin.y);
    const Rect bounds{p.boundsOrigin, size};
    if (!outsideClip(cr, bounds)) painters::content(pc, view, bounds);
    for (auto& sub : inDrawingOrder(view)) drawView(pc, presentation, *sub);
    painters::decorations(pc, view, bounds);
    cairo_restore(cr);

    // The border lies over the content and the subviews, inside the bounds.
    const Layer& layer = view.layer();
    if (layer.borderWidth() > 0 && layer.borderColor()) {
        double w = layer.borderWidth();
        roundedRectPath(cr, local.insetBy(w / 2, w / 2), std::max(0.0, radius - w / 2));
        setSource(cr, *layer.borderColor());
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

}  // namespace platform
