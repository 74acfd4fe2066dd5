/*
 * Implements a screen's lazily made view, its parent and child links, the appearance state
 * machine, full-screen modal presentation and dismissal, and segue and key lookups. Appearance
 * moves from Disappeared to Appearing to Appeared to Disappearing through paired begin and end
 * calls, each forwarded to appearanceChildren so containers drive the screens they show.
 * Presentation and dismissal work from the root of the container chain: the begin calls run at
 * once, and the matching finish method runs either immediately or after kModalTransitionDuration
 * on the main loop. A presenter owns what it presents through presented_, while parent_ and
 * presenting_ are weak back links.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cstdio>

#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace platform {

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // Clears the view's link back to this screen, as setView does when the view is replaced.
    if (view_) view_->viewController_.reset();
}

// ---- the view ------------------------------------------------------------------------------

std::shared_ptr<View> ViewController::view() {
    // loadingView_ guards against re-entry: a loadView that reads view() before calling setView
    // gets a null view instead of recursing.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        // A loadView override that sets no view still ends up with a plain View, so the screen is
        // not left without one.
        if (!view_) setView(std::make_shared<View>());
        loadingView_ = false;
        // Runs after loadingView_ is cleared, so viewDidLoad may call view() and get the loaded
        // view; it runs once per load because view_ is now set.
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // Detaches the old view first, so only the current view points back to this screen.
    if (view_) view_->viewController_.reset();
    view_ = std::move(view);
    if (view_) view_->viewController_ = weakSelf<ViewController>();
}

void ViewController::loadView() {
    // The default view fills the device screen; for example, a 320 by 568 screen gives the frame
    // {0, 0, 320, 568}.
    auto size = Device::current()->screenSize();
    auto v = std::make_shared<View>(Rect{0, 0, size.width, size.height});
    v->setBackgroundColor(Color::white());
    setView(v);
}

void ViewController::setTitle(std::string title) {
    // Copied into title_ before the argument is moved into the navigation item, so both end up
    // with the same text.
    title_ = title;
    navigationItem_.setTitle(std::move(title));
}

// ---- containment ---------------------------------------------------------------------------

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // Walks up the weak parent links and returns the nearest ancestor that is a
    // NavigationController; the screen itself is not checked.
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    return nullptr;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // A null child or this screen itself is ignored, and re-adding a child already under this
    // parent changes nothing, so it is never appended twice.
    if (!child || child.get() == this) return;
    if (child->parent_.lock().get() == this) return;
    // Detaches the child from any other parent first, which sends it
    // didMoveToParentViewController(nullptr) before willMove to this one; a child without a parent
    // returns early.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    // This is a weak back link, while children_ holds the strong reference, so the parent owns the
    // child.
    child->parent_ = weakSelf<ViewController>();
    children_.push_back(child);
}

void ViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent) return;
    // Keeps this screen alive while it is erased from the parent's children_, which may hold its
    // last strong reference.
    auto keep = self<ViewController>();
    std::erase(parent->children_, keep);
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<ViewController> ViewController::rootAncestor() {
    // Climbs parentViewController until none remains; for example, a screen whose parent has a
    // parent yields that grandparent.
    auto root = self<ViewController>();
    while (auto p = root->parentViewController()) root = p;
    return root;
}

// ---- appearance ----------------------------------------------------------------------------

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // A strong reference for the duration, so the callbacks below cannot destroy this screen
    // mid-call.
    auto keep = self<ViewController>();
    if (appearing) {
        // A repeated begin in the same direction is ignored, and because it returns here the
        // children are not told again either.
        if (appearState_ == AppearState::Appeared || appearState_ == AppearState::Appearing) return;
        // Loads the view before viewWillAppear, so overrides can rely on it.
        view();
        appearState_ = AppearState::Appearing;
        // Remembered for the matching did callback, because endAppearanceTransition takes no
        // animated argument.
        appearAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearState_ == AppearState::Disappeared || appearState_ == AppearState::Disappearing) return;
        appearState_ = AppearState::Disappearing;
        appearAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Children begin after this screen's will callback; a child already in that state stops the
    // propagation down its own branch.
    for (auto& child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keep = self<ViewController>();
    // With no transition in progress (Appeared or Disappeared), nothing is sent and the children
    // are not visited.
    if (appearState_ == AppearState::Appearing) {
        appearState_ = AppearState::Appeared;
        viewDidAppear(appearAnimated_);
    } else if (appearState_ == AppearState::Disappearing) {
        appearState_ = AppearState::Disappeared;
        viewDidDisappear(appearAnimated_);
    } else {
        return;
    }
    for (auto& child : appearanceChildren()) child->endAppearanceTransition();
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    // The responder chain goes to the view's superview while the view sits in a hierarchy, and
    // otherwise to the parent screen, which may be null.
    if (view_) {
        if (auto sv = view_->superview()) return sv;
    }
    return parent_.lock();
}

// ---- presentation --------------------------------------------------------------------------

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    // Checks this screen and then each ancestor, so a child inside a presenting container reports
    // the container's presented screen.
    for (const ViewController* vc = this; vc; vc = vc->parent_.lock().get())
        if (vc->presented_) return vc->presented_;
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    // The same walk over the weak presenting_ link, which presentViewController sets on the
    // presented screen.
    for (const ViewController* vc = this; vc; vc = vc->parent_.lock().get())
        if (auto p = vc->presenting_.lock()) return p;
    return nullptr;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& screen, bool animated,
                                           std::function<void()> completion) {
    if (!screen) return;
    // Presentation always happens from the root of the container chain, whichever descendant
    // asked.
    auto presenter = rootAncestor();
    // Avoids loading the view only to find its window: an unloaded presenter counts as not on
    // screen.
    auto window = presenter->isViewLoaded() ? presenter->view()->window() : nullptr;
    // Refused when the root already presents something or has no window, or when the screen is
    // already presented or is someone's child; for example, presenting twice in a row logs once
    // and keeps the first screen.
    if (presenter->presented_ || !window || screen->presenting_.lock() || screen->parentViewController()) {
        // The phone logs and ignores a presentation from a screen that is already presenting or
        // not on screen.
        std::fprintf(stderr, "Attempt to present %s on %s which is already presenting or not in a window\n",
                     screen->className().c_str(), presenter->className().c_str());
        return;
    }
    // The links are set before any view moves, so presentedViewController already reports the new
    // screen during the callbacks below.
    presenter->presented_ = screen;
    screen->presenting_ = presenter;
    screen->beingPresented_ = true;
    auto v = screen->view();
    v->setFrame(window->bounds());
    window->addSubview(v);
    // The presenter's viewWillDisappear comes before the screen's viewWillAppear.
    presenter->beginAppearanceTransition(false, animated);
    screen->beginAppearanceTransition(true, animated);
    // Without animation, both did callbacks and the completion run before this call returns.
    if (!animated) return presenter->finishPresentation(screen, false, std::move(completion));
    // The delayed task holds the presenter weakly, so if the presenter is destroyed within the
    // delay the presentation never finishes; the screen and the completion are held strongly.
    std::weak_ptr<ViewController> weakPresenter = presenter;
    mainLoop().postAfter(kModalTransitionDuration, [weakPresenter, screen, completion = std::move(completion)] {
        if (auto p = weakPresenter.lock()) p->finishPresentation(screen, true, completion);
    });
}

void ViewController::finishPresentation(const std::shared_ptr<ViewController>& presented, bool,
                                        std::function<void()> completion) {
    presented->beingPresented_ = false;
    // The presented screen gets viewDidAppear before the presenter gets viewDidDisappear.
    presented->endAppearanceTransition();
    endAppearanceTransition();
    if (completion) completion();
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    // The screen that presented (this one or a container of it) dismisses what it presents;
    // a presented screen asks its presenter.
    std::shared_ptr<ViewController> presenter;
    for (auto vc = self<ViewController>(); vc; vc = vc->parentViewController()) {
        if (vc->presented_) {
            presenter = vc;
            break;
        }
    }
    // When nothing in this chain presents, the screen is treated as presented, and its root's
    // presenter dismisses it.
    if (!presenter) presenter = rootAncestor()->presenting_.lock();
    if (!presenter || !presenter->presented_) return;
    auto target = presenter->presented_;
    // A second dismissal of the same target while one is pending is ignored.
    if (target->beingDismissed_) return;
    // Screens presented above the target go with it; only the topmost is seen leaving.
    auto top = target;
    while (top->presented_) top = top->presented_;
    // Only the target is marked; for example, with A presenting B and B presenting C, dismissing
    // from A targets B, C gets viewWillDisappear as the top screen, and B gets no callback.
    target->beingDismissed_ = true;
    top->beginAppearanceTransition(false, animated);
    presenter->beginAppearanceTransition(true, animated);
    if (!animated) return presenter->finishDismissal(top, false, std::move(completion));
    std::weak_ptr<ViewController> weakPresenter = presenter;
    mainLoop().postAfter(kModalTransitionDuration, [weakPresenter, top, completion = std::move(completion)] {
        if (auto p = weakPresenter.lock()) p->finishDismissal(top, true, completion);
    });
}

void ViewController::finishDismissal(const std::shared_ptr<ViewController>& top, bool,
                                     std::function<void()> completion) {
    auto keep = self<ViewController>();
    auto target = presented_;
    // The presenter's viewDidAppear comes before the top screen's viewDidDisappear.
    endAppearanceTransition();
    top->endAppearanceTransition();
    // Walks the chain from the target upward, removing each view and breaking both links; next is
    // read first because the body resets presented_.
    for (auto vc = target; vc;) {
        auto next = vc->presented_;
        if (vc->view_) vc->view_->removeFromSuperview();
        vc->presented_.reset();
        vc->presenting_.reset();
        vc->beingDismissed_ = false;
        vc = next;
    }
    // The presenter's link is cleared only if it still names the dismissed target.
    if (presented_ == target) presented_.reset();
    if (completion) completion();
}

// ---- storyboard and keys -------------------------------------------------------------------

void ViewController::performSegueWithIdentifier(const std::string& identifier, const std::any& sender) {
    // Without a storyboard, every identifier is reported as unknown.
    if (!storyboard_)
        throw UIKitError("Receiver (" + className() + ") has no segue with identifier '" + identifier + "'");
    storyboard_->performSegue(self<ViewController>(), identifier, sender);
}

void ViewController::registerKey(const std::string& key, std::function<void(const Json&)> setter,
                                 std::function<Json()> getter) {
    // Registering a key again replaces both of its functions; a key registered without a getter is
    // set-only, so valueForKey throws for it while respondsToKey still reports it.
    keys_[key] = {std::move(setter), std::move(getter)};
}

void ViewController::setValueForKey(const Json& value, const std::string& key) {
    auto it = keys_.find(key);
    // A registered key whose setter is empty counts as undefined here.
    if (it == keys_.end() || !it->second.set)
        throw UIKitError("[" + className() + " setValue:forUndefinedKey:]: this class is not key value coding-compliant for the key " + key + ".");
    it->second.set(value);
}

Json ViewController::valueForKey(const std::string& key) const {
    auto it = keys_.find(key);
    if (it == keys_.end() || !it->second.get)
        throw UIKitError("[" + className() + " valueForUndefinedKey:]: this class is not key value coding-compliant for the key " + key + ".");
    return it->second.get();
}

}  // namespace platform
