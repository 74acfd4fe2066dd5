#pragma once
#include "platform/ui/Control.h"

namespace platform {

// An on/off switch (the phone's UISwitch, 51 by 31 points whatever its frame says); a tap flips it,
// sliding its knob across, and sends "value changed".
class Switch : public Control {
public:
    static constexpr double kWidth = 51;
    static constexpr double kHeight = 31;
    static constexpr double kToggleDuration = 0.25;

    Switch();
    explicit Switch(Rect frame);
    std::string className() const override { return "UISwitch"; }
    bool isOn() const { return on_; }
    // Animated, the knob slides on the clock (the "value" animation, 0 off to 1 on).
    void setOn(bool on, bool animated = false);
    // The track's colour when on; the phone's green when none is set.
    std::optional<Color> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> c) { onTint_ = c; }
    void touchesEnded(const Touches& touches, const Event& event) override;

private:
    bool on_ = false;
    std::optional<Color> onTint_;
};

}  // namespace platform
