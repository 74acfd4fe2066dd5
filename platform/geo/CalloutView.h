#pragma once
#include <memory>

#include "platform/ui/View.h"

namespace platform {

// The bubble a marker opens, built around a custom view: it takes that view's size and holds it as
// its only subview. The custom view may be shared by several bubbles (the phone moves it to the
// bubble that shows last).
class CalloutView : public View {
public:
    explicit CalloutView(std::shared_ptr<View> customView) : customView_(std::move(customView)) {
        if (customView_) setFrame({0, 0, customView_->frame().width(), customView_->frame().height()});
    }
    std::string className() const override { return "CalloutView"; }
    const std::shared_ptr<View>& customView() const { return customView_; }

    // Puts the custom view into this bubble (taking it from any other).
    void attachCustomView() {
        if (customView_ && customView_->superview().get() != this) {
            addSubview(customView_);
            customView_->setFrame({0, 0, customView_->frame().width(), customView_->frame().height()});
        }
    }

private:
    std::shared_ptr<View> customView_;
};

}  // namespace platform
