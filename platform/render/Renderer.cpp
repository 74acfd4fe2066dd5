#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"
#include "platform/render/Painters.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/QueuedAlert.h"
#include "platform/ui/WebView.h"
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
    beginFrame();
    Size size = screenSize();
    const int width = static_cast<int>(std::ceil(size.width * scale_));
    const int height = static_cast<int>(std::ceil(size.height * scale_));
    // The last frame is drawn over again once its taker has let it go, as a window's is.
    if (!frame_ || frame_.use_count() > 1 || frame_->width() != width || frame_->height() != height)
        frame_ = Bitmap::create(width, height);
    if (frame_) drawScreen(*frame_);
    return frame_;
}

void Renderer::renderScreen(Bitmap& target) {
    beginFrame();
    drawScreen(target);
}

// The layout pass the phone runs before it draws, and the web pages that changed laid out for the
// frame; then the last frame is let go of, or its windows copied out first when a transition that
// has just begun needs them.
void Renderer::beginFrame() {
    auto windows = Application::sharedApplication()->windows();
    // Pages first: a page laid out anew sizes its scroll view, which the windows' pass then lays out.
    WebView::layoutChangedPages();
    for (auto& w : windows) w->layoutIfNeeded();
    Presentation presentation(nowOrZero());
    bool needed = false;
    for (auto& w : windows) needed = needed || beginsTransition(presentation, *w);
    snapshots_.frameBegins(needed);
}

bool Renderer::beginsTransition(const Presentation& presentation, const View& view) const {
    if (!view.layer().animationKeys().empty()) {
        auto transition = presentation.of(view).transition;
        if (transition && snapshots_.wouldTake(view, transition->since)) return true;
    }
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [&](const auto& sub) { return beginsTransition(presentation, *sub); });
}

void Renderer::drawScreen(Bitmap& target) {
    stats_ = {};
    Presentation presentation(nowOrZero());
    target.draw([&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_scale(cr, scale_, scale_);
        drawingScreen_ = true;
        drawWindows(cr, presentation);
        drawingScreen_ = false;
    });
    if (&target == frame_.get()) snapshots_.frameKept(frame_, presentation.now(), overlaidArea(target));
    else snapshots_.frameDrawn(target, presentation.now());
    target.draw([&](cairo_t* cr) {
        cairo_scale(cr, scale_, scale_);
        drawOverScreen(cr, presentation.now());
    });
}

// The pixels the status bar and an alert are drawn over: the bar's rows (and one more point for
// the anti-aliased edge), or, under an alert's dimming, the whole frame.
TransitionSnapshots::Area Renderer::overlaidArea(const Bitmap& target) const {
    if (QueuedAlert::visibleAlert()) return {0, 0, target.width(), target.height()};
    const int rows = static_cast<int>(std::ceil((painters::kStatusBarHeight + 1) * scale_));
    return {0, 0, target.width(), std::min(target.height(), rows)};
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

void Renderer::drawWindows(cairo_t* cr, const Presentation& presentation) {
    auto windows = Application::sharedApplication()->windows();
    std::stable_sort(windows.begin(), windows.end(),
                     [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
    PaintContext pc{cr, presentation.now(), &stats_};
    for (auto& w : windows) drawView(pc, presentation, *w);
}

void Renderer::drawOverScreen(cairo_t* cr, double now) {
    Size screen = screenSize();
    auto app = Application::sharedApplication();
    PaintContext pc{cr, now, &stats_};
    auto root = app->keyWindow() ? app->keyWindow()->rootViewController() : nullptr;
    // A screen presented over the others decides the status bar's look, as it covers them.
    while (root && root->presentedViewController()) root = root->presentedViewController();
    if (!app->isStatusBarHidden() && !(root && root->prefersStatusBarHidden())) {
        bool light = app->statusBarStyle() == StatusBarStyle::LightContent ||
                     (root && root->preferredStatusBarStyle() == StatusBarStyle::LightContent);
        auto reachability = Reachability::reachabilityForInternetConnection();
        // A phone without a monitor to ask is on its cellular network, as before one is set.
        NetworkStatus network =
            reachability ? reachability->currentReachabilityStatus() : NetworkStatus::ReachableViaWWAN;
        painters::statusBar(pc, screen, light, app->isNetworkActivityIndicatorVisible(), network);
    }
    if (auto alert = QueuedAlert::visibleAlert()) painters::alert(pc, *alert, screen);
}

// The view's look before its transition, from the frame's pixels under the view's bounds.
std::shared_ptr<Bitmap> Renderer::leavingLook(cairo_t* cr, const View& view, const ViewPresentation& p) {
    if (!drawingScreen_) return nullptr;  // a lone view has no earlier frame to come from
    double x0 = 0, y0 = 0, x1 = p.frame.width(), y1 = p.frame.height();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const int left = static_cast<int>(std::lround(std::min(x0, x1)));
    const int top = static_cast<int>(std::lround(std::min(y0, y1)));
    return snapshots_.before(view, p.transition->since,
                             {left, top, static_cast<int>(std::lround(std::max(x0, x1))) - left,
                              static_cast<int>(std::lround(std::max(y0, y1))) - top});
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
    cairo_translate(cr, -ax, -ay);

    // Without a picture of the old look a transition would slide the new one in over nothing:
    // the new look then shows at once.
    std::shared_ptr<Bitmap> leaving = p.transition ? leavingLook(cr, view, p) : nullptr;
    auto paintLeaving = [&] {
        cairo_save(cr);
        cairo_translate(cr, p.transition->leavingShift.x, p.transition->leavingShift.y);
        cairo_scale(cr, size.width / leaving->width(), size.height / leaving->height());
        cairo_set_source_surface(cr, leaving->surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    if (!leaving) {
        drawLook(pc, presentation, view, p, alpha);
    } else {
        if (!p.transition->leavingAbove) paintLeaving();
        cairo_save(cr);
        cairo_translate(cr, p.transition->shift.x, p.transition->shift.y);
        drawLook(pc, presentation, view, p, alpha * p.transition->fade);
        cairo_restore(cr);
        if (p.transition->leavingAbove) paintLeaving();
    }
    cairo_restore(cr);
}

// Background, content, subviews and border, in the view's own coordinates.
void Renderer::drawLook(PaintContext& pc, const Presentation& presentation, View& view, const ViewPresentation& p,
                        double alpha) {
    cairo_t* cr = pc.cr;
    const Size size = p.frame.size;
    const Rect local{0, 0, size.width, size.height};
    bool clips = view.clipsToBounds();
    if (clips && outsideClip(cr, local)) return;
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
    if (!outsideClip(cr, bounds)) painters::content(pc, view, bounds, p);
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
}

}  // namespace platform
