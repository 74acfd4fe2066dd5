#pragma once
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

class View;
class Window;

// One finger on the screen. `view` is the view that hit testing found where the finger came
// down; locations are in the window's coordinates.
struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled };
    std::weak_ptr<View> view;
    std::weak_ptr<Window> window;
    Point locationInWindow;
    Point previousLocationInWindow;
    int tapCount = 1;
    Phase phase = Phase::Began;
    double timestamp = 0;

    std::shared_ptr<View> hitView() const { return view.lock(); }
    // The location in `target`'s coordinates (the window's for none).
    Point locationInView(const View* target) const;
};

struct Event {
    double timestamp = 0;
};

using Touches = std::vector<Touch>;

// What takes touches and keyboard focus: views, screens and the application. Touches that a
// responder does not take go to its next responder (a view's superview, or the screen whose view
// it is), so a touch that no control takes reaches the screen's touchesBegan.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder();

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }
    virtual void touchesBegan(const Touches& touches, const Event& event);
    virtual void touchesMoved(const Touches& touches, const Event& event);
    virtual void touchesEnded(const Touches& touches, const Event& event);
    virtual void touchesCancelled(const Touches& touches, const Event& event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // The process's current first responder (the view that gets typed text), or none.
    static std::shared_ptr<Responder> currentFirstResponder();

    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakSelf() {
        return self<T>();
    }

protected:
    // Subclasses that take focus call these around their own begin/end editing steps.
    static void setFirstResponder(const std::shared_ptr<Responder>& responder);
};

}  // namespace platform
