/*
 * Implements the desktop host's keys for demonstration screens and test pages. A fixed list of
 * eight demos, each with a key name, a title and a factory, is shown in a pane drawer container
 * presented over the top screen. A per-process DemoState remembers which demo is shown, whether
 * drawers open on all four sides, the open payment page and whether the next payment succeeds.
 * Each method returns a line of text saying what happened, or why nothing did.
 */
#include "host/desktop/DemoKeys.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>

#include "account/SignViewController.h"
#include "app/AppDelegate.h"
#include "app/StoryboardScenes.h"
#include "demo/DemoBounceViewController.h"
#include "demo/DemoControlsViewController.h"
#include "demo/DemoDrawerArrangement.h"
#include "demo/DemoDynamicsViewController.h"
#include "demo/DemoGesturesViewController.h"
#include "demo/DemoLongTableViewController.h"
#include "demo/DemoMapViewController.h"
#include "demo/DemoStylersViewController.h"
#include "demo/DemoWebViewController.h"
#include "host/desktop/DesktopWorld.h"
#include "host/sandbox/lib/SandboxServer.h"
#include "info/JavaScriptAlertOfUIWebView.h"
#include "orders/StartViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Settings.h"
#include "platform/kit/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"
#include "util/SBManager.h"

namespace {

// The navigation controller of the screen on top: the last one presented over the main window,
// or the drawer's centre.
std::shared_ptr<platform::NavigationController> topNavigation() {
    auto app = AppDelegate::appDelegate();
    auto drawer = app ? app->drawerController() : nullptr;
    if (!drawer) return nullptr;
    std::shared_ptr<platform::ViewController> top = drawer;
    while (auto presented = top->presentedViewController()) top = presented;
    // With nothing presented, the drawer's centre is used; otherwise the last presented controller
    // is used.
    if (top == drawer) top = drawer->centerViewController();
    // Null when that screen is not a navigation controller; callers then report that they have no
    // screen to open from.
    return std::dynamic_pointer_cast<platform::NavigationController>(top);
}

struct DemoState {
    // Index into demos() of the shown demo, or -1 when none is shown; nextDemo steps on from it.
    int shown = -1;
    bool allSides = false;
    // Weak, so togglePayment only finds a page that is still alive.
    std::weak_ptr<JavaScriptAlertOfUIWebView> payment;
    // Flips on each opened payment page: true loads the paying page, false the failing one.
    bool paysNext = true;
    // Observer token for the pay-done notification, kept in the state so the observer is added
    // once.
    std::shared_ptr<const void> payDone;
};

// Every key reads and writes the same DemoState, held by the current process.
DemoState& state() { return *platform::Process::current().single<DemoState>(); }

struct Demo {
    const char* name;
    const char* title;
    std::function<std::shared_ptr<platform::ViewController>()> make;
};

template <class Screen>
std::function<std::shared_ptr<platform::ViewController>()> maker() {
    // Each call of the factory makes a new screen.
    return [] { return std::make_shared<Screen>(); };
}

// This order is the order nextDemo steps through and the index that shown records.
const std::vector<Demo>& demos() {
    static const std::vector<Demo> list{
        {"bounce", "Bounce", maker<DemoBounceViewController>()},
        {"stylers", "Stylers", maker<DemoStylersViewController>()},
        {"gestures", "Gestures", maker<DemoGesturesViewController>()},
        {"dynamics", "Dynamics", maker<DemoDynamicsViewController>()},
        {"controls", "Controls", maker<DemoControlsViewController>()},
        {"longtable", "Long Table", maker<DemoLongTableViewController>()},
        {"map", "Map", maker<DemoMapViewController>()},
        {"web", "Web", maker<DemoWebViewController>()},
    };
    return list;
}

// The screen everything else lies under: the main window's drawer, or what it presents on top.
std::shared_ptr<platform::ViewController> topScreen() {
    auto app = AppDelegate::appDelegate();
    // Unlike topNavigation, this stops at the drawer itself when nothing is presented, and it is
    // null when there is no app delegate or no drawer.
    std::shared_ptr<platform::ViewController> top = app ? app->drawerController() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

// Takes away a demonstration container that is on top; whether there was one.
bool closeShownDemo() {
    auto top = topScreen();
    // Only a pane drawer container counts as a shown demo; any other presented screen is left
    // alone.
    if (!std::dynamic_pointer_cast<platform::PaneDrawerController>(top)) return false;
    top->dismissViewControllerAnimated(false);
    return true;
}

}  // namespace

const std::vector<std::string>& DemoKeys::demoNames() {
    // Built once from demos(), in the same order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& d : demos()) out.push_back(d.name);
        return out;
    }();
    return names;
}

std::string DemoKeys::openDemo(const std::string& name) {
    const auto& list = demos();
    auto found = std::find_if(list.begin(), list.end(), [&](const Demo& d) { return name == d.name; });
    // An unknown name closes nothing and changes no state.
    if (found == list.end()) return "no demonstration screen '" + name + "'";
    // Any shown demo is closed first, so topScreen finds the screen beneath it and demos never
    // stack.
    closeShownDemo();
    auto top = topScreen();
    if (!top) return "the demonstration screens open over the main window only";
    auto screen = found->make();
    screen->setTitle(found->title);
    // Drawers open left and right by default; toggleSides changes this only for the next demo
    // opened.
    const unsigned sides = state().allSides ? platform::PaneDirectionAll
                                            : platform::PaneDirectionLeft | platform::PaneDirectionRight;
    top->presentViewController(DemoDrawerArrangement::make(screen, sides), false);
    // Kept as an index, so nextDemo continues from here even after a demo was opened by name.
    state().shown = static_cast<int>(found - list.begin());
    return std::string(found->title) + " shown in the pane drawer container, " +
           (state().allSides ? "drawers on all four sides" : "drawers left and right");
}

std::string DemoKeys::nextDemo() {
    // From -1 this opens the first demo. After the last demo (index 7), next is 8, so shown goes
    // back to -1 and the demo closes, and the following press starts again at the first.
    const int next = state().shown + 1;
    if (next >= static_cast<int>(demos().size())) {
        state().shown = -1;
        return closeShownDemo() ? "demonstration screens closed" : "no demonstration screen shown";
    }
    return openDemo(demos()[static_cast<std::size_t>(next)].name);
}

std::string DemoKeys::toggleSides() {
    state().allSides = !state().allSides;
    return state().allSides ? "demonstration screens open with drawers on all four sides"
                            : "demonstration screens open with drawers left and right";
}

std::string DemoKeys::toggleSignIn(DesktopWorld& world) {
    auto nav = topNavigation();
    if (!nav) return "no screen to open the sign-in screen from";
    // Pressing the key while the sign-in screen is on top pops it.
    if (std::dynamic_pointer_cast<SignViewController>(nav->topViewController())) {
        nav->popViewControllerAnimated(true);
        return "sign-in screen closed";
    }
    auto session = UserInformationManager::shardUIManager();
    const auto courier = session->userID();
    // No user ID means nobody is logged in.
    if (!courier) return "log in first: the sign-in screen shows the courier's sign-ins";
    // With a sandbox server, a sign-in at the sandbox's current time is recorded for the user, and
    // its result is given to the session before the screen opens. Without a server the screen
    // opens on the session's existing sign data.
    if (auto sandbox = world.sandbox()) {
        // The user ID passes through Json to become the integer id that the sandbox records.
        const std::int64_t id = platform::integerValue(platform::Json(*courier));
        session->setUserSignData(
            sandbox->withWorld([&](sandbox::SandboxWorld& w) { return w.signIns().record(id, w.now()); }));
    }
    nav->pushViewController(SBManager::sharedSBManager()->getVCWithVCIdentifier(StoryboardScenes::kSignScene,
                                                                                StoryboardScenes::kStoryboardName),
                            true);
    return "sign-in screen opened";
}

std::string DemoKeys::togglePayment() {
    // A live page closes by dismissing the navigation controller of the view controller that holds
    // it. Without a superview nothing is dismissed, but the state still clears.
    if (auto shown = state().payment.lock()) {
        auto holder = shown->superview() ? shown->superview()->owningViewController() : nullptr;
        if (auto navigation = holder ? holder->navigationController() : nullptr)
            navigation->dismissViewControllerAnimated(true);
        state().payment.reset();
        return "payment page closed";
    }
    auto top = topScreen();
    if (!top) return "the payment page opens over the main window only";
    // Nothing in the app listens for the announcement; the host says it.
    if (!state().payDone)
        state().payDone = platform::NotificationCenter::defaultCenter()->addObserverForName(
            JavaScriptAlertOfUIWebView::kPayDoneNotification, nullptr, [](const platform::Notification& n) {
                // The observer is added on the first opening only. It prints the notification's
                // name and its object's text, or empty text when the object has none.
                std::printf("courier: %s announced with \"%s\"\n", n.name.c_str(),
                            n.object.text() ? n.object.text()->c_str() : "");
                std::fflush(stdout);
            });
    auto holder = std::make_shared<platform::ViewController>();
    holder->setTitle("订单支付");
    auto web = std::make_shared<JavaScriptAlertOfUIWebView>(holder->view()->bounds());
    web->setAutoresizingMask(platform::AutoresizingFlexibleWidth | platform::AutoresizingFlexibleHeight);
    // exchange returns the old value and stores its opposite, so the first page pays, the second
    // fails, and so on.
    const bool pays = std::exchange(state().paysNext, !state().paysNext);
    web->loadRequest(platform::Settings::current()->webHost + (pays ? "/webapp/pay" : "/webapp/pay?fail=1"));
    holder->view()->addSubview(web);
    top->presentViewController(platform::NavigationController::withRoot(holder), true);
    // Only a weak reference is kept, and the next press of the key checks it.
    state().payment = web;
    return pays ? "payment page opened; it will say it has paid"
                : "payment page opened; it will say the balance is short";
}

std::string DemoKeys::openSmsOnlyLogin() {
    auto nav = topNavigation();
    if (!nav) return "no screen to open the SMS-only login from";
    nav->pushViewController(SBManager::sharedSBManager()->getVCWithVCIdentifier(StoryboardScenes::kOldLoginScene,
                                                                                StoryboardScenes::kStoryboardName),
                            true);
    return "SMS-only login opened";
}

std::string DemoKeys::openShopMap() {
    auto nav = topNavigation();
    // Works only when the order hall is at the top of the top navigation stack.
    auto hall = nav ? std::dynamic_pointer_cast<StartViewController>(nav->topViewController()) : nullptr;
    if (!hall) return "the shop map opens from the order hall only";
    // The first order, at section 0 row 0, exists only when the datasource is not empty.
    if (hall->datasource.empty()) return "the order hall has no order whose shop to show";
    hall->goMap(platform::IndexPath{0, 0});
    return "the shop of the hall's first order shown on a map";
}
