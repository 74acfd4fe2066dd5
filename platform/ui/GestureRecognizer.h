#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TargetAction.h"

namespace platform {

class GestureRecognizer;
class View;

// The recognizer's delegate (the phone's UIGestureRecognizerDelegate); every answer defaults to yes.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) {
        return false;
    }
};

// A gesture on a view (the phone's UIGestureRecognizer). The touch path of the window feeds it;
// when it recognizes, its target-actions run and, with cancelsTouchesInView, the touch is
// cancelled for the views (a tapped row is then not selected).
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    static constexpr State Recognized = State::Ended;

    virtual ~GestureRecognizer() = default;
    virtual std::string className() const { return "UIGestureRecognizer"; }

    template <class T, class Method>
    void addTarget(const std::shared_ptr<T>& target, Method action) {
        actions_.add(TargetActionList<GestureRecognizer>::makeEntry(target, action, 1));
    }
    // A closure (for platform containers and tests).
    void addAction(std::function<void(GestureRecognizer&)> action);
    template <class T, class Method>
    void removeTarget(const std::shared_ptr<T>& target, Method action) {
        actions_.remove(target, action, 1);
    }

    std::shared_ptr<View> view() const { return view_.lock(); }
    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }
    std::weak_ptr<GestureRecognizerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }
    // A filter in place of a delegate's shouldReceiveTouch (used when both are set: both must agree).
    void setShouldReceiveTouch(std::function<bool(GestureRecognizer&, const Touch&)> filter) {
        shouldReceiveTouch_ = std::move(filter);
    }
    Point locationInView(const View* view) const;

    // ---- driven by the touch path (and by tests through it)
    bool shouldReceiveTouch(const Touch& touch);
    bool shouldBegin();
    void setState(State state, Point locationInWindow);

private:
    friend class View;
    void sendActions();
    std::weak_ptr<View> view_;
    State state_ = State::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::function<bool(GestureRecognizer&, const Touch&)> shouldReceiveTouch_;
    TargetActionList<GestureRecognizer> actions_;
    Point location_;
    int closures_ = 0;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    std::string className() const override { return "UITapGestureRecognizer"; }
    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int n) { taps_ = n; }
    int numberOfTouchesRequired() const { return touches_; }
    void setNumberOfTouchesRequired(int n) { touches_ = n; }

private:
    int taps_ = 1;
    int touches_ = 1;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    std::string className() const override { return "UIPanGestureRecognizer"; }
    // The finger's movement since the pan began, in `view`'s coordinates (the window's for none).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    Point velocityInView(const View* view) const;
    // Fed by the touch path.
    void setTranslationInWindow(Point t, Point velocity) {
        translation_ = t;
        velocity_ = velocity;
    }

private:
    Point translation_;
    Point velocity_;
};

}  // namespace platform
