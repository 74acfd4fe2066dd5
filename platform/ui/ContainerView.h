#pragma once
#include <string>

#include "platform/ui/View.h"

namespace platform {

// A plain view that containers put between themselves and the screens they hold, reporting the
// phone's own class name for it ("UINavigationTransitionView", ...), so the depth of views above
// a screen's view is the phone's.
class ContainerView : public View {
public:
    explicit ContainerView(std::string className, Rect frame = {}) : View(frame), name_(std::move(className)) {}
    std::string className() const override { return name_; }

private:
    std::string name_;
};

}  // namespace platform
