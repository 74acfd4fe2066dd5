#pragma once
#include <memory>
#include <vector>

#include "platform/ui/Responder.h"

namespace platform {

class GestureRecognizer;
class PanGestureRecognizer;
class ScrollView;
class View;
class Window;

// One finger's way through a window: hit testing, then gesture recognizers on the hit view and its
// superviews (innermost first; a control keeps its tap from the tap gestures of the views around
// it), scroll views that take over a drag, and the touches delivered to the hit view, which pass
// up the responder chain to the screen when no control takes them.
class TouchDispatcher {
public:
    std::shared_ptr<View> touchDown(Window& window, Point p);
    void touchMove(Window& window, Point p);
    void touchUp(Window& window, Point p);
    bool isTracking() const { return tracking_; }

    // A finger travelling this far (points) is a drag, not a tap.
    static constexpr double kSlop = 10;

private:
    Touch makeTouch(Window& window, Point p, Touch::Phase phase) const;
    void cancelViewTouches(Window& window, Point p);

    bool tracking_ = false;
    std::weak_ptr<View> hit_;
    std::vector<std::shared_ptr<GestureRecognizer>> candidates_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<ScrollView> scroll_;
    bool scrolling_ = false;
    bool moved_ = false;
    bool viewTouchesCancelled_ = false;
    Point start_, last_;
    double lastTime_ = 0;
};

}  // namespace platform
