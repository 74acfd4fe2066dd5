/*
 * Draws a progress ring: a full circle in the back colour, then an arc in the progress colour
 * whose length is proportional to progress_.
 */
#include "widgets/ICCircleProgressView.h"

#include <numbers>

#include "platform/graphics/GraphicsContext.h"

ICCircleProgressView::ICCircleProgressView(platform::Rect frame) : View(frame) {
    // A clear background, so only the strokes show.
    setBackgroundColor(platform::Color::clear());
}

void ICCircleProgressView::drawRect(platform::GraphicsContext& context, platform::Rect) {
    constexpr double pi = std::numbers::pi;
    const platform::Rect area = bounds();
    const double cx = area.width() / 2;
    const double cy = area.height() / 2;
    // The width alone sets the radius, so a view taller than wide still draws a round ring.
    const double radius = area.width() / 2 - lineWidth_ / 2;

    const auto stroke = [&](platform::Color color, double endAngle) {
        context.setStrokeColor(color.r, color.g, color.b, color.a);
        context.setLineWidth(lineWidth_);
        context.addArc(cx, cy, radius, -pi / 2, endAngle, true);
        context.strokePath();
    };
    // From −π/2 to 3π/2 is one whole turn, so the back ring is always a complete circle.
    stroke(backColor_, 3 * pi / 2);
    // The arc ends at 2πp − π/2: a progress of 0.25 ends at angle 0 and 0.5 ends at π/2. At
    // progress 0 nothing is drawn over the ring.
    if (progress_ != 0) stroke(progressColor_, 2 * double(progress_) * pi - pi / 2);
}
