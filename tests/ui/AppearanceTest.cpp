/*
 * Checks the order of view controller life-cycle calls against a journal that each Journaled
 * screen writes. take() empties the journal, so each check sees only the calls made since the last
 * one. The cases are a window root, push and pop, pop to root, a push during a transition, modal
 * present and dismiss, an ignored second presentation, the container view chain, and storyboard
 * scenes with segues and key setting. Will-calls come at once. Did-calls come once
 * kNavigationTransitionDuration or kModalTransitionDuration has passed, or at once when there is
 * no animation.
 */
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

using namespace platform;
using testing_support::TestProcess;
using testing_support::UIDriver;

namespace {

// A screen that writes its life-cycle calls into a shared journal.
class Journaled : public ViewController {
public:
    // The journal is held by reference, so it must outlive the screen; the fixture's journal does.
    Journaled(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
    void viewDidLoad() override { journal_.push_back(name_ + ".didLoad"); }
    void viewWillAppear(bool) override { journal_.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { journal_.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { journal_.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { journal_.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

struct AppearanceTest : ::testing::Test {
    TestProcess process;
    UIDriver ui{process};
    std::vector<std::string> journal;
    std::shared_ptr<Window> window = std::make_shared<Window>();

    std::shared_ptr<Journaled> screen(const std::string& name) { return std::make_shared<Journaled>(name, journal); }
    // Returns the calls logged so far and leaves the journal empty.
    std::vector<std::string> take() { return std::exchange(journal, {}); }
};

using Lines = std::vector<std::string>;

TEST_F(AppearanceTest, RootAppearsWhenTheWindowShows) {
    auto a = screen("A");
    auto nav = NavigationController::withRoot(a);
    window->setRootViewController(nav);
    // Setting the root loads its view, but the appearance calls wait until the window is made key
    // and visible.
    EXPECT_EQ(take(), (Lines{"A.didLoad"}));
    window->makeKeyAndVisible();
    EXPECT_EQ(take(), (Lines{"A.willAppear", "A.didAppear"}));
    EXPECT_EQ(ui.visibleScreen(), a);
}

TEST_F(AppearanceTest, PushAndPopCallWillAtOnceAndDidWhenTheTransitionEnds) {
    auto a = screen("A");
    auto nav = NavigationController::withRoot(a);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    take();

    auto b = screen("B");
    nav->pushViewController(b, true);
    // On push B loads first, then A is told it will disappear, then B that it will appear.
    EXPECT_EQ(take(), (Lines{"B.didLoad", "A.willDisappear", "B.willAppear"}));
    ui.advance(kNavigationTransitionDuration - 0.01);
    EXPECT_TRUE(take().empty());
    ui.advance(0.01);
    EXPECT_EQ(take(), (Lines{"A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(b->navigationController(), nav);

    EXPECT_EQ(nav->popViewControllerAnimated(true), b);
    EXPECT_EQ(take(), (Lines{"B.willDisappear", "A.willAppear"}));
    ui.advance(kNavigationTransitionDuration);
    EXPECT_EQ(take(), (Lines{"B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(b->parentViewController(), nullptr);

    // B is already loaded, so an unanimated push gives only the four appearance calls, all at
    // once.
    nav->pushViewController(b, false);
    EXPECT_EQ(take(), (Lines{"A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
}

TEST_F(AppearanceTest, PopToRootTellsOnlyTheTopAndTheRoot) {
    auto a = screen("A"), b = screen("B"), c = screen("C");
    auto nav = NavigationController::withRoot(a);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    take();
    // Popping to root returns both popped screens, but only the top screen C and the root A get
    // calls; B in between gets none.
    auto popped = nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped.size(), 2u);
    EXPECT_EQ(take(), (Lines{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(AppearanceTest, APushDuringATransitionFirstCompletesIt) {
    auto a = screen("A"), b = screen("B"), c = screen("C");
    auto nav = NavigationController::withRoot(a);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    take();
    nav->pushViewController(b, true);
    // The second push first finishes B's running transition (A.didDisappear, B.didAppear) and only
    // then starts C's.
    nav->pushViewController(c, true);
    EXPECT_EQ(take(), (Lines{"B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear",
                             "C.didLoad", "B.willDisappear", "C.willAppear"}));
    ui.advance(1);
    EXPECT_EQ(take(), (Lines{"B.didDisappear", "C.didAppear"}));
}

TEST_F(AppearanceTest, PresentAndDismissFollowThePlatformOrder) {
    auto a = screen("A");
    auto nav = NavigationController::withRoot(a);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    take();

    // A screen presented inside its own navigation controller, as the menu does.
    auto m = screen("M");
    auto modal = NavigationController::withRoot(m);
    bool presented = false;
    a->presentViewController(modal, true, [&] { presented = true; });
    EXPECT_EQ(take(), (Lines{"M.didLoad", "A.willDisappear", "M.willAppear"}));
    // The presenting controller is nav, the container, not a, while a still reports modal as
    // presented. visibleScreen descends into what is presented and lands on m.
    EXPECT_EQ(modal->presentingViewController(), nav);
    EXPECT_EQ(a->presentedViewController(), modal);
    EXPECT_EQ(ui.visibleScreen(), m);
    EXPECT_EQ(nav->visibleViewController(), m);
    ui.advance(kModalTransitionDuration);
    // Modal order differs from push: the presented screen's didAppear comes before the presenter's
    // didDisappear, and on dismissal A.didAppear comes before M.didDisappear.
    EXPECT_EQ(take(), (Lines{"M.didAppear", "A.didDisappear"}));
    EXPECT_TRUE(presented);

    bool dismissed = false;
    m->dismissViewControllerAnimated(true, [&] { dismissed = true; });
    EXPECT_EQ(take(), (Lines{"M.willDisappear", "A.willAppear"}));
    ui.advance(kModalTransitionDuration);
    EXPECT_EQ(take(), (Lines{"A.didAppear", "M.didDisappear"}));
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(ui.visibleScreen(), a);
    // Once dismissed, the modal's view is taken out of the view tree.
    EXPECT_EQ(modal->view()->superview(), nullptr);

    auto n = screen("N");
    a->presentViewController(n, false);
    // Calling dismiss on the presenter works as well; with no animation all nine calls arrive at
    // once.
    a->dismissViewControllerAnimated(false);
    EXPECT_EQ(take(), (Lines{"N.didLoad", "A.willDisappear", "N.willAppear", "N.didAppear", "A.didDisappear",
                             "N.willDisappear", "A.willAppear", "A.didAppear", "N.didDisappear"}));
}

TEST_F(AppearanceTest, ASecondPresentationWhilePresentingIsIgnored) {
    auto a = screen("A");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    auto first = screen("first"), second = screen("second");
    a->presentViewController(first, false);
    // A presentation while one is showing is ignored, so second never loads its view.
    a->presentViewController(second, false);
    EXPECT_EQ(a->presentedViewController(), first);
    EXPECT_FALSE(second->isViewLoaded());
}

TEST_F(AppearanceTest, NavigationViewTreeHasThePhoneDepth) {
    auto a = screen("A");
    auto nav = NavigationController::withRoot(a);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    auto v = a->view();
    std::vector<std::string> chain;
    // Walks the superviews from the root screen's view up to the window, collecting each class
    // name.
    for (auto p = v->superview(); p; p = p->superview()) chain.push_back(p->className());
    EXPECT_EQ(chain, (Lines{"UIViewControllerWrapperView", "UINavigationTransitionView", "UILayoutContainerView",
                            "UIWindow"}));
}

// ---- storyboards ----------------------------------------------------------------------------

class SegueSource : public Journaled {
public:
    using Journaled::Journaled;
    std::string preparedWith;
    // Acts only for the goDetail segue. The std::any_cast of the sender throws std::bad_any_cast
    // unless the sender holds a std::string.
    void prepareForSegue(StoryboardSegue& segue, const std::any& sender) override {
        if (segue.identifier() == "goDetail") {
            segue.destinationViewController()->setValueForKey("42", "order_id");
            preparedWith = std::any_cast<std::string>(sender);
        }
    }
};

class Detail : public ViewController {
public:
    Detail() {
        // Registers the setter for the key "order_id"; setting any key not registered throws
        // UIKitError, as the last check shows.
        registerKey("order_id", [this](const Json& v) { orderId = stringValue(v); });
    }
    std::string orderId;
};

TEST_F(AppearanceTest, StoryboardScenesSeguesAndKeys) {
    // Registers the board under this name, so storyboardWithName can find it later.
    auto board = Storyboard::define("AppearanceTestBoard");
    board->registerScene("Source", [this] { return std::make_shared<SegueSource>("S", journal); });
    board->registerScene("Detail", [] { return std::make_shared<Detail>(); });
    board->registerSegue("Source", "goDetail", "Detail", SegueKind::Push, false);

    auto source = std::static_pointer_cast<SegueSource>(
        Storyboard::storyboardWithName("AppearanceTestBoard")->instantiateViewControllerWithIdentifier("Source"));
    auto nav = NavigationController::withRoot(source);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();

    // The push happens before the call returns, so Detail is the top controller right after it,
    // with its key already set by prepareForSegue.
    source->performSegueWithIdentifier("goDetail", std::any(std::string("row 3")));
    auto detail = std::dynamic_pointer_cast<Detail>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->orderId, "42");
    EXPECT_EQ(source->preparedWith, "row 3");

    // An unknown segue, scene, board or key each throws UIKitError.
    EXPECT_THROW(source->performSegueWithIdentifier("goNowhere", {}), UIKitError);
    EXPECT_THROW(board->instantiateViewControllerWithIdentifier("Missing"), UIKitError);
    EXPECT_THROW(Storyboard::storyboardWithName("NoSuchBoard"), UIKitError);
    EXPECT_THROW(detail->setValueForKey("x", "no_such_key"), UIKitError);
}

}  // namespace
