/*
 * Draws what is laid over the screen after the windows: the status bar and the alert or action
 * sheet in front. `statusBar` sets the clock from a formatter kept per thread, then the signal
 * dots, the network mark or label, a spinner while the network is busy, the battery text and the
 * battery outline, all in one ink. `alert` takes the box, text, field and button frames from
 * `AlertLayout`, works out from the alert's phase how much of it shows, dims the screen by that
 * much, and then paints the panels and their contents as one group faded by the same amount.
 */
#include <algorithm>
#include <cmath>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Device.h"
#include "platform/render/AlertLayout.h"
#include "platform/render/Painters.h"
#include "platform/ui/QueuedAlert.h"
#include "platform/ui/TextField.h"

namespace platform::painters {
namespace {

const Color kPanelColor = Color::rgb255(248, 248, 248, 0.97);
const Color kRuleColor = Color::rgb255(0, 0, 0, 0.2);
const Color kDestructiveColor = Color::rgb255(255, 59, 48);

void fillRect(cairo_t* cr, const Rect& r, const Color& c) {
    setSource(cr, c);
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_fill(cr);
}

void centredText(PaintContext& pc, const std::string& s, const Font& font, const Color& color, const Rect& box,
                 int lines) {
    TextStyle style;
    style.font = font;
    style.color = color;
    style.alignment = TextAlignment::Center;
    style.lines = lines;
    // One line truncates in the middle, zero lines wraps without limit, and any other count
    // truncates at the end of its last line.
    style.lineBreak = lines == 1   ? LineBreakMode::TruncatingMiddle
                      : lines == 0 ? LineBreakMode::WordWrapping
                                   : LineBreakMode::TruncatingTail;
    text(pc, TextLayout(s, style, box.width()), box, TextLayout::Vertical::Center);
}

// The Wi-Fi mark: a dot and two arcs opening upwards from it, `x` its left edge.
void wifiMark(cairo_t* cr, double x, const Color& ink) {
    const double pi = 3.14159265358979323846;
    const double cx = x + 7, cy = 15;
    setSource(cr, ink);
    // The dot sits half a point above the arcs' centre.
    cairo_arc(cr, cx, cy - 0.5, 1.4, 0, 2 * pi);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double r : {4.5, 8.0}) {
        cairo_new_sub_path(cr);
        // In cairo y grows downwards, so the angles from -3π/4 to -π/4 span the quarter circle
        // above the centre, and the arc opens upwards.
        cairo_arc(cr, cx, cy, r, -3 * pi / 4, -pi / 4);
        cairo_stroke(cr);
    }
}

// The clock's text: a formatter is costly to make, so one is kept for the device's zone.
std::string clockText(double now) {
    thread_local std::unique_ptr<DateFormatter> formatter;
    thread_local std::string madeFor;
    const std::string zone = Device::current()->timeZone();
    // The formatter is made again only when the device's zone string differs from the one it was
    // made for.
    if (!formatter || madeFor != zone) {
        formatter = std::make_unique<DateFormatter>("HH:mm");
        madeFor = zone;
    }
    return formatter->stringFromDate(now);
}

}  // namespace

// Signal, network, clock and battery; dark on light screens, white on dark ones.
void statusBar(PaintContext& pc, const Size& screen, bool lightContent, bool busy, NetworkStatus network) {
    cairo_t* cr = pc.cr;
    Color ink = lightContent ? Color::white() : Color::black();
    TextStyle style;
    style.font = Font::boldSystemFont(12);
    style.color = ink;
    style.alignment = TextAlignment::Center;
    const Rect bar{0, 0, screen.width, kStatusBarHeight};
    // A width of 0 leaves the layout unlimited, so the clock is never wrapped and is centred
    // across the whole bar.
    text(pc, TextLayout(clockText(pc.now), style, 0), bar, TextLayout::Vertical::Center);
    // Without service the signal's dots are hollow.
    const bool service = network != NetworkStatus::NotReachable;
    for (int i = 0; i < 5; ++i) {
        cairo_new_sub_path(cr);
        // The dots' centres are 6.5 apart: 7, 13.5, 20, 26.5 and 33. A hollow dot's radius of 2.25
        // plus half its 1-point stroke gives the same 2.75 outer edge as a filled one.
        cairo_arc(cr, 7 + i * 6.5, 10, service ? 2.75 : 2.25, 0, 2 * 3.14159265358979323846);
        setSource(cr, ink);
        if (service) {
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
    style.font = Font::systemFont(12);
    style.alignment = TextAlignment::Left;
    // `kindEnd` is where the network mark ends, so that the spinner follows it. The Wi-Fi arcs of
    // radius 8 about x 47 reach x 55.
    double kindEnd = 40;
    if (network == NetworkStatus::ReachableViaWiFi) {
        wifiMark(cr, 40, ink);
        kindEnd = 55;
    } else {
        TextLayout kind(service ? "4G" : "无服务", style, 0);
        text(pc, kind, {40, 0, kind.size().width + 1, 20}, TextLayout::Vertical::Center);
        kindEnd = 40 + kind.size().width;
    }
    // The lit spoke moves on once every twelfth of a second, making one turn each second; for
    // example, now = 2.3 gives floor(27.6) = 27, which is spoke 3.
    if (busy) spokes(pc, {kindEnd + 9, 10}, 2.5, 5.5, 1.2, ink, static_cast<int>(std::floor(pc.now * 12)) % 12);
    style.alignment = TextAlignment::Right;
    // The percentage is set right in a 40-point box that ends at width - 35, just left of the
    // battery, which starts at width - 31.
    text(pc, TextLayout("100%", style, 0), {screen.width - 75, 0, 40, 20}, TextLayout::Vertical::Center);
    Rect battery{screen.width - 31, 6, 22, 9};
    // Insetting by half a point keeps the 1-point stroke within the 22 by 9 outline.
    roundedRectPath(cr, battery.insetBy(0.5, 0.5), 2);
    setSource(cr, ink);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    fillRect(cr, battery.insetBy(2, 2), ink);
    // The nub is 1 point right of the body and 3 points high, so it sits in the middle of the
    // 9-point height.
    fillRect(cr, {battery.maxX() + 1, battery.y() + 3, 1.5, 3}, ink);
}

// The app behind is dimmed; the alert's box in the middle, or the sheet's groups at the bottom.
namespace {

// How much of an alert shows as it comes (0 to 1) and goes (1 to 0).
double alertShown(const QueuedAlert& alert, double now) {
    const double progress = alert.phaseProgress(now);
    switch (alert.phase()) {
        case QueuedAlert::Phase::Presenting: return progress;
        case QueuedAlert::Phase::Presented: return 1;
        case QueuedAlert::Phase::Dismissing: return 1 - progress;
        // Any other phase counts as not shown, so `alert` draws nothing.
        default: return 0;
    }
}

}  // namespace

void alert(PaintContext& pc, QueuedAlert& alert, const Size& screen) {
    cairo_t* cr = pc.cr;
    AlertLayout layout = AlertLayout::of(alert, screen);
    const double shown = alertShown(alert, pc.now);
    // This returns before the dimming, so an alert that is wholly gone leaves the screen
    // untouched.
    if (shown <= 0) return;
    fillRect(cr, {0, 0, screen.width, screen.height}, Color::black().withAlpha(0.4 * shown));
    // The panels fade; an alert also grows into place as it comes, a sheet rises from the bottom.
    cairo_save(cr);
    if (layout.isSheet()) {
        double top = screen.height;
        for (const auto& panel : layout.panels()) top = std::min(top, panel.y());
        // At shown = 0 the topmost panel is pushed down to the screen's bottom edge. For example,
        // a 568-point screen with its top panel at y 400 is shifted by 84 at shown = 0.5.
        cairo_translate(cr, 0, (1 - shown) * (screen.height - top));
    } else if (alert.phase() == QueuedAlert::Phase::Presenting) {
        // The scale runs from 1.2 at the start down to 1 when fully shown, about the screen's
        // centre. A dismissing alert only fades.
        const double scale = 1.2 - 0.2 * shown;
        cairo_translate(cr, screen.width / 2, screen.height / 2);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -screen.width / 2, -screen.height / 2);
    }
    // Grouping makes everything below fade together by `shown`, so overlapping pieces do not show
    // through one another.
    cairo_push_group(cr);
    for (const auto& panel : layout.panels()) {
        roundedRectPath(cr, panel, layout.panelCornerRadius());
        setSource(cr, kPanelColor);
        cairo_fill(cr);
    }
    const Color grey = Color::rgb255(143, 143, 143);
    if (!layout.title().empty())
        centredText(pc, layout.title(), layout.titleFont(), layout.isSheet() ? grey : Color::black(),
                    layout.titleFrame(), layout.titleLines());
    if (!layout.message().empty())
        centredText(pc, layout.message(), layout.messageFont(), Color::black(), layout.messageFrame(),
                    layout.messageLines());
    for (const auto& f : layout.fields()) {
        fillRect(cr, f.frame, Color::white());
        setSource(cr, kRuleColor);
        cairo_set_line_width(cr, kHairline);
        cairo_rectangle(cr, f.frame.x(), f.frame.y(), f.frame.width(), f.frame.height());
        cairo_stroke(cr);
        textField(pc, *f.field, f.frame.inset({0, 4, 0, 4}));
    }
    // This points into `layout.buttons()`, which lives until the function returns.
    const Rect* previous = nullptr;
    for (const auto& b : layout.buttons()) {
        // A rule above each button that follows text or a button in the same panel, and between
        // the two side by side.
        const Rect& r = b.frame;
        if (!(layout.isSheet() && b.role == AlertLayout::Role::Cancel)) {
            // A sheet with no title has nothing above the button at the top of its first panel, so
            // that button gets no rule.
            bool firstInSheet = layout.isSheet() && layout.title().empty() && r.y() == layout.panels().front().y();
            if (!firstInSheet) fillRect(cr, {r.x(), r.y(), r.width(), kHairline}, kRuleColor);
        }
        // A vertical rule is drawn only where the previous button is on the same row and its right
        // edge meets this button's left edge.
        if (previous && previous->y() == r.y() && previous->maxX() == r.x())
            fillRect(cr, {r.x(), r.y(), kHairline, r.height()}, kRuleColor);
        previous = &r;
        Color color = b.role == AlertLayout::Role::Destructive ? kDestructiveColor : Color::systemTint();
        // The title is inset 8 points on each side and kept to one line, which `centredText`
        // truncates in the middle.
        centredText(pc, b.title, layout.buttonFont(b.role), color, r.insetBy(8, 0), 1);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, shown);
    cairo_restore(cr);
}

}  // namespace platform::painters
