#pragma once
#include "platform/ui/Control.h"

namespace platform {

// An on/off switch (the phone's UISwitch); a tap flips it and sends "value changed".
class Switch : public Control {
public:
    Switch();
    explicit Switch(Rect frame);
    std::string className() const override { return "UISwitch"; }
    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false) {
        (void)animated;
        on_ = on;
    }
    std::optional<Color> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> c) { onTint_ = c; }
    void touchesEnded(const Touches& touches, const Event& event) override;

private:
    bool on_ = false;
    std::optional<Color> onTint_;
};

}  // namespace platform
