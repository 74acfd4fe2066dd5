#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ContainerView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace platform {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationControllerWillShowViewController(const std::shared_ptr<NavigationController>&,
                                                           const std::shared_ptr<ViewController>&, bool) {}
    virtual void navigationControllerDidShowViewController(const std::shared_ptr<NavigationController>&,
                                                          const std::shared_ptr<ViewController>&, bool) {}
};

// A stack of screens with a bar on top (the phone's UINavigationController). Its view tree is the
// phone's: "UILayoutContainerView" > "UINavigationTransitionView" > "UIViewControllerWrapperView" >
// the top screen's view, with the bar above them. Appearance while it is on screen: push and pop
// call "will disappear" on the leaving screen and "will appear" on the arriving one at once, then
// "did disappear" and "did appear" when the transition ends (0.35 s on the clock when animated).
// A push or pop during a running transition first completes that transition.
class NavigationController : public ViewController {
public:
    NavigationController();
    // The root joins as a child when the controller's view loads; withRoot() makes it one at once
    // (so root->navigationController() answers from the start).
    explicit NavigationController(const std::shared_ptr<ViewController>& root);
    static std::shared_ptr<NavigationController> withRoot(const std::shared_ptr<ViewController>& root);
    std::string className() const override { return "UINavigationController"; }

    void pushViewController(const std::shared_ptr<ViewController>& screen, bool animated);
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& screen,
                                                                     bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> screens, bool animated);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The top screen, or what is presented over it (descending into a presented navigation
    // controller to its own visible screen).
    std::shared_ptr<ViewController> visibleViewController() const;

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false) {
        (void)animated;
        toolbarHidden_ = hidden;
    }
    std::weak_ptr<NavigationControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }
    bool isTransitioning() const { return running_; }

    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;
    StatusBarStyle preferredStatusBarStyle() const override;

private:
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                    bool animated, std::vector<std::shared_ptr<ViewController>> leaving);
    void completeTransition();
    void showInWrapper(const std::shared_ptr<ViewController>& screen);
    void updateBar();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<ContainerView> transitionView_;
    std::shared_ptr<ContainerView> wrapperView_;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    // The running transition.
    RunLoop::TaskId pending_ = 0;
    bool running_ = false;
    std::shared_ptr<ViewController> from_, to_;
    std::vector<std::shared_ptr<ViewController>> leaving_;
    bool animated_ = false;
};

}  // namespace platform
