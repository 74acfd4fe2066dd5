#pragma once
#include "platform/ui/View.h"

// A ring with an arc over it for a progress from 0 to 1, drawn from twelve o'clock clockwise.
// Changing a member does not redraw by itself; the owner asks for it (setNeedsDisplay).
class ICCircleProgressView : public platform::View {
public:
    explicit ICCircleProgressView(platform::Rect frame);
    std::string className() const override { return "ICCircleProgressView"; }

    platform::Color backColor() const { return backColor_; }
    void setBackColor(platform::Color color) { backColor_ = color; }
    platform::Color progressColor() const { return progressColor_; }
    void setProgressColor(platform::Color color) { progressColor_ = color; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    float progress() const { return progress_; }
    void setProgress(float progress) { progress_ = progress; }

    bool drawsContent() const override { return true; }
    void drawRect(platform::GraphicsContext& context, platform::Rect rect) override;

private:
    platform::Color backColor_ = platform::Color::black().withAlpha(0.5);
    platform::Color progressColor_ = platform::Color::white();
    double lineWidth_ = 2.0;
    float progress_ = 0;
};
