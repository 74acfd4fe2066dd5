#pragma once
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace platform {

// A value picked along a track (the phone's UISlider). The thumb sits under the finger: a drag
// moves it and each move sends "value changed" (only at the end when not continuous).
class Slider : public Control {
public:
    static constexpr double kThumbDiameter = 28;
    static constexpr double kTrackHeight = 2;
    static constexpr double kValueDuration = 0.25;

    using Control::Control;
    std::string className() const override { return "UISlider"; }

    float value() const { return value_; }
    // Animated, the thumb moves on the clock (the "value" animation, as a fraction of the track).
    void setValue(float v, bool animated = false);
    float minimumValue() const { return min_; }
    void setMinimumValue(float v);
    float maximumValue() const { return max_; }
    void setMaximumValue(float v);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool c) { continuous_ = c; }
    // The track left of the thumb (the tint when none is set) and right of it (grey when none).
    std::optional<Color> minimumTrackTintColor() const { return minTint_; }
    void setMinimumTrackTintColor(std::optional<Color> c) { minTint_ = c; }
    std::optional<Color> maximumTrackTintColor() const { return maxTint_; }
    void setMaximumTrackTintColor(std::optional<Color> c) { maxTint_ = c; }
    // A picture in place of the round white thumb (the same for every state here).
    void setThumbImage(Image image, unsigned state) {
        (void)state;
        thumb_ = std::move(image);
    }
    const Image& thumbImage() const { return thumb_; }

    // Where the value lies along the track, 0 at the minimum to 1 at the maximum.
    double fraction() const;
    // The thumb's square in the slider's bounds when it stands at `fraction`.
    Rect thumbRectForFraction(double fraction) const;

    bool tracksDrags() const override { return true; }
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;

private:
    void track(const Touches& touches);
    float value_ = 0, min_ = 0, max_ = 1;
    bool continuous_ = true;
    bool moved_ = false;
    std::optional<Color> minTint_, maxTint_;
    Image thumb_;
};

}  // namespace platform
