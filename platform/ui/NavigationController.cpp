/*
 * Keeps a stack of child screens and moves between them. Push, pop, popTo and setViewControllers
 * first finish any running transition and then change the stack. They hand the outgoing and
 * incoming screens to transition, which puts the new view in the wrapper, refreshes the bar and
 * starts the appearance callbacks. completeTransition removes the old view, ends those callbacks,
 * detaches the leaving screens and tells the delegate, either at once or after
 * kNavigationTransitionDuration on the main loop. Before the view loads, only the stack changes.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"

namespace platform {

NavigationController::NavigationController() = default;

NavigationController::NavigationController(const std::shared_ptr<ViewController>& root) {
    if (root) stack_.push_back(root);
}

std::shared_ptr<NavigationController> NavigationController::withRoot(const std::shared_ptr<ViewController>& root) {
    auto nav = std::make_shared<NavigationController>();
    // Unlike the constructor, this pushes the root, so it becomes a child right away.
    nav->pushViewController(root, false);
    return nav;
}

void NavigationController::loadView() {
    auto size = Device::current()->screenSize();
    Rect full{0, 0, size.width, size.height};
    auto container = std::make_shared<ContainerView>("UILayoutContainerView", full);
    transitionView_ = std::make_shared<ContainerView>("UINavigationTransitionView", full);
    wrapperView_ = std::make_shared<ContainerView>("UIViewControllerWrapperView", full);
    // Both inner views stretch with the container.
    for (auto& v : {transitionView_, wrapperView_})
        v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    container->addSubview(transitionView_);
    transitionView_->addSubview(wrapperView_);
    setView(container);
    // The bar is added after the transition view, so it lies above the screens.
    container->addSubview(navigationBar());
    bar_->setHidden(barHidden_);
    // The root given at creation becomes a child now that this controller is shared.
    for (auto& vc : stack_) addChildViewController(vc);
    if (auto top = topViewController()) showInWrapper(top);
    updateBar();
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    // The bar is created on first request, so it can be set up before loadView runs.
    if (!bar_) bar_ = std::make_shared<NavigationBar>();
    return bar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    if (bar_) bar_->setHidden(hidden);
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) {
        // Follows the presentation chain to its end; a navigation controller met on the way
        // answers with its own visible screen.
        for (auto vc = presented;;) {
            if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) return nav->visibleViewController();
            if (!vc->presented_) return vc;
            vc = vc->presented_;
        }
    }
    return topViewController();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const {
    // During a transition only the incoming screen receives appearance forwarding.
    if (running_ && to_) return {to_};
    if (auto top = topViewController()) return {top};
    return {};
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const {
    if (auto top = topViewController()) return top->preferredStatusBarStyle();
    return StatusBarStyle::Default;
}

void NavigationController::showInWrapper(const std::shared_ptr<ViewController>& screen) {
    // Does nothing before the view loads; otherwise the screen's view fills the wrapper.
    if (!wrapperView_) return;
    auto v = screen->view();
    v->setFrame(wrapperView_->bounds());
    wrapperView_->addSubview(v);
}

void NavigationController::updateBar() {
    if (!bar_) return;
    std::shared_ptr<ViewController> below;
    // The screen under the top supplies the back title; the back action pops with animation and
    // holds this controller weakly.
    if (stack_.size() >= 2) below = stack_[stack_.size() - 2];
    std::weak_ptr<NavigationController> weak = self<NavigationController>();
    bar_->showItems(topViewController(), below, [weak] {
        if (auto nav = weak.lock()) nav->popViewControllerAnimated(true);
    });
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& screen, bool animated) {
    // Ignores null, a screen already on the stack, and this controller itself.
    if (!screen || std::find(stack_.begin(), stack_.end(), screen) != stack_.end() || screen.get() == this) return;
    completeTransition();
    auto from = topViewController();
    addChildViewController(screen);
    stack_.push_back(screen);
    transition(from, screen, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    completeTransition();
    // The root never pops: with fewer than two screens, nothing happens and null is returned.
    if (stack_.size() < 2) return nullptr;
    auto from = stack_.back();
    stack_.pop_back();
    transition(from, stack_.back(), animated, {from});
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& screen, bool animated) {
    completeTransition();
    auto it = std::find(stack_.begin(), stack_.end(), screen);
    // Nothing pops when the screen is absent or already on top; with stack A, B, C, popping to A
    // pops B and C, returned bottom first.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    transition(from, screen, animated, popped);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> screens, bool animated) {
    completeTransition();
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> leaving;
    for (auto& vc : stack_)
        if (std::find(screens.begin(), screens.end(), vc) == screens.end()) leaving.push_back(vc);
    stack_ = std::move(screens);
    for (auto& vc : stack_) addChildViewController(vc);
    auto to = topViewController();
    // With the same top screen nothing visible changes, so leaving screens are detached at once
    // and only the bar updates.
    if (from == to) {
        for (auto& vc : leaving) vc->removeFromParentViewController();
        updateBar();
        return;
    }
    transition(from, to, animated, leaving);
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool animated,
                                      std::vector<std::shared_ptr<ViewController>> leaving) {
    // Holds this controller alive through the delegate calls.
    auto keep = self<NavigationController>();
    if (!isViewLoaded()) {
        // Nothing is on screen yet: the stack is all there is.
        for (auto& vc : leaving) vc->removeFromParentViewController();
        return;
    }
    bool onScreen = isVisible();
    // Changes made off screen never animate and skip the appearance calls.
    if (!onScreen) animated = false;
    if (to) showInWrapper(to);
    updateBar();
    if (auto d = delegate_.lock()) d->navigationControllerWillShowViewController(keep, to, animated);
    from_ = from;
    to_ = to;
    leaving_ = std::move(leaving);
    animated_ = animated;
    if (onScreen) {
        if (from) from->beginAppearanceTransition(false, animated);
        if (to) to->beginAppearanceTransition(true, animated);
    }
    running_ = true;
    // A transition without animation completes before this returns.
    if (!animated) return completeTransition();
    std::weak_ptr<NavigationController> weak = keep;
    // The stored token lets an early completeTransition cancel the timer.
    pending_ = mainLoop().postAfter(kNavigationTransitionDuration, [weak] {
        if (auto nav = weak.lock()) nav->completeTransition();
    });
}

void NavigationController::completeTransition() {
    // Returns at once when nothing is running, so every mutator can call it first.
    if (!running_) return;
    auto keep = self<NavigationController>();
    if (pending_) mainLoop().cancel(pending_);
    pending_ = 0;
    running_ = false;
    // State moves into locals and is cleared before any callback runs, so a callback that starts a
    // new transition finds it clean.
    auto from = std::move(from_);
    auto to = std::move(to_);
    auto leaving = std::move(leaving_);
    from_.reset();
    to_.reset();
    leaving_.clear();
    // The old view is removed only while it is still in the wrapper and is not the incoming
    // screen.
    if (from && from != to && from->isViewLoaded() && from->view()->superview() == wrapperView_)
        from->view()->removeFromSuperview();
    if (from) from->endAppearanceTransition();
    if (to) to->endAppearanceTransition();
    for (auto& vc : leaving) vc->removeFromParentViewController();
    if (auto d = delegate_.lock()) d->navigationControllerDidShowViewController(keep, to, animated_);
}

}  // namespace platform
