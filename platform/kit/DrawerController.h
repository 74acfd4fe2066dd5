#pragma once
#include <functional>
#include <memory>

#include "platform/ui/ContainerView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace platform {

enum class DrawerSide { None = 0, Left = 1, Right = 2 };

enum DrawerOpenGestureMode : unsigned {
    OpenDrawerGestureModeNone = 0,
    OpenDrawerGestureModePanningNavigationBar = 1u << 1,
    OpenDrawerGestureModePanningCenterView = 1u << 2,
    OpenDrawerGestureModeBezelPanningCenterView = 1u << 3,
};
enum DrawerCloseGestureMode : unsigned {
    CloseDrawerGestureModeNone = 0,
    CloseDrawerGestureModePanningNavigationBar = 1u << 1,
    CloseDrawerGestureModePanningCenterView = 1u << 2,
    CloseDrawerGestureModeBezelPanningCenterView = 1u << 3,
    CloseDrawerGestureModeTapNavigationBar = 1u << 4,
    CloseDrawerGestureModeTapCenterView = 1u << 5,
    CloseDrawerGestureModePanningDrawerView = 1u << 6,
};

class DrawerController;
// Called on every drawer movement with the fraction of the drawer that shows (0 closed, 1 open).
using DrawerVisualStateBlock = std::function<void(DrawerController&, DrawerSide, double percentVisible)>;
// Which touches the closing tap takes; none given: touches on the centre while a drawer is open.
using DrawerTouchFilter = std::function<bool(DrawerController&, GestureRecognizer&, const Touch&)>;

// The side-drawer container: a centre screen that slides aside to show a left (or right) drawer
// screen beneath it. It opens and closes in code (animated on the clock at 840 points a second);
// its one gesture is a tap on its view that closes an open drawer, and which touches that tap takes
// is decided by the touch filter. The gesture masks are kept for the app to read; no pan exists.
// The open drawer's screen appears and disappears with the container.
class DrawerController : public ViewController {
public:
    static constexpr double kDefaultMaximumDrawerWidth = 280;
    static constexpr double kAnimationVelocity = 840;

    DrawerController(std::shared_ptr<ViewController> center, std::shared_ptr<ViewController> left,
                     std::shared_ptr<ViewController> right = nullptr);
    std::string className() const override { return "DrawerController"; }

    std::shared_ptr<ViewController> centerViewController() const { return center_; }
    void setCenterViewController(std::shared_ptr<ViewController> center);
    std::shared_ptr<ViewController> leftDrawerViewController() const { return left_; }
    std::shared_ptr<ViewController> rightDrawerViewController() const { return right_; }
    std::shared_ptr<ViewController> drawerViewControllerForSide(DrawerSide side) const;

    DrawerSide openSide() const { return openSide_; }
    void openDrawerSide(DrawerSide side, bool animated, std::function<void(bool)> completion = {});
    void closeDrawerAnimated(bool animated, std::function<void(bool)> completion = {});
    void toggleDrawerSide(DrawerSide side, bool animated, std::function<void(bool)> completion = {});

    double maximumLeftDrawerWidth() const { return maxLeft_; }
    void setMaximumLeftDrawerWidth(double w) { maxLeft_ = w; }
    double maximumRightDrawerWidth() const { return maxRight_; }
    void setMaximumRightDrawerWidth(double w) { maxRight_ = w; }
    double maximumDrawerWidthForSide(DrawerSide side) const {
        return side == DrawerSide::Right ? maxRight_ : maxLeft_;
    }
    unsigned openDrawerGestureModeMask() const { return openMask_; }
    void setOpenDrawerGestureModeMask(unsigned m) { openMask_ = m; }
    unsigned closeDrawerGestureModeMask() const { return closeMask_; }
    void setCloseDrawerGestureModeMask(unsigned m) { closeMask_ = m; }
    bool shouldStretchDrawer() const { return stretch_; }
    void setShouldStretchDrawer(bool s) { stretch_ = s; }
    bool showsShadow() const { return showsShadow_; }
    void setShowsShadow(bool s) { showsShadow_ = s; }

    void setDrawerVisualStateBlock(DrawerVisualStateBlock block) { visualState_ = std::move(block); }
    void setGestureShouldReceiveTouch(DrawerTouchFilter filter) { touchFilter_ = std::move(filter); }
    std::shared_ptr<TapGestureRecognizer> closeTapGesture() const { return tap_; }
    // The view that holds the centre screen's view (it slides) and those that hold the drawers'.
    std::shared_ptr<View> centerContainerView() const { return centerContainer_; }
    std::shared_ptr<View> drawerContainerView(DrawerSide side) const;

    // ---- built-in effects: the drawer's view moves, scales or swings as it shows
    static DrawerVisualStateBlock slideVisualStateBlock();
    static DrawerVisualStateBlock slideAndScaleVisualStateBlock();
    static DrawerVisualStateBlock swingingDoorVisualStateBlock();
    static DrawerVisualStateBlock parallaxVisualStateBlock(double parallaxFactor);

    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;
    StatusBarStyle preferredStatusBarStyle() const override;

private:
    void install(const std::shared_ptr<ViewController>& vc, const std::shared_ptr<View>& holder);
    void updateVisualState(DrawerSide side, double percent);
    void resetDrawerView(DrawerSide side);
    double durationFor(double distance) const;
    bool defaultTouchFilter(const Touch& touch) const;

    std::shared_ptr<ViewController> center_, left_, right_;
    std::shared_ptr<ContainerView> centerContainer_, leftContainer_, rightContainer_;
    std::shared_ptr<TapGestureRecognizer> tap_;
    DrawerSide openSide_ = DrawerSide::None;
    DrawerSide moving_ = DrawerSide::None;
    double maxLeft_ = kDefaultMaximumDrawerWidth;
    double maxRight_ = kDefaultMaximumDrawerWidth;
    unsigned openMask_ = 0;
    unsigned closeMask_ = 0;
    bool stretch_ = true;
    bool showsShadow_ = true;
    DrawerVisualStateBlock visualState_;
    DrawerTouchFilter touchFilter_;
};

}  // namespace platform
