/*
 * Paints the built-in look of each kind of view with cairo, at the time `pc.now` for anything
 * animated. content() picks one painter by the view's dynamic type and then replays the view's own
 * drawRect() on top. decorations() adds what a table cell draws over its content, and underlay()
 * draws the drawer's edge shadow. Painters that move or pulse read `pc.now`, and switches and
 * sliders read the presentation's in-flight value, so a frame drawn mid-animation shows the
 * in-between state.
 */
#include <cmath>

#include "platform/geo/AnnotationView.h"
#include "platform/geo/MapView.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/DimmedOverlay.h"
#include "platform/kit/DrawerController.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/render/Painters.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebScrollView.h"

namespace platform::painters {
namespace {

constexpr double kPi = 3.14159265358979323846;
const Color kSeparatorColor = Color::rgb255(200, 199, 204);
const Color kSelectedRowColor = Color::rgb255(217, 217, 217);

// How much a pressed or disabled button darkens (or lightens) its pictures.
double buttonShade(const Button& button) {
    // A highlighted button returns 0.3 even when it is also disabled, so pressing takes precedence
    // over the disabled look.
    if (button.isHighlighted() && button.adjustsImageWhenHighlighted()) return 0.3;
    if (!button.isEnabled() && button.adjustsImageWhenDisabled()) return -0.4;
    return 0;
}

void imageView(PaintContext& pc, ImageView& view, const Rect& bounds) {
    const Image* shown = &view.displayedImage();
    // Animation frames come from the clock, not a counter. With no duration set, 15 frames last
    // 15/30 = 0.5 s, so at now = 1.2 the phase is 0.2, and 0.2 / 0.5 * 15 = 6 picks frame 6.
    if (view.isAnimating() && !view.animationImages().empty()) {
        const auto& frames = view.animationImages();
        double duration = view.animationDuration() > 0 ? view.animationDuration() : frames.size() / 30.0;
        auto index = static_cast<std::size_t>(std::fmod(pc.now, duration) / duration * frames.size());
        // The clamp keeps a rounding result of exactly frames.size() on the last frame.
        shown = &frames[std::min(index, frames.size() - 1)];
    }
    double shade = 0;
    // An image view inside a button takes the button's pressed or disabled shade.
    if (auto button = std::dynamic_pointer_cast<Button>(view.superview())) shade = buttonShade(*button);
    std::optional<Color> tint;
    // Only template images are tinted; other images keep their own colours.
    if (shown->renderingMode() == Image::RenderingMode::AlwaysTemplate) tint = view.tintColor();
    image(pc, *shown, bounds, view.contentMode(), tint, shade);
}

// The bar's back indicator: a chevron before the back button's title, in the title's colour.
void backIndicator(PaintContext& pc, Button& view, const Rect& bounds) {
    auto bar = std::dynamic_pointer_cast<NavigationBar>(view.superview());
    // Only the bar's own back button gets the chevron; any other button drawn in the bar is left
    // alone.
    if (!bar || bar->backButton().get() != &view) return;
    cairo_t* cr = pc.cr;
    // The chevron is 10 wide and 20 tall, starts 2 in from the button's left edge, is centred
    // vertically, and has its tip at the left.
    const double x = bounds.x() + 2, midY = bounds.midY();
    cairo_move_to(cr, x + 10, midY - 10);
    cairo_line_to(cr, x + 0.5, midY);
    cairo_line_to(cr, x + 10, midY + 10);
    setSource(cr, view.currentTitleColor());
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void button(PaintContext& pc, Button& view, const Rect& bounds) {
    // An image with no pixels but a name is still passed to image(); only an image with neither is
    // skipped.
    Image background = view.currentBackgroundImage();
    if (!background.isEmpty() || !background.name().empty())
        image(pc, background, bounds, ContentMode::ScaleToFill, std::nullopt, buttonShade(view));
    backIndicator(pc, view, bounds);
}

// The brightest spoke goes round once a second while it spins.
void spinner(PaintContext& pc, ActivityIndicatorView& view, const Rect& bounds) {
    bool large = view.style() == ActivityIndicatorViewStyle::WhiteLarge;
    Color color = view.color().value_or(view.style() == ActivityIndicatorViewStyle::Gray ? Color::gray()
                                                                                         : Color::white());
    // Twelve steps a second make one turn a second. At now = 2.25, floor(27) % 12 = 3, so spoke 3
    // is brightest; a stopped spinner always shows spoke 0 brightest.
    int head = view.isAnimating() ? static_cast<int>(std::floor(pc.now * 12)) % 12 : 0;
    // Large spokes run from radius 9 to 18 and are 3.5 wide; the others run from 5 to 10 and are 2
    // wide.
    spokes(pc, bounds.center(), large ? 9 : 5, large ? 18 : 10, large ? 3.5 : 2, color, head);
}

// The bar reaches up under the status bar, as it does on the phone since iOS 7.
void navigationBar(PaintContext& pc, NavigationBar& bar, const Rect& bounds) {
    cairo_t* cr = pc.cr;
    Rect area = bounds;
    // A bar placed at y = 20 sits right under the status bar and paints upward into it. Bounds of
    // (0, 0, 320, 44) become (0, -20, 320, 64); the shadow still goes under the bar's own bottom
    // edge.
    if (bar.frame().y() == 20) area = {bounds.x(), bounds.y() - 20, bounds.width(), bounds.height() + 20};
    Image background = bar.backgroundImageForBarMetrics(BarMetrics::Default);
    if (!background.isEmpty()) {
        image(pc, background, area, ContentMode::ScaleToFill);
    } else {
        Color tint = bar.barTintColor().value_or(bar.barStyle() == BarStyle::Black ? Color::rgb255(22, 22, 22)
                                                                                    : Color::rgb255(248, 248, 248));
        // Only a translucent bar with no tint of its own is slightly see-through; an explicit tint
        // is drawn opaque.
        setSource(cr, tint, bar.isTranslucent() && !bar.barTintColor() ? 0.96 : 1.0);
        cairo_rectangle(cr, area.x(), area.y(), area.width(), area.height());
        cairo_fill(cr);
    }
    const Image& shadow = bar.shadowImage();
    // A shadow image is drawn below the bar at its own height. An empty shadow that has a name
    // draws nothing, and only an unnamed empty one gets the default 30% black hairline.
    if (!shadow.isEmpty()) {
        image(pc, shadow, {bounds.x(), bounds.maxY(), bounds.width(), shadow.size().height}, ContentMode::ScaleToFill);
    } else if (shadow.name().empty()) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_rectangle(cr, bounds.x(), bounds.maxY(), bounds.width(), kHairline);
        cairo_fill(cr);
    }
}

void progressHUD(PaintContext& pc, ProgressHUD& hud, const Rect& bounds) {
    cairo_t* cr = pc.cr;
    if (hud.dimBackground()) {
        // The dim runs from clear at the centre to 75% black at half the diagonal, so only the
        // corners reach full darkness.
        double radius = std::hypot(bounds.width(), bounds.height()) / 2;
        cairo_pattern_t* dim = cairo_pattern_create_radial(bounds.midX(), bounds.midY(), 0, bounds.midX(),
                                                           bounds.midY(), radius);
        cairo_pattern_add_color_stop_rgba(dim, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(dim, 1, 0, 0, 0, 0.75);
        cairo_set_source(cr, dim);
        cairo_paint(cr);
        cairo_pattern_destroy(dim);
    }
    // The box is drawn at the HUD's boxFrame() rather than its bounds, with 10-point corners at
    // 80% black.
    roundedRectPath(cr, hud.boxFrame(), 10);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_fill(cr);
}

void dimmedOverlay(PaintContext& pc, DimmedOverlay& overlay, const Rect& bounds) {
    cairo_t* cr = pc.cr;
    cairo_save(cr);
    // Under the even-odd rule, the bounds rectangle is filled and each hole's path inside it is
    // left clear; save/restore puts the fill rule back for later painters.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    for (const auto& hole : overlay.holes()) {
        if (hole.shape == DimmedOverlay::HoleShape::Circle) {
            // A new sub-path keeps the circle from being joined by a line to the previous path;
            // its radius comes from the width alone.
            cairo_new_sub_path(cr);
            cairo_arc(cr, hole.rect.midX(), hole.rect.midY(), hole.rect.width() / 2, 0, 2 * kPi);
        } else {
            roundedRectPath(cr, hole.rect, hole.shape == DimmedOverlay::HoleShape::RoundedRect ? hole.cornerRadius : 0);
        }
    }
    setSource(cr, overlay.dimColor());
    cairo_fill(cr);
    cairo_restore(cr);
}

void cellSelection(PaintContext& pc, TableViewCell& cell, const Rect& bounds) {
    // A cell with a selectedBackgroundView shows its selection through that view, so no grey fill
    // is drawn here.
    if (!(cell.isHighlighted() || cell.isSelected()) || cell.selectionStyle() == TableViewCellSelectionStyle::None ||
        cell.selectedBackgroundView())
        return;
    setSource(pc.cr, kSelectedRowColor);
    cairo_rectangle(pc.cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_fill(pc.cr);
}

void cellDecorations(PaintContext& pc, TableViewCell& cell, const Rect& bounds) {
    cairo_t* cr = pc.cr;
    // Built-in accessories are placed 15 in from the right edge, and a custom accessoryView
    // replaces them entirely.
    double right = bounds.maxX() - 15;
    if (!cell.accessoryView()) {
        switch (cell.accessoryType()) {
            case TableViewCellAccessoryType::DisclosureIndicator:
                cairo_set_source_rgba(cr, 0.78, 0.78, 0.8, 1);
                cairo_set_line_width(cr, 2);
                cairo_move_to(cr, right - 7, bounds.midY() - 6.5);
                cairo_line_to(cr, right - 1, bounds.midY());
                cairo_line_to(cr, right - 7, bounds.midY() + 6.5);
                cairo_stroke(cr);
                break;
            case TableViewCellAccessoryType::Checkmark:
                setSource(cr, cell.tintColor());
                cairo_set_line_width(cr, 2);
                cairo_move_to(cr, right - 13, bounds.midY());
                cairo_line_to(cr, right - 8, bounds.midY() + 5);
                cairo_line_to(cr, right, bounds.midY() - 6);
                cairo_stroke(cr);
                break;
            default: break;
        }
    }
    auto table = cell.tableView();
    // Separators need the table for their style, colour and inset, so a cell outside a table gets
    // none.
    if (!table || table->separatorStyle() == TableViewCellSeparatorStyle::None) return;
    // A cell that keeps the default inset follows its table's.
    EdgeInsets inset = cell.separatorInset() == EdgeInsets{0, 15, 0, 0} ? table->separatorInset() : cell.separatorInset();
    setSource(cr, table->separatorColor().value_or(kSeparatorColor));
    // The hairline lies inside the bottom of the cell's bounds, running from the left inset to the
    // width minus the right inset.
    cairo_rectangle(cr, bounds.x() + inset.left, bounds.maxY() - kHairline,
                    bounds.width() - inset.left - inset.right, kHairline);
    cairo_fill(cr);
}

}  // namespace

// Twelve spokes sit 30 degrees apart, starting at the top and going clockwise. Here `age` counts
// the steps a spoke trails `head`, and the +12 keeps it non-negative. The head is opaque, and the
// others fade from 0.69 at age 1 to 0.09 at age 11.
void spokes(PaintContext& pc, Point centre, double inner, double outer, double width, const Color& color, int head) {
    cairo_t* cr = pc.cr;
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 12; ++i) {
        double angle = i * kPi / 6 - kPi / 2;
        int age = (head - i + 12) % 12;
        setSource(cr, color, 1.0 - age * 0.06 - (age > 0 ? 0.25 : 0));
        cairo_move_to(cr, inner * std::cos(angle), inner * std::sin(angle));
        cairo_line_to(cr, outer * std::cos(angle), outer * std::sin(angle));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Only the drawer's centre container gets a shadow, and only while its presented frame is off x =
// 0. Because the check uses the presentation frame, the shadow appears as soon as the panel starts
// to slide.
void underlay(PaintContext& pc, View& view, const Rect& local, const ViewPresentation& presentation) {
    auto parent = view.superview();
    auto drawer = parent ? std::dynamic_pointer_cast<DrawerController>(parent->owningViewController()) : nullptr;
    double x = presentation.frame.x();
    if (!drawer || !drawer->showsShadow() || drawer->centerContainerView().get() != &view || x == 0) return;
    constexpr double kWidth = 8;
    // With x > 0 the panel has moved right, so the shadow runs 8 points outward from its left
    // edge; with x < 0 it runs outward from the right edge. It fades from 30% black to clear.
    double edge = x > 0 ? local.minX() : local.maxX();
    double outside = x > 0 ? edge - kWidth : edge + kWidth;
    cairo_pattern_t* shade = cairo_pattern_create_linear(edge, 0, outside, 0);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.3);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
    cairo_rectangle(pc.cr, std::min(edge, outside), local.minY(), kWidth, local.height());
    cairo_set_source(pc.cr, shade);
    cairo_fill(pc.cr);
    cairo_pattern_destroy(shade);
}

void content(PaintContext& pc, View& view, const Rect& bounds, const ViewPresentation& presentation) {
    // The first type that matches wins, so a view matching several types is painted only by the
    // earliest branch in this chain.
    if (auto v = dynamic_cast<ProgressHUD*>(&view)) progressHUD(pc, *v, bounds);
    else if (auto v = dynamic_cast<DimmedOverlay*>(&view)) dimmedOverlay(pc, *v, bounds);
    else if (auto v = dynamic_cast<NavigationBar*>(&view)) navigationBar(pc, *v, bounds);
    else if (auto v = dynamic_cast<TextField*>(&view)) textField(pc, *v, bounds);
    else if (auto v = dynamic_cast<TextView*>(&view)) textView(pc, *v, bounds);
    else if (auto v = dynamic_cast<Label*>(&view)) label(pc, *v, bounds);
    else if (auto v = dynamic_cast<Button*>(&view)) button(pc, *v, bounds);
    else if (auto v = dynamic_cast<ImageView*>(&view)) imageView(pc, *v, bounds);
    else if (auto v = dynamic_cast<ActivityIndicatorView*>(&view)) spinner(pc, *v, bounds);
    else if (auto v = dynamic_cast<TableViewCell*>(&view)) cellSelection(pc, *v, bounds);
    else if (auto v = dynamic_cast<MapView*>(&view)) map(pc, *v, bounds);
    else if (auto v = dynamic_cast<AnnotationView*>(&view)) annotation(pc, *v, bounds);
    else if (auto v = dynamic_cast<WebScrollView*>(&view)) webPage(pc, *v, bounds);
    else if (auto v = dynamic_cast<Switch*>(&view))
        switchControl(pc, *v, bounds, presentation.value.value_or(v->isOn()));
    else if (auto v = dynamic_cast<Slider*>(&view)) slider(pc, *v, bounds, presentation.value.value_or(v->fraction()));
    // drawRect() records into a fresh GraphicsContext, which is replayed on top of the built-in
    // look. The save/restore keeps its state changes from reaching later painters.
    if (view.drawsContent()) {
        GraphicsContext context;
        view.drawRect(context, bounds);
        cairo_save(pc.cr);
        context.replay(pc.cr);
        cairo_restore(pc.cr);
    }
}

void decorations(PaintContext& pc, View& view, const Rect& bounds) {
    // Only table cells have decorations; every other view draws nothing here.
    if (auto cell = dynamic_cast<TableViewCell*>(&view)) cellDecorations(pc, *cell, bounds);
}

}  // namespace platform::painters
