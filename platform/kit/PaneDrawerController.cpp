/*
 * Implements the pane drawer: screens are installed into holder views, loadView builds the holders
 * plus a pan and a tap recognizer, and every change of position goes through moveTo, which sets
 * the pane's frame and restyles the uncovered drawer. Animated moves hand a PaneMotion to
 * startMotion; a repeating main-loop timer calls tick, which steps it by the elapsed time until it
 * rests, and cameToRest then settles state_, hides the drawer when closed and runs the pending
 * completion. direction_, offset_, motion_ and completion_ are shared by the code paths, drags and
 * taps, so each path stops any running motion before it moves the pane itself.
 */
#include "platform/kit/PaneDrawerController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"

namespace platform {

namespace {

// A touch that lands on a slider or a switch (or inside one) belongs to that control.
bool onSliderOrSwitch(const Touch& touch) {
    // Walks from the hit view up through its superviews, so a touch on any subview inside a slider
    // or switch also counts.
    for (auto v = touch.hitView(); v; v = v->superview())
        if (dynamic_cast<Slider*>(v.get()) || dynamic_cast<Switch*>(v.get())) return true;
    return false;
}

// The direction a drag of `t` from the closed pane asks for: the side its larger movement uncovers.
PaneDirection directionOfDrag(Point t) {
    // Ties go to the horizontal axis; a rightward drag (positive x) uncovers the left drawer. For
    // example, t = (30, -40) has the larger movement in y, and since y is negative the result is
    // Bottom.
    if (std::abs(t.x) >= std::abs(t.y)) return t.x > 0 ? PaneDirectionLeft : PaneDirectionRight;
    return t.y > 0 ? PaneDirectionTop : PaneDirectionBottom;
}

bool horizontal(PaneDirection d) { return d == PaneDirectionLeft || d == PaneDirectionRight; }

}  // namespace

// The drag's decision to begin needs the container; the recognizer holds its delegate weakly.
class PaneDragDelegate : public GestureRecognizerDelegate {
public:
    // The owner is held weakly, so the delegate never keeps the container alive.
    explicit PaneDragDelegate(std::weak_ptr<PaneDrawerController> owner) : owner_(std::move(owner)) {}
    bool gestureRecognizerShouldBegin(GestureRecognizer& g) override {
        auto owner = owner_.lock();
        auto pan = dynamic_cast<PanGestureRecognizer*>(&g);
        // Refuses to begin if the container is gone or the recognizer is not a pan.
        return owner && pan && owner->dragShouldBegin(*pan);
    }

private:
    std::weak_ptr<PaneDrawerController> owner_;
};

PaneDrawerController::PaneDrawerController() = default;

// Stops the repeating timer so the main loop stops firing for a container that no longer exists.
PaneDrawerController::~PaneDrawerController() {
    if (timer_) timer_->invalidate();
}

std::optional<std::size_t> PaneDrawerController::slot(PaneDirection direction) {
    switch (direction) {
        case PaneDirectionTop: return 0;
        case PaneDirectionLeft: return 1;
        case PaneDirectionBottom: return 2;
        case PaneDirectionRight: return 3;
        default: return std::nullopt;
    }
}

// ---- screens ---------------------------------------------------------------------------------

void PaneDrawerController::install(const std::shared_ptr<ViewController>& vc, const std::shared_ptr<View>& holder) {
    // A null screen or holder is skipped; holders are null until loadView, which installs any
    // screens set earlier.
    if (!vc || !holder) return;
    addChildViewController(vc);
    auto v = vc->view();
    // The screen's view fills its holder and resizes with it.
    v->setFrame(holder->bounds());
    v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    holder->addSubview(v);
}

void PaneDrawerController::setPaneViewController(std::shared_ptr<ViewController> pane) {
    // Setting the same pane again does nothing, so its view is not removed and re-added.
    if (pane == pane_) return;
    // Appearance callbacks are sent only while the container is on screen with its view loaded.
    const bool visible = isVisible() && isViewLoaded();
    auto old = pane_;
    // Order matters: the old pane begins disappearing, its view is removed, the transition ends,
    // and only then is it detached from this parent.
    if (old && visible) old->beginAppearanceTransition(false, false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (old && visible) old->endAppearanceTransition();
    if (old) old->removeFromParentViewController();
    pane_ = std::move(pane);
    // Before the view loads, the pane is only recorded; loadView installs it later.
    if (!isViewLoaded() || !pane_) return;
    install(pane_, paneHolder_);
    // The pane's own view takes input only while the pane rests closed; when open it is disabled
    // so touches fall to the tap that closes it.
    setPaneInteractive(state_ == PaneState::Closed && !isPaneMoving());
    if (visible) {
        pane_->beginAppearanceTransition(true, false);
        pane_->endAppearanceTransition();
    }
}

std::shared_ptr<ViewController> PaneDrawerController::drawerViewControllerForDirection(PaneDirection direction) const {
    auto i = slot(direction);
    return i ? sides_[*i].drawer : nullptr;
}

void PaneDrawerController::setDrawerViewController(std::shared_ptr<ViewController> drawer, PaneDirection direction) {
    auto i = slot(direction);
    // An unknown direction, or the same drawer again, changes nothing.
    if (!i || sides_[*i].drawer == drawer) return;
    // The pane does not stay open over a drawer that goes.
    if (direction_ == direction) {
        stopMotion();
        moveTo(direction, 0);
        cameToRest(false);
    }
    Side& side = sides_[*i];
    if (auto old = side.drawer) {
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        old->removeFromParentViewController();
    }
    side.drawer = std::move(drawer);
    // Unloaded, the drawer is only stored and installed by loadView.
    if (isViewLoaded()) install(side.drawer, side.holder);
}

unsigned PaneDrawerController::possibleDrawerDirection() const {
    unsigned set = 0;
    // Each direction is a bit, so the result is a mask of every side that has a drawer.
    for (PaneDirection d : {PaneDirectionTop, PaneDirectionLeft, PaneDirectionBottom, PaneDirectionRight})
        if (drawerViewControllerForDirection(d)) set |= d;
    return set;
}

std::shared_ptr<View> PaneDrawerController::drawerView(PaneDirection direction) const {
    auto i = slot(direction);
    return i ? sides_[*i].holder : nullptr;
}

double PaneDrawerController::reachForDirection(PaneDirection direction) const {
    auto i = slot(direction);
    return i ? sides_[*i].reach : 0;
}

void PaneDrawerController::setReach(double reach, unsigned directions) {
    // A negative reach is raised to 0; restyle treats a zero reach as fully closed.
    forEachSide(directions, [&](Side& side) { side.reach = std::max(0.0, reach); });
}

// ---- views -----------------------------------------------------------------------------------

void PaneDrawerController::loadView() {
    // The root starts at the device's screen size; every child follows it through its autoresizing
    // mask.
    auto size = Device::current()->screenSize();
    Rect full{0, 0, size.width, size.height};
    auto root = std::make_shared<ContainerView>("PaneDrawerView", full);
    // Drawer holders are added before the pane holder so they sit beneath it, and stay hidden
    // until showDrawer picks one.
    for (auto& side : sides_) {
        side.holder = std::make_shared<ContainerView>("PaneDrawerSideView", full);
        side.holder->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        side.holder->setHidden(true);
        root->addSubview(side.holder);
    }
    paneHolder_ = std::make_shared<ContainerView>("PaneView", full);
    paneHolder_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    paneHolder_->layer().setShadowColor(Color::black());
    paneHolder_->layer().setShadowOpacity(0.5);
    paneHolder_->layer().setShadowRadius(10);
    paneHolder_->layer().setShadowOffset({0, 0});
    root->addSubview(paneHolder_);
    setView(root);
    for (auto& side : sides_) install(side.drawer, side.holder);
    install(pane_, paneHolder_);

    // Recognizer and timer callbacks capture this weak pointer, so they never keep the container
    // alive.
    std::weak_ptr<PaneDrawerController> weak = self<PaneDrawerController>();
    pan_ = std::make_shared<PanGestureRecognizer>();
    auto dragDelegate = std::make_shared<PaneDragDelegate>(weak);
    pan_->setDelegate(dragDelegate);
    // The recognizer holds its delegate weakly; the container keeps it alive with the view.
    root->setAssociatedObject("PaneDragDelegate", dragDelegate);
    pan_->setShouldReceiveTouch([weak](GestureRecognizer&, const Touch& touch) {
        auto d = weak.lock();
        // The pan refuses touches during a motion that can't be interrupted (a bounce) and touches
        // that belong to a slider or switch.
        return d && (!d->motion_ || d->interruptible_) && !onSliderOrSwitch(touch);
    });
    pan_->addAction([weak](GestureRecognizer& g) {
        if (auto d = weak.lock()) d->dragged(static_cast<PanGestureRecognizer&>(g));
    });
    paneHolder_->addGestureRecognizer(pan_);

    tap_ = std::make_shared<TapGestureRecognizer>();
    tap_->setShouldReceiveTouch([weak](GestureRecognizer&, const Touch&) {
        auto d = weak.lock();
        // The tap takes touches only while the pane rests open and tap-to-close is on for its
        // current direction.
        return d && d->state_ == PaneState::Open && !d->isPaneMoving() &&
               d->paneTapToCloseEnabledForDirection(d->direction_);
    });
    tap_->addAction([weak](GestureRecognizer&) {
        if (auto d = weak.lock()) d->tapped();
    });
    paneHolder_->addGestureRecognizer(tap_);
    // Applies any position recorded before the view existed, since moveTo only records while
    // unloaded.
    moveTo(direction_, offset_);
}

void PaneDrawerController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // The pane's frame is derived from the root's bounds, so it is recomputed after every layout.
    moveTo(direction_, offset_);
}

std::vector<std::shared_ptr<ViewController>> PaneDrawerController::appearanceChildren() const {
    std::vector<std::shared_ptr<ViewController>> out;
    if (pane_) out.push_back(pane_);
    // Only the drawer currently shown counts as an appearance child; while closed there is none.
    if (auto drawer = drawerViewControllerForDirection(shownDrawer_)) out.push_back(drawer);
    return out;
}

StatusBarStyle PaneDrawerController::preferredStatusBarStyle() const {
    return pane_ ? pane_->preferredStatusBarStyle() : StatusBarStyle::Default;
}

void PaneDrawerController::showDrawer(PaneDirection direction) {
    if (direction == shownDrawer_) return;
    // Appearance callbacks are sent only while the container is visible; the holders are updated
    // in any case.
    const bool visible = isVisible();
    if (auto old = drawerViewControllerForDirection(shownDrawer_); old && visible) {
        old->beginAppearanceTransition(false, false);
        old->endAppearanceTransition();
    }
    shownDrawer_ = direction;
    // Only the chosen direction's holder shows; None hides them all.
    for (PaneDirection d : {PaneDirectionTop, PaneDirectionLeft, PaneDirectionBottom, PaneDirectionRight})
        if (auto holder = drawerView(d)) holder->setHidden(d != direction);
    if (auto now = drawerViewControllerForDirection(direction); now && visible) {
        now->beginAppearanceTransition(true, false);
        now->endAppearanceTransition();
    }
}

void PaneDrawerController::setPaneInteractive(bool interactive) {
    if (pane_ && pane_->isViewLoaded()) pane_->view()->setUserInteractionEnabled(interactive);
}

void PaneDrawerController::moveTo(PaneDirection direction, double offset) {
    // Direction and offset are recorded even while the view is unloaded, so loadView can place the
    // pane later.
    direction_ = direction;
    offset_ = offset;
    if (!isViewLoaded()) return;
    const Point travel = paneTravel(direction);
    const Rect bounds = view()->bounds();
    View::performWithoutAnimation([&] {
        // The frame's origin is the direction's travel scaled by the offset; with a travel of (1,
        // 0) and an offset of 134, the pane sits at x 134 with the root's full size.
        paneHolder_->setFrame({travel.x * offset, travel.y * offset, bounds.width(), bounds.height()});
    });
    restyle();
}

void PaneDrawerController::restyle() {
    View::performWithoutAnimation([&] {
        for (auto& side : sides_) {
            if (!side.holder) continue;
            // Every holder returns to identity and full alpha before styling, so switching
            // direction leaves no earlier effect behind.
            side.holder->layer().setTransform(Transform3D::identity());
            side.holder->setAlpha(1.0);
        }
        auto i = slot(direction_);
        if (!i || !sides_[*i].holder) return;
        const Side& side = sides_[*i];
        // Fraction still closed: 1 at offset 0 and 0 at full reach. With reach 267 and offset 200
        // it is 1 - 200/267, about 0.25; a zero reach gives 1.
        const double closed = side.reach > 0 ? 1.0 - offset_ / side.reach : 1.0;
        // Stylers apply in the order they were added, each on top of the last.
        for (const auto& styler : side.stylers) styler->style(*side.holder, direction_, closed, side.reach);
    });
}

// ---- motion ----------------------------------------------------------------------------------

void PaneDrawerController::setPaneState(PaneState state, PaneDirection direction, bool animated,
                                        std::function<void()> completion) {
    if (state == PaneState::Closed) {
        // Already closed: the completion runs at once.
        if (direction_ == PaneDirectionNone) {
            if (completion) completion();
            return;
        }
        if (animated) {
            // Falls from the current offset toward closed with no starting speed; drags may
            // interrupt it.
            startMotion(PaneMotion(offset_, 0, reachForDirection(direction_), false, gravityMagnitude_, elasticity_), true,
                        std::move(completion));
            return;
        }
        stopMotion();
        // Stored first, so the cameToRest below runs it.
        completion_ = std::move(completion);
        moveTo(direction_, 0);
        cameToRest(false);
        return;
    }
    // A direction without a drawer changes nothing, and the completion never runs.
    if (!drawerViewControllerForDirection(direction)) return;
    // Opening in a different direction than the current one snaps the pane to 0 on the old side
    // before switching.
    if (direction_ != PaneDirectionNone && direction_ != direction) {
        stopMotion();
        moveTo(direction_, 0);
    }
    // Loads the view so the holders exist before showDrawer un-hides one.
    view();
    showDrawer(direction);
    direction_ = direction;
    // The pane ignores input while it opens.
    setPaneInteractive(false);
    if (animated) {
        startMotion(PaneMotion(offset_, 0, reachForDirection(direction), true, gravityMagnitude_, elasticity_), true,
                    std::move(completion));
        return;
    }
    stopMotion();
    completion_ = std::move(completion);
    moveTo(direction, reachForDirection(direction));
    cameToRest(true);
}

void PaneDrawerController::bouncePaneOpenInDirection(PaneDirection direction, std::function<void()> completion) {
    // Only a closed pane at rest with a drawer on that side can bounce.
    if (state_ != PaneState::Closed || isPaneMoving() || !drawerViewControllerForDirection(direction)) return;
    view();
    showDrawer(direction);
    direction_ = direction;
    setPaneInteractive(false);
    // Starts at offset 0 with a speed of bounceMagnitude_ times 10 (600 points a second by
    // default), heading closed, so it rises and falls back; not interruptible, so drags are
    // refused.
    startMotion(PaneMotion(0, bounceMagnitude_ * kBounceSpeedUnit, reachForDirection(direction), false,
                           gravityMagnitude_, bounceElasticity_),
                false, std::move(completion));
}

void PaneDrawerController::startMotion(PaneMotion motion, bool interruptible, std::function<void()> completion) {
    // A new motion replaces any running one; lastTick_ is reset so the first step measures time
    // from now.
    motion_ = motion;
    interruptible_ = interruptible;
    completion_ = std::move(completion);
    lastTick_ = mainLoop().now();
    // A running timer is reused rather than doubled.
    if (timer_) return;
    std::weak_ptr<PaneDrawerController> weak = self<PaneDrawerController>();
    timer_ = mainLoop().scheduleTimer(kFrameInterval, true, [weak](Timer&) {
        if (auto d = weak.lock()) d->tick();
    });
}

void PaneDrawerController::stopMotion() {
    motion_.reset();
    // stopMotion leaves completion_ in place; callers either run it via cameToRest or clear it.
    interruptible_ = true;
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void PaneDrawerController::tick() {
    // A tick without a motion only stops the timer.
    if (!motion_) return stopMotion();
    const double now = mainLoop().now();
    // Steps by the real time since the last tick, so a late frame moves the pane further.
    motion_->step(now - lastTick_);
    lastTick_ = now;
    moveTo(direction_, motion_->position());
    // At rest, the pane settles on the side the motion was heading to.
    if (motion_->atRest()) cameToRest(motion_->towardsOpen());
}

void PaneDrawerController::cameToRest(bool open) {
    // Motion stops before state changes, so a completion may start a new motion.
    stopMotion();
    state_ = open ? PaneState::Open : PaneState::Closed;
    // Closing clears the direction and offset, hides every drawer and resets the styling.
    if (!open) {
        direction_ = PaneDirectionNone;
        offset_ = 0;
        showDrawer(PaneDirectionNone);
        restyle();
    }
    setPaneInteractive(!open);
    // The completion is taken out before it runs, so one that starts another move with its own
    // completion is not overwritten.
    if (auto done = std::exchange(completion_, nullptr)) done();
}

// ---- gestures --------------------------------------------------------------------------------

double PaneDrawerController::along(PaneDirection direction, Point vector) const {
    // The component of vector along the direction's travel; with a travel of (1, 0), a translation
    // of (50, 20) gives 50.
    const Point travel = paneTravel(direction);
    return vector.x * travel.x + vector.y * travel.y;
}

bool PaneDrawerController::dragShouldBegin(const PanGestureRecognizer& pan) const {
    // A bounce can't be dragged.
    if (motion_ && !interruptible_) return false;
    const Point t = pan.translationInView(nullptr);
    const PaneDirection wanted = directionOfDrag(t);
    // From rest closed, the side the drag asks for must have a drawer and allow drag reveal.
    if (direction_ == PaneDirectionNone)
        return (possibleDrawerDirection() & wanted) && paneDragRevealEnabledForDirection(wanted);
    // An open (or moving) pane is dragged along its own direction's axis only.
    return horizontal(wanted) == horizontal(direction_) && paneDragRevealEnabledForDirection(direction_);
}

void PaneDrawerController::dragged(PanGestureRecognizer& pan) {
    const Point t = pan.translationInView(nullptr);
    switch (pan.state()) {
        case GestureRecognizer::State::Began: {
            // A drag stops any running motion and drops its completion, so an interrupted
            // setPaneState never calls back.
            stopMotion();
            completion_ = nullptr;
            // A closed pane takes its direction from the drag's first translation.
            if (direction_ == PaneDirectionNone) {
                direction_ = directionOfDrag(t);
                showDrawer(direction_);
            }
            dragging_ = true;
            // The drag moves the pane relative to where it stood when grabbed.
            dragStart_ = offset_;
            dragVelocity_ = 0;
            setPaneInteractive(false);
            // Falls through so the first translation is applied at once.
            [[fallthrough]];
        }
        case GestureRecognizer::State::Changed: {
            const double reach = reachForDirection(direction_);
            // Velocity is read only on Changed; the Began pass keeps it at 0.
            if (pan.state() == GestureRecognizer::State::Changed) dragVelocity_ = along(direction_, pan.velocityInView(nullptr));
            lastDragMove_ = mainLoop().now();
            // Clamped to [0, reach]; from an open pane at 267, a drag of -100 along the direction
            // puts it at 167.
            moveTo(direction_, std::clamp(dragStart_ + along(direction_, t), 0.0, reach));
            break;
        }
        case GestureRecognizer::State::Ended:
        case GestureRecognizer::State::Cancelled: {
            // An end or cancel without a begun drag is ignored.
            if (!dragging_) return;
            dragging_ = false;
            const double reach = reachForDirection(direction_);
            moveTo(direction_, std::clamp(dragStart_ + along(direction_, t), 0.0, reach));
            // A finger held still at least 0.1 s before release throws nothing, leaving position
            // to decide.
            if (mainLoop().now() - lastDragMove_ >= kStillBeforeRelease) dragVelocity_ = 0;
            // A fast release goes the way it moved (350 opens, -350 closes); a slow one opens past
            // half reach, so offset 150 with reach 267 opens.
            const bool open = std::abs(dragVelocity_) > kFlingSpeed ? dragVelocity_ > 0 : offset_ > reach / 2;
            // Drag releases carry no completion.
            startMotion(PaneMotion(offset_, dragVelocity_, reach, open, gravityMagnitude_, elasticity_), true, {});
            break;
        }
        default: break;
    }
}

void PaneDrawerController::tapped() {
    // Rechecks the tap filter's conditions, as the state may change between touch and action.
    if (state_ == PaneState::Open && !isPaneMoving() && paneTapToCloseEnabledForDirection(direction_))
        setPaneState(PaneState::Closed, true);
}

// ---- per-direction settings ------------------------------------------------------------------

void PaneDrawerController::addStylersForDirection(const std::vector<std::shared_ptr<PaneStyler>>& stylers,
                                                  unsigned directions) {
    forEachSide(directions, [&](Side& side) {
        for (const auto& s : stylers)
            if (s && std::find(side.stylers.begin(), side.stylers.end(), s) == side.stylers.end())
                side.stylers.push_back(s);
    });
    // Restyles at once so the change shows without waiting for a move.
    restyle();
}

void PaneDrawerController::removeStylersForDirection(const std::vector<std::shared_ptr<PaneStyler>>& stylers,
                                                     unsigned directions) {
    forEachSide(directions, [&](Side& side) {
        // Removes every matching entry from each chosen side.
        for (const auto& s : stylers) std::erase(side.stylers, s);
    });
    restyle();
}

std::vector<std::shared_ptr<PaneStyler>> PaneDrawerController::stylersForDirection(PaneDirection direction) const {
    auto i = slot(direction);
    // Returns a copy; an unknown direction gives an empty list.
    return i ? sides_[*i].stylers : std::vector<std::shared_ptr<PaneStyler>>{};
}

bool PaneDrawerController::paneDragRevealEnabledForDirection(PaneDirection direction) const {
    auto i = slot(direction);
    // None, or any other unknown direction, reports false.
    return i && sides_[*i].dragReveal;
}

void PaneDrawerController::setPaneDragRevealEnabled(bool enabled, unsigned directions) {
    forEachSide(directions, [&](Side& side) { side.dragReveal = enabled; });
}

bool PaneDrawerController::paneTapToCloseEnabledForDirection(PaneDirection direction) const {
    auto i = slot(direction);
    return i && sides_[*i].tapToClose;
}

void PaneDrawerController::setPaneTapToCloseEnabled(bool enabled, unsigned directions) {
    forEachSide(directions, [&](Side& side) { side.tapToClose = enabled; });
}

}  // namespace platform
