#pragma once
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace platform {

// A value picked along a track (the phone's UISlider). A drag moves the thumb; each move sends
// "value changed" (only at the end when not continuous).
class Slider : public Control {
public:
    using Control::Control;
    std::string className() const override { return "UISlider"; }

    float value() const { return value_; }
    void setValue(float v, bool animated = false);
    float minimumValue() const { return min_; }
    void setMinimumValue(float v);
    float maximumValue() const { return max_; }
    void setMaximumValue(float v);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool c) { continuous_ = c; }
    std::optional<Color> minimumTrackTintColor() const { return minTint_; }
    void setMinimumTrackTintColor(std::optional<Color> c) { minTint_ = c; }
    std::optional<Color> maximumTrackTintColor() const { return maxTint_; }
    void setMaximumTrackTintColor(std::optional<Color> c) { maxTint_ = c; }
    void setThumbImage(Image image, unsigned state) {
        (void)state;
        thumb_ = std::move(image);
    }
    const Image& thumbImage() const { return thumb_; }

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
