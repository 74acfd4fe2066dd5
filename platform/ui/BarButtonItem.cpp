/*
 * Builds items through the factory functions and sends taps through one TargetActionList entry
 * under key 1, whether the action came from a target method or a closure.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/View.h"

namespace platform {

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem system) {
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem_ = system;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitleAction(std::string title, std::function<void()> action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->setAction(std::move(action));
    return item;
}

void BarButtonItem::setAction(std::function<void()> action) {
    actions_.clear();
    // The closure is stored under key 1, so hasAction counts it; an empty function still counts
    // but does nothing when sent.
    actions_.addClosure(this, "action", [action = std::move(action)](const std::shared_ptr<BarButtonItem>&) {
        if (action) action();
    }, 1);
}

void BarButtonItem::sendAction() {
    // Taps on a disabled item are dropped.
    if (!enabled_) return;
    actions_.send(shared_from_this(), 1);
}

}  // namespace platform
