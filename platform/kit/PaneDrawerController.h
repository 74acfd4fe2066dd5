#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/PaneMotion.h"
#include "platform/kit/PaneStyler.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace platform {

enum class PaneState { Closed, Open };

// The second side-drawer container: a pane screen over up to four drawer screens, one per side
// (top, left, bottom, right). The pane slides away in one direction to uncover that side's
// drawer; it moves under simple dynamics on the run loop's clock: gravity (magnitude, and the
// elasticity of the ends) settles it open or closed, and a bounce throws it open for a moment
// with a push of its own magnitude and elasticity. Visual effects (stylers) are registered per
// direction and style the uncovered drawer as the pane moves. Per direction, dragging the pane
// can reveal the drawer and a tap on the open pane can close it; a drag that starts on a slider
// or a switch stays with that control.
//
//   auto drawer = std::make_shared<PaneDrawerController>();
//   drawer->setDrawerViewController(menu, PaneDirectionLeft);
//   drawer->setPaneViewController(navigation);
//   drawer->addStylersForDirection({PaneStyler::make(PaneStyler::Kind::Parallax)}, PaneDirectionLeft);
//   drawer->bouncePaneOpenInDirection(PaneDirectionLeft);
class PaneDrawerController : public ViewController {
public:
    static constexpr double kDefaultReach = 267;
    static constexpr double kDefaultGravityMagnitude = 2.0;
    static constexpr double kDefaultElasticity = 0.0;
    static constexpr double kDefaultBounceMagnitude = 60.0;
    static constexpr double kDefaultBounceElasticity = 0.5;
    // The pane's speed (points a second) for a bounce magnitude of 1.
    static constexpr double kBounceSpeedUnit = 10;
    // A drag let go faster than this (points a second) goes the way it was moving.
    static constexpr double kFlingSpeed = 200;
    // A finger held still this long (seconds) before it lets go throws nothing.
    static constexpr double kStillBeforeRelease = 0.1;
    static constexpr double kFrameInterval = 1.0 / 60;

    PaneDrawerController();
    ~PaneDrawerController() override;
    std::string className() const override { return "PaneDrawerController"; }

    // ---- the screens
    std::shared_ptr<ViewController> paneViewController() const { return pane_; }
    void setPaneViewController(std::shared_ptr<ViewController> pane);
    std::shared_ptr<ViewController> drawerViewControllerForDirection(PaneDirection direction) const;
    // None removes that side's drawer.
    void setDrawerViewController(std::shared_ptr<ViewController> drawer, PaneDirection direction);
    // The directions that have a drawer.
    unsigned possibleDrawerDirection() const;

    // ---- where the pane is
    PaneState paneState() const { return state_; }
    // The direction the pane is open or moving in; none while it rests closed.
    PaneDirection currentDrawerDirection() const { return direction_; }
    // How far the pane stands from closed, along the current direction.
    double paneOffset() const { return offset_; }
    bool isPaneMoving() const { return motion_.has_value() || dragging_; }
    double reachForDirection(PaneDirection direction) const;
    void setReach(double reach, unsigned directions);

    // Opens (in `direction`) or closes the pane; animated, it falls there under gravity. A
    // direction without a drawer changes nothing. The completion runs once the pane rests.
    void setPaneState(PaneState state, PaneDirection direction, bool animated, std::function<void()> completion = {});
    void setPaneState(PaneState state, bool animated, std::function<void()> completion = {}) {
        setPaneState(state, direction_, animated, std::move(completion));
    }
    // Throws the closed pane open in `direction` and lets it fall back closed; neither drags nor
    // taps interrupt it. Nothing happens while the pane is open or moving.
    void bouncePaneOpenInDirection(PaneDirection direction, std::function<void()> completion = {});

    // ---- dynamics
    double gravityMagnitude() const { return gravityMagnitude_; }
    void setGravityMagnitude(double m) { gravityMagnitude_ = m; }
    double elasticity() const { return elasticity_; }
    void setElasticity(double e) { elasticity_ = e; }
    double bounceMagnitude() const { return bounceMagnitude_; }
    void setBounceMagnitude(double m) { bounceMagnitude_ = m; }
    double bounceElasticity() const { return bounceElasticity_; }
    void setBounceElasticity(double e) { bounceElasticity_ = e; }

    // ---- visual effects, per direction (each bit of `directions`), in the order added
    void addStylersForDirection(const std::vector<std::shared_ptr<PaneStyler>>& stylers, unsigned directions);
    void removeStylersForDirection(const std::vector<std::shared_ptr<PaneStyler>>& stylers, unsigned directions);
    std::vector<std::shared_ptr<PaneStyler>> stylersForDirection(PaneDirection direction) const;

    // ---- gestures, per direction (each bit of `directions`); both are on for every side at first
    bool paneDragRevealEnabledForDirection(PaneDirection direction) const;
    void setPaneDragRevealEnabled(bool enabled, unsigned directions);
    bool paneTapToCloseEnabledForDirection(PaneDirection direction) const;
    void setPaneTapToCloseEnabled(bool enabled, unsigned directions);

    // ---- views
    // The view that carries the pane screen's view; it moves, and casts a shadow on the drawer.
    std::shared_ptr<View> paneView() const { return paneHolder_; }
    std::shared_ptr<View> drawerView(PaneDirection direction) const;
    std::shared_ptr<PanGestureRecognizer> panePanGesture() const { return pan_; }
    std::shared_ptr<TapGestureRecognizer> paneTapGesture() const { return tap_; }

    void loadView() override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;
    StatusBarStyle preferredStatusBarStyle() const override;

private:
    friend class PaneDragDelegate;
    static std::optional<std::size_t> slot(PaneDirection direction);
    void install(const std::shared_ptr<ViewController>& vc, const std::shared_ptr<View>& holder);
    void startMotion(PaneMotion motion, bool interruptible, std::function<void()> completion);
    void stopMotion();
    void tick();
    void moveTo(PaneDirection direction, double offset);
    void cameToRest(bool open);
    void restyle();
    void showDrawer(PaneDirection direction);
    void setPaneInteractive(bool interactive);
    bool dragShouldBegin(const PanGestureRecognizer& pan) const;
    void dragged(PanGestureRecognizer& pan);
    void tapped();
    double along(PaneDirection direction, Point vector) const;

    struct Side {
        std::shared_ptr<ViewController> drawer;
        std::shared_ptr<ContainerView> holder;
        std::vector<std::shared_ptr<PaneStyler>> stylers;
        double reach = kDefaultReach;
        bool dragReveal = true;
        bool tapToClose = true;
    };
    // Side i is the direction of bit i.
    std::array<Side, 4> sides_;
    template <class F>
    void forEachSide(unsigned directions, F&& f) {
        for (std::size_t i = 0; i < sides_.size(); ++i)
            if (directions & (1u << i)) f(sides_[i]);
    }
    std::shared_ptr<ViewController> pane_;
    std::shared_ptr<ContainerView> paneHolder_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<TapGestureRecognizer> tap_;

    PaneState state_ = PaneState::Closed;
    PaneDirection direction_ = PaneDirectionNone;
    PaneDirection shownDrawer_ = PaneDirectionNone;
    double offset_ = 0;
    double gravityMagnitude_ = kDefaultGravityMagnitude;
    double elasticity_ = kDefaultElasticity;
    double bounceMagnitude_ = kDefaultBounceMagnitude;
    double bounceElasticity_ = kDefaultBounceElasticity;

    std::optional<PaneMotion> motion_;
    bool interruptible_ = true;
    std::function<void()> completion_;
    std::shared_ptr<Timer> timer_;
    double lastTick_ = 0;
    bool dragging_ = false;
    double dragStart_ = 0;
    double dragVelocity_ = 0;
    double lastDragMove_ = 0;
};

}  // namespace platform
