#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TargetAction.h"
#include "platform/ui/View.h"

namespace platform {

enum ControlEvents : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDownRepeat = 1u << 1,
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchDragEnter = 1u << 4,
    ControlEventTouchDragExit = 1u << 5,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventEditingDidBegin = 1u << 16,
    ControlEventEditingChanged = 1u << 17,
    ControlEventEditingDidEnd = 1u << 18,
    ControlEventEditingDidEndOnExit = 1u << 19,
    ControlEventAllTouchEvents = 0x00000FFFu,
    ControlEventAllEditingEvents = 0x000F0000u,
    ControlEventAllEvents = 0xFFFFFFFFu,
};

enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
};

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

// What the user taps or edits (the phone's UIControl): enabled, selected and highlighted are kept
// apart from user interaction; target-actions per event run in the order added, and a repeated
// target/action pair is ignored (so a reused cell that adds its action again does not double it).
// A disabled control takes no touches: hit testing passes over it.
class Control : public View {
public:
    using View::View;
    std::string className() const override { return "UIControl"; }

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ControlContentHorizontalAlignment a) { hAlign_ = a; }
    ControlContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ControlContentVerticalAlignment a) { vAlign_ = a; }

    // addTarget(self, &Screen::action, ControlEventTouchUpInside); the action takes nothing or the
    // sender (as std::shared_ptr to any control class).
    template <class T, class Method>
    void addTarget(const std::shared_ptr<T>& target, Method action, unsigned events) {
        actions_.add(TargetActionList<Control>::makeEntry(target, action, events));
    }
    template <class T, class Method>
    void removeTarget(const std::shared_ptr<T>& target, Method action, unsigned events) {
        actions_.remove(target, action, events);
    }
    // Removes every pair of `target` (of every target for none) for `events`.
    void removeAllTargets(const void* target, unsigned events) { actions_.remove(target, {}, events); }
    // A closure under a name that plays the selector's part: adding the same name twice for the
    // same owner is ignored.
    void addAction(const void* owner, const std::string& name, std::function<void(const std::shared_ptr<Control>&)> fn,
                   unsigned events);
    std::size_t actionCount(unsigned events) const { return actions_.count(events); }
    void sendActionsForControlEvents(unsigned events);

    // Controls that follow the finger (sliders) keep a drag from the scroll views around them.
    virtual bool tracksDrags() const { return false; }

    std::shared_ptr<View> hitTest(Point point) override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

protected:
    virtual void stateDidChange() {}

private:
    TargetActionList<Control> actions_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    ControlContentHorizontalAlignment hAlign_ = ControlContentHorizontalAlignment::Center;
    ControlContentVerticalAlignment vAlign_ = ControlContentVerticalAlignment::Center;
};

}  // namespace platform
