/*
 * Hosts a centre view controller and up to two drawer controllers, each in its own full-screen
 * container under one root view. Opening a drawer shows that drawer's container and slides the
 * centre container aside by the drawer's width, which reveals the drawer. Closing slides the
 * centre container back to x = 0. Both paths begin the drawer's appearance transition before the
 * move and end it in a finish callback, which is also where openSide_ changes. An optional
 * visual-state block is called with a percent (0 closed, 1 open) to animate the drawer view, and a
 * tap on the root closes an open drawer.
 */
#include "platform/kit/DrawerController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Device.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

DrawerController::DrawerController(std::shared_ptr<ViewController> center, std::shared_ptr<ViewController> left,
                                   std::shared_ptr<ViewController> right)
    : center_(std::move(center)), left_(std::move(left)), right_(std::move(right)) {}

// Any side other than Left or Right, None included, gives null.
std::shared_ptr<ViewController> DrawerController::drawerViewControllerForSide(DrawerSide side) const {
    return side == DrawerSide::Left ? left_ : side == DrawerSide::Right ? right_ : nullptr;
}

std::shared_ptr<View> DrawerController::drawerContainerView(DrawerSide side) const {
    return side == DrawerSide::Left ? leftContainer_ : side == DrawerSide::Right ? rightContainer_ : nullptr;
}

// holder must not be null. The child is added before its view is, and the view fills the holder
// and resizes with it.
void DrawerController::install(const std::shared_ptr<ViewController>& vc, const std::shared_ptr<View>& holder) {
    if (!vc) return;
    addChildViewController(vc);
    auto v = vc->view();
    v->setFrame(holder->bounds());
    v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    holder->addSubview(v);
}

void DrawerController::loadView() {
    auto size = Device::current()->screenSize();
    Rect full{0, 0, size.width, size.height};
    auto root = std::make_shared<ContainerView>("DrawerContainerView", full);
    leftContainer_ = std::make_shared<ContainerView>("DrawerSideView", full);
    rightContainer_ = std::make_shared<ContainerView>("DrawerSideView", full);
    centerContainer_ = std::make_shared<ContainerView>("DrawerCenterContainerView", full);
    // The centre container is added last, after both side containers.
    for (auto& v : {leftContainer_, rightContainer_, centerContainer_}) {
        v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        root->addSubview(v);
    }
    // Each drawer container stays hidden until its side is opened.
    leftContainer_->setHidden(true);
    rightContainer_->setHidden(true);
    setView(root);
    install(left_, leftContainer_);
    install(right_, rightContainer_);
    install(center_, centerContainer_);

    tap_ = std::make_shared<TapGestureRecognizer>();
    // The closures live in tap_, which the controller holds, so they capture the controller weakly
    // to avoid a reference cycle.
    std::weak_ptr<DrawerController> weak = self<DrawerController>();
    tap_->addAction([weak](GestureRecognizer&) {
        if (auto d = weak.lock(); d && d->openSide_ != DrawerSide::None) d->closeDrawerAnimated(true);
    });
    // A touchFilter_, when set, replaces the default filter entirely.
    tap_->setShouldReceiveTouch([weak](GestureRecognizer& g, const Touch& t) {
        auto d = weak.lock();
        if (!d) return false;
        return d->touchFilter_ ? d->touchFilter_(*d, g, t) : d->defaultTouchFilter(t);
    });
    root->addGestureRecognizer(tap_);
}

// The tap takes a touch only while a drawer is open and the touch hits a view inside the centre
// container.
bool DrawerController::defaultTouchFilter(const Touch& touch) const {
    if (openSide_ == DrawerSide::None) return false;
    auto v = touch.hitView();
    return v && v->isDescendantOfView(centerContainer_.get());
}

// The old centre's view is removed between the begin and end of its disappearance, and only then
// is it detached as a child. When the view is not loaded yet, the new centre is only stored and
// loadView installs it later.
void DrawerController::setCenterViewController(std::shared_ptr<ViewController> center) {
    if (center == center_) return;
    bool visible = isVisible() && isViewLoaded();
    auto old = center_;
    if (old && visible) old->beginAppearanceTransition(false, false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (old && visible) old->endAppearanceTransition();
    if (old) old->removeFromParentViewController();
    center_ = std::move(center);
    if (!isViewLoaded() || !center_) return;
    install(center_, centerContainer_);
    if (visible) {
        // The new centre's appearance begins and ends at once, without animation.
        center_->beginAppearanceTransition(true, false);
        center_->endAppearanceTransition();
    }
}

// Holds the centre and the open drawer only; a closed drawer is left out.
std::vector<std::shared_ptr<ViewController>> DrawerController::appearanceChildren() const {
    std::vector<std::shared_ptr<ViewController>> out;
    if (center_) out.push_back(center_);
    if (auto drawer = drawerViewControllerForSide(openSide_)) out.push_back(drawer);
    return out;
}

StatusBarStyle DrawerController::preferredStatusBarStyle() const {
    return center_ ? center_->preferredStatusBarStyle() : StatusBarStyle::Default;
}

// The absolute value makes a right drawer, whose centre frame sits at a negative x, take as long
// as a left one. The duration is never below 0.1.
double DrawerController::durationFor(double distance) const {
    return std::max(std::abs(distance) / kAnimationVelocity, 0.1);
}

void DrawerController::updateVisualState(DrawerSide side, double percent) {
    if (visualState_) visualState_(*this, side, percent);
}

// Undoes what the visual-state blocks change (the anchor point set by the swinging door, the alpha
// set by slide-and-scale), so the next open starts from a clean view.
void DrawerController::resetDrawerView(DrawerSide side) {
    if (auto drawer = drawerViewControllerForSide(side); drawer && drawer->isViewLoaded()) {
        auto v = drawer->view();
        View::performWithoutAnimation([&] {
            v->layer().setAnchorPoint({0.5, 0.5});
            v->layer().setTransform(Transform3D::identity());
            v->setAlpha(1.0);
        });
    }
}

void DrawerController::openDrawerSide(DrawerSide side, bool animated, std::function<void(bool)> completion) {
    auto drawer = drawerViewControllerForSide(side);
    if (!drawer) return;
    // Forces the view to load, so the containers exist before they are used.
    view();
    if (openSide_ == side) {
        if (completion) completion(true);
        return;
    }
    // A drawer open on the other side is shut without animation first.
    if (openSide_ != DrawerSide::None) closeDrawerAnimated(false);
    // Holds the controller alive for the rest of this call.
    auto keep = self<DrawerController>();
    auto holder = drawerContainerView(side);
    holder->setHidden(false);
    if (auto other = drawerContainerView(side == DrawerSide::Left ? DrawerSide::Right : DrawerSide::Left))
        other->setHidden(true);
    if (isVisible()) drawer->beginAppearanceTransition(true, animated);
    // Puts the drawer in its closed look without animation, so the move animates from 0 to 1.
    View::performWithoutAnimation([&] { updateVisualState(side, 0.0); });
    double width = maximumDrawerWidthForSide(side);
    Rect frame = centerContainer_->frame();
    // For example, with a width of 280 a left drawer moves the centre to x = 280, and a right
    // drawer moves it to x = -280.
    frame.origin.x = side == DrawerSide::Left ? width : -width;
    // openSide_ keeps its old value until finish runs, so during an animated open the tap still
    // sees no open drawer.
    moving_ = side;
    std::weak_ptr<DrawerController> weak = keep;
    auto finish = [weak, side, completion](bool finished) {
        auto d = weak.lock();
        if (!d) return;
        d->moving_ = DrawerSide::None;
        d->openSide_ = side;
        if (auto dr = d->drawerViewControllerForSide(side)) dr->endAppearanceTransition();
        // The centre screen takes no touches while a drawer covers the app; a tap closes it.
        if (d->center_ && d->center_->isViewLoaded()) d->center_->view()->setUserInteractionEnabled(false);
        if (completion) completion(finished);
    };
    auto move = [&] {
        centerContainer_->setFrame(frame);
        updateVisualState(side, 1.0);
    };
    if (animated) {
        View::animate(durationFor(width), move, finish);
    } else {
        View::performWithoutAnimation(move);
        finish(true);
    }
}

void DrawerController::closeDrawerAnimated(bool animated, std::function<void(bool)> completion) {
    DrawerSide side = openSide_;
    if (side == DrawerSide::None) {
        if (completion) completion(true);
        return;
    }
    auto keep = self<DrawerController>();
    auto drawer = drawerViewControllerForSide(side);
    if (drawer && isVisible()) drawer->beginAppearanceTransition(false, animated);
    Rect frame = centerContainer_->frame();
    // This is the centre's current offset, and it is negative for a right drawer.
    double distance = frame.x();
    frame.origin.x = 0;
    std::weak_ptr<DrawerController> weak = keep;
    auto finish = [weak, side, completion](bool finished) {
        auto d = weak.lock();
        if (!d) return;
        d->openSide_ = DrawerSide::None;
        if (auto dr = d->drawerViewControllerForSide(side)) dr->endAppearanceTransition();
        d->resetDrawerView(side);
        if (auto holder = d->drawerContainerView(side)) holder->setHidden(true);
        if (d->center_ && d->center_->isViewLoaded()) d->center_->view()->setUserInteractionEnabled(true);
        if (completion) completion(finished);
    };
    auto move = [&] {
        centerContainer_->setFrame(frame);
        updateVisualState(side, 0.0);
    };
    if (animated) {
        View::animate(durationFor(distance), move, finish);
    } else {
        View::performWithoutAnimation(move);
        finish(true);
    }
}

// With any drawer open this closes it, even when `side` names the other one.
void DrawerController::toggleDrawerSide(DrawerSide side, bool animated, std::function<void(bool)> completion) {
    if (openSide_ == DrawerSide::None)
        openDrawerSide(side, animated, std::move(completion));
    else
        closeDrawerAnimated(animated, std::move(completion));
}

// ---- built-in effects ----------------------------------------------------------------------

namespace {

// Gives null when there is no drawer or its view isn't loaded, so the effects never force a load.
std::shared_ptr<View> drawerView(DrawerController& d, DrawerSide side) {
    auto vc = d.drawerViewControllerForSide(side);
    return vc && vc->isViewLoaded() ? vc->view() : nullptr;
}

// Past fully open the drawer stretches: scaled along x about its closed edge.
Transform3D stretch(double percent, double width, DrawerSide side) {
    // For example, percent 1.2 with width 280 on the left scales x by 1.2 and shifts it by 0.2 *
    // 280 * 0.5 = 28.
    double dx = (percent - 1) * width * 0.5 * (side == DrawerSide::Left ? 1 : -1);
    return Transform3D::translate(Transform3D::makeScale(percent, 1, 1), dx, 0, 0);
}

}  // namespace

// At percent 0 the drawer sits width / factor further out, and it reaches 0 at percent 1. For
// example, with width 280 and factor 2 a left drawer's tx goes -140, then -70 at 0.5, then 0. A
// factor of 0 means no offset.
DrawerVisualStateBlock DrawerController::parallaxVisualStateBlock(double factor) {
    return [factor](DrawerController& d, DrawerSide side, double percent) {
        auto v = drawerView(d, side);
        if (!v) return;
        double width = d.maximumDrawerWidthForSide(side);
        if (percent <= 1.0) {
            double distance = factor != 0 ? width / factor : 0;
            double tx = side == DrawerSide::Left ? -distance + distance * percent : distance - distance * percent;
            v->layer().setTransform(Transform3D::makeTranslation(tx, 0, 0));
        } else {
            v->layer().setTransform(stretch(percent, width, side));
        }
    };
}

// The drawer moves in step with the centre: with a left width of 280, tx runs from -280 to 0.
DrawerVisualStateBlock DrawerController::slideVisualStateBlock() {
    return [](DrawerController& d, DrawerSide side, double percent) {
        auto v = drawerView(d, side);
        if (!v) return;
        double width = d.maximumDrawerWidthForSide(side);
        if (percent <= 1.0) {
            double tx = (side == DrawerSide::Left ? -1 : 1) * width * (1 - percent);
            v->layer().setTransform(Transform3D::makeTranslation(tx, 0, 0));
        } else {
            v->layer().setTransform(stretch(percent, width, side));
        }
    };
}

// For example, at percent 0.5 with width 280 on the left: scale 0.95, tx -70, alpha 0.5. Past 1
// there is no stretch, only scale 1 and alpha 1.
DrawerVisualStateBlock DrawerController::slideAndScaleVisualStateBlock() {
    return [](DrawerController& d, DrawerSide side, double percent) {
        auto v = drawerView(d, side);
        if (!v) return;
        double width = d.maximumDrawerWidthForSide(side);
        double scale = percent < 1 ? 0.9 + 0.1 * percent : 1.0;
        double tx = (side == DrawerSide::Left ? -1 : 1) * width * (1 - std::min(percent, 1.0)) * 0.5;
        v->layer().setTransform(Transform3D::scale(Transform3D::makeTranslation(tx, 0, 0), scale, scale, 1));
        v->setAlpha(std::min(1.0, percent));
    };
}

// The drawer turns about the y axis on its outer edge, from 90° at percent 0 to flat at percent 1.
// m34 = -1/800 gives the turn its perspective.
DrawerVisualStateBlock DrawerController::swingingDoorVisualStateBlock() {
    return [](DrawerController& d, DrawerSide side, double percent) {
        auto v = drawerView(d, side);
        if (!v) return;
        double angle = (1 - std::min(percent, 1.0)) * (M_PI / 2) * (side == DrawerSide::Left ? 1 : -1);
        Transform3D t;
        t.m34 = -1.0 / 800;
        v->layer().setAnchorPoint({side == DrawerSide::Left ? 0.0 : 1.0, 0.5});
        v->layer().setTransform(Transform3D::rotate(t, angle, 0, 1, 0));
    };
}

}  // namespace platform
