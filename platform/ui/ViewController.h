#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace platform {

class NavigationController;
class Storyboard;
class StoryboardSegue;

enum class StatusBarStyle { Default = 0, LightContent = 1 };
enum InterfaceOrientationMask : unsigned {
    InterfaceOrientationMaskPortrait = 1u << 1,
    InterfaceOrientationMaskLandscapeLeft = 1u << 4,
    InterfaceOrientationMaskLandscapeRight = 1u << 3,
    InterfaceOrientationMaskPortraitUpsideDown = 1u << 2,
    InterfaceOrientationMaskAll = 0x1Eu,
    InterfaceOrientationMaskAllButUpsideDown = 0x1Au,
};
enum RectEdge : unsigned { RectEdgeNone = 0, RectEdgeTop = 1, RectEdgeLeft = 2, RectEdgeBottom = 4, RectEdgeRight = 8,
                           RectEdgeAll = 15 };
enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, CurrentContext, Custom, OverFullScreen,
                                    OverCurrentContext };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };

// Thrown where the phone raises for a programming error the app would crash on (an unknown
// storyboard scene, segue or key).
class UIKitError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A screen (the phone's UIViewController). Its view is made on first access (loadView, then
// viewDidLoad, once). Appearance calls follow the platform: "will" when a push, pop, present or
// dismiss starts, "did" when it ends (at once without animation, after the transition's duration
// on the run loop's clock with it); containers pass them on to the screens they show.
class ViewController : public Responder {
public:
    enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };

    ViewController();
    ~ViewController() override;
    virtual std::string className() const { return "UIViewController"; }

    // ---- the view
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // ---- title and navigation
    const std::string& title() const { return title_; }
    // Also the navigation item's title, as on the phone.
    void setTitle(std::string title);
    NavigationItem& navigationItem() { return navigationItem_; }
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(ViewController* parent) { (void)parent; }

    // ---- modal presentation (full screen, from the root of this screen's container chain)
    void presentViewController(const std::shared_ptr<ViewController>& screen, bool animated,
                               std::function<void()> completion = {});
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    // What this screen or one of its containers presents / was presented by.
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingTo_; }
    bool isMovingFromParentViewController() const { return movingFrom_; }
    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { modalPresentationStyle_ = s; }
    ModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle s) { modalTransitionStyle_ = s; }

    // ---- storyboard
    std::shared_ptr<Storyboard> storyboard() const { return storyboard_; }
    const std::string& storyboardIdentifier() const { return sceneIdentifier_; }
    // Runs a segue of this screen's scene: makes the destination, calls prepareForSegue, then
    // pushes or presents it. An unknown identifier throws UIKitError.
    void performSegueWithIdentifier(const std::string& identifier, const std::any& sender);
    virtual bool shouldPerformSegueWithIdentifier(const std::string& identifier, const std::any& sender) {
        (void)identifier;
        (void)sender;
        return true;
    }
    virtual void prepareForSegue(StoryboardSegue& segue, const std::any& sender) {
        (void)segue;
        (void)sender;
    }

    // ---- key-value setting (the phone's setValue:forKey:) for the keys a screen registers
    void setValueForKey(const Json& value, const std::string& key);
    Json valueForKey(const std::string& key) const;
    bool respondsToKey(const std::string& key) const { return keys_.count(key) > 0; }

    // ---- looks
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMaskPortrait; }
    virtual bool shouldAutorotate() const { return true; }
    unsigned edgesForExtendedLayout() const { return edges_; }
    void setEdgesForExtendedLayout(unsigned edges) { edges_ = edges; }
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool a) { adjustsInsets_ = a; }
    bool extendedLayoutIncludesOpaqueBars() const { return includesOpaque_; }
    void setExtendedLayoutIncludesOpaqueBars(bool i) { includesOpaque_ = i; }
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool h) { hidesBottomBar_ = h; }

    // ---- appearance, as containers drive it
    AppearState appearState() const { return appearState_; }
    bool isVisible() const { return appearState_ == AppearState::Appeared || appearState_ == AppearState::Appearing; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // The child screens that appear and disappear with this one (a container's shown children).
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const { return {}; }

    std::shared_ptr<Responder> nextResponder() const override;

protected:
    // A key for setValueForKey/valueForKey; unknown keys throw as on the phone.
    void registerKey(const std::string& key, std::function<void(const Json&)> setter,
                     std::function<Json()> getter = {});
    // The root of this screen's container chain (itself when it has no parent).
    std::shared_ptr<ViewController> rootAncestor();

private:
    friend class Storyboard;
    friend class NavigationController;
    void finishPresentation(const std::shared_ptr<ViewController>& presented, bool animated,
                            std::function<void()> completion);
    void finishDismissal(const std::shared_ptr<ViewController>& presented, bool animated,
                         std::function<void()> completion);

    std::shared_ptr<View> view_;
    bool loadingView_ = false;
    std::string title_;
    NavigationItem navigationItem_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingTo_ = false;
    bool movingFrom_ = false;
    ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle modalTransitionStyle_ = ModalTransitionStyle::CoverVertical;
    std::shared_ptr<Storyboard> storyboard_;
    std::string sceneIdentifier_;
    struct Key {
        std::function<void(const Json&)> set;
        std::function<Json()> get;
    };
    std::map<std::string, Key> keys_;
    unsigned edges_ = RectEdgeAll;
    bool adjustsInsets_ = true;
    bool includesOpaque_ = false;
    bool hidesBottomBar_ = false;
    AppearState appearState_ = AppearState::Disappeared;
    bool appearAnimated_ = false;
};

// How long the platform's transitions take on the clock.
inline constexpr double kNavigationTransitionDuration = 0.35;
inline constexpr double kModalTransitionDuration = 0.4;

}  // namespace platform
