/*
 * Checks how a push payload is routed, given the screen in front and whether the order alert is
 * already open. Each payload kind is run against a table of outcomes: hall refreshes, in-service
 * refreshes, a pushed in-service screen, the alert raised, and the order-alert flag afterwards.
 * Further tests cover what answering the order alert or a notice alert does to the navigation
 * stacks, and how PushMsgModel reads fields. They also follow the push client's state and id
 * through start, registration and stop, how the device token becomes hex text, and how new orders
 * during a hall refresh are merged. Each case builds its own AppHarness, and the refresh counters
 * are made only after arrange, so setup deliveries are not counted.
 */
#include <gtest/gtest.h>

#include "api/AppManager.h"
#include "app/AppDelegate.h"
#include "app/PushMsgModel.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Storyboard.h"
#include "tests/app/ShellScreens.h"
#include "tests/support/AppHarness.h"

using platform::Json;
using platform::NavigationController;
using platform::ViewController;
using testing_support::AppHarness;

namespace {

// Kind groups payloads by the routing they get, not by their type field: per payloads(), several
// types and every payload that is not a readable JSON object fall under NewOrder.
enum class Kind { NewOrder, OrderGiven, Notice };
// For Guide the harness is built with firstLaunched false, and the routing test allows currentNav
// to be null there.
enum class Screen { Hall, InService, Other, Guide };

// Used only for SCOPED_TRACE labels; the trailing return covers a value outside the four
// enumerators, which a switch over an enum class does not rule out.
const char* nameOf(Screen s) {
    switch (s) {
        case Screen::Hall: return "hall";
        case Screen::InService: return "in-service";
        case Screen::Other: return "other";
        case Screen::Guide: return "guide";
    }
    return "";
}

// bytes are delivered as they are; title and content are what the raised alert must show, and they
// are empty where the bytes are not a JSON object.
struct Payload {
    std::string label;
    std::string bytes;
    Kind kind;
    std::string title, content;  // the alert's texts
};

// order_id is the number 9876, not text, so a pushed in-service screen is later expected to carry
// "9876"; for type "publish" the alert texts are "标题 publish" and "内容 publish".
Payload named(const std::string& type, Kind kind) {
    Json json = {{"type", type}, {"title", "标题 " + type}, {"content", "内容 " + type}, {"order_id", 9876}};
    return {type, json.dump(), kind, "标题 " + type, "内容 " + type};
}

// Every kind of payload, and what it counts as.
std::vector<Payload> payloads() {
    // Beyond the lower-case types, these show that matching is case-sensitive: "Choose" routes as
    // a new order, not as an order given. An unknown, numeric or missing type, broken JSON, a bare
    // JSON string and a JSON array also route as new orders, and the last three carry no texts.
    return {
        named("publish", Kind::NewOrder),
        named("publishparttime", Kind::NewOrder),
        named("single", Kind::Notice),
        named("ordercancel", Kind::Notice),
        named("choose", Kind::OrderGiven),
        named("chooseparttime", Kind::OrderGiven),
        named("experience", Kind::Notice),
        named("server_apply", Kind::Notice),
        named("dayBalance", Kind::Notice),
        named("bonusBalance", Kind::Notice),
        named("Publish", Kind::NewOrder),
        named("Choose", Kind::NewOrder),
        named("refund", Kind::NewOrder),
        {"type as a number", Json{{"type", 4}, {"title", "t"}, {"content", "c"}, {"order_id", 9876}}.dump(),
         Kind::NewOrder, "t", "c"},
        {"no type", Json{{"title", "t"}, {"content", "c"}, {"order_id", 9876}}.dump(), Kind::NewOrder, "t", "c"},
        {"invalid JSON", "{\"type\": \"choose\", ", Kind::NewOrder, "", ""},
        {"JSON text", "\"choose\"", Kind::NewOrder, "", ""},
        {"JSON list", "[\"choose\", 1]", Kind::NewOrder, "", ""},
    };
}

// One row of kOutcomes: the first three fields pick the situation, and the rest say what must
// follow. Rows are matched only against payloads of their kind, so each payload meets the 8 rows
// of its kind.
struct Outcome {
    Kind kind;
    Screen screen;
    // Whether the order alert is already up before the payload arrives.
    bool orderAlertOpen;
    // What happens:
    int hallRefreshes;
    int inServiceRefreshes;
    // The current stack must grow by exactly one InServiceViewController for order 9876.
    bool pushesInService;
    // In the table, 1001 is raised only by a new order away from the hall and always leaves the
    // flag set; 1000 is raised by orders given and notices, which leave the flag as it was.
    int alertTag;  // 0: no alert
    bool orderAlertOpenAfter;
};

// clang-format off
const Outcome kOutcomes[] = {
    // kind              screen             open   hall svc  push   alert open after
    {Kind::NewOrder,   Screen::Hall,      false, 1,   0,   false, 0,    false},
    {Kind::NewOrder,   Screen::Hall,      true,  0,   0,   false, 0,    true},
    {Kind::NewOrder,   Screen::InService, false, 0,   0,   false, 1001, true},
    {Kind::NewOrder,   Screen::InService, true,  0,   0,   false, 0,    true},
    {Kind::NewOrder,   Screen::Other,     false, 0,   0,   false, 1001, true},
    {Kind::NewOrder,   Screen::Other,     true,  0,   0,   false, 0,    true},
    {Kind::NewOrder,   Screen::Guide,     false, 0,   0,   false, 1001, true},
    {Kind::NewOrder,   Screen::Guide,     true,  0,   0,   false, 0,    true},
    {Kind::OrderGiven, Screen::Hall,      false, 0,   0,   true,  1000, false},
    {Kind::OrderGiven, Screen::Hall,      true,  0,   0,   true,  1000, true},
    {Kind::OrderGiven, Screen::InService, false, 0,   1,   false, 1000, false},
    {Kind::OrderGiven, Screen::InService, true,  0,   1,   false, 1000, true},
    {Kind::OrderGiven, Screen::Other,     false, 0,   0,   true,  1000, false},
    {Kind::OrderGiven, Screen::Other,     true,  0,   0,   true,  1000, true},
    {Kind::OrderGiven, Screen::Guide,     false, 0,   0,   false, 1000, false},  // no stack yet
    {Kind::OrderGiven, Screen::Guide,     true,  0,   0,   false, 1000, true},
    {Kind::Notice,     Screen::Hall,      false, 0,   0,   false, 1000, false},
    {Kind::Notice,     Screen::Hall,      true,  0,   0,   false, 1000, true},
    {Kind::Notice,     Screen::InService, false, 0,   0,   false, 1000, false},
    {Kind::Notice,     Screen::InService, true,  0,   0,   false, 1000, true},
    {Kind::Notice,     Screen::Other,     false, 0,   0,   false, 1000, false},
    {Kind::Notice,     Screen::Other,     true,  0,   0,   false, 1000, true},
    {Kind::Notice,     Screen::Guide,     false, 0,   0,   false, 1000, false},
    {Kind::Notice,     Screen::Guide,     true,  0,   0,   false, 1000, true},
};
// clang-format on

const Json kNewOrder = {{"type", "publish"}, {"title", "新订单"}, {"content", "附近有新订单"}};

// Null when the front of the centre stack is not a StartViewController, so a comparison with the
// visible screen then fails.
std::shared_ptr<StartViewController> hallOf(AppHarness& app) {
    return std::dynamic_pointer_cast<StartViewController>(app.centerNav()->viewControllers().front());
}

// Taken from the "Storyboard" storyboard by its identifier; the cast gives null if that identifier
// yields another class.
std::shared_ptr<InServiceViewController> makeInService() {
    return std::dynamic_pointer_cast<InServiceViewController>(
        platform::Storyboard::storyboardWithName("Storyboard")->instantiateViewControllerWithIdentifier("inService"));
}

// Puts `screen` in front, with the order alert already open when asked.
std::shared_ptr<InServiceViewController> arrange(AppHarness& app, Screen screen, bool orderAlertOpen) {
    // Stays null unless the screen is InService; the caller checks in-service refreshes only when
    // it is set.
    std::shared_ptr<InServiceViewController> inService;
    // A new order with the hall in front refreshes it instead of alerting, so the alert is raised
    // from a screen pushed over the hall, which is then popped. Clearing orderAlertOpen stops the
    // delivery below from sending a second one.
    if (screen == Screen::Hall && orderAlertOpen) {
        app.centerNav()->pushViewController(std::make_shared<ViewController>(), false);
        app.push->deliver(kNewOrder);
        app.settle();
        app.centerNav()->popViewControllerAnimated(false);
        orderAlertOpen = false;
    }
    if (screen == Screen::InService) {
        inService = makeInService();
        app.centerNav()->pushViewController(inService, false);
    }
    if (screen == Screen::Other) app.centerNav()->pushViewController(std::make_shared<ViewController>(), false);
    // With any other screen in front, a new order raises the order alert and sets the flag; on
    // Guide nothing was pushed, so it lands over the guide.
    if (orderAlertOpen) app.push->deliver(kNewOrder);
    app.settle();
    return inService;
}

}  // namespace

// Every payload meets every row of its kind on a fresh harness, so no alert, flag or stack carries
// over from one case to the next.
TEST(PushRouting, EveryPayloadOnEveryScreen) {
    for (const Payload& payload : payloads()) {
        for (const Outcome& expected : kOutcomes) {
            if (expected.kind != payload.kind) continue;
            SCOPED_TRACE(payload.label + " on " + nameOf(expected.screen) +
                         (expected.orderAlertOpen ? ", order alert open" : ""));
            AppHarness app({.firstLaunched = expected.screen != Screen::Guide, .approvedHall = true});
            auto inService = arrange(app, expected.screen, expected.orderAlertOpen);
            // Made after arrange, so the deliveries that arranged the screen are not counted.
            shell_test::HallRefreshes hallRefreshes(app);
            shell_test::InServiceRefreshes inServiceRefreshes(app);
            // Confirms that arrange left the flag as the row assumes before anything is measured.
            ASSERT_EQ(app.delegate->isOrderAVShow(), expected.orderAlertOpen);
            // On the guide there may be no current stack; stackBefore is then 0 and the stack
            // checks below are skipped.
            auto nav = app.delegate->currentNav();
            const auto stackBefore = nav ? nav->viewControllers().size() : 0;
            // With the order alert open the queue already holds it, so an expected alert must make
            // the queue exactly one longer, not one long.
            const auto alertsBefore = platform::QueuedAlert::queue().size();

            app.push->deliver(payload.bytes);
            app.advance(1);

            EXPECT_EQ(hallRefreshes.count(), expected.hallRefreshes);
            if (inService) {
                EXPECT_EQ(inServiceRefreshes.count(), expected.inServiceRefreshes);
            }

            if (expected.pushesInService) {
                ASSERT_EQ(nav->viewControllers().size(), stackBefore + 1);
                auto pushed = std::dynamic_pointer_cast<InServiceViewController>(nav->topViewController());
                ASSERT_TRUE(pushed);
                // named() sent the number 9876; the screen must carry its decimal text.
                EXPECT_EQ(shell_test::orderIdOf(pushed), "9876");
            } else if (nav) {
                EXPECT_EQ(nav->viewControllers().size(), stackBefore);
            }

            auto queue = platform::QueuedAlert::queue();
            if (expected.alertTag == 0) {
                EXPECT_EQ(queue.size(), alertsBefore);
            } else {
                ASSERT_EQ(queue.size(), alertsBefore + 1);
                // back() is the alert this payload added, even when the order alert waits ahead of
                // it.
                auto alert = std::dynamic_pointer_cast<platform::AlertView>(queue.back());
                ASSERT_TRUE(alert);
                EXPECT_EQ(alert->tag(), expected.alertTag);
                EXPECT_EQ(alert->title(), payload.title);
                EXPECT_EQ(alert->message(), payload.content);
                // The only button is "确定", and it is also the cancel button, at index 0.
                EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
                EXPECT_EQ(alert->cancelButtonIndex(), 0);
            }
            EXPECT_EQ(app.delegate->isOrderAVShow(), expected.orderAlertOpenAfter);
        }
    }
}

// Two plain screens sit over the hall; answering the order alert pops that stack back to the hall.
TEST(PushRouting, TheOrderAlertLeadsBackToTheHallInItsStack) {
    AppHarness app({.approvedHall = true});
    auto nav = app.centerNav();
    nav->pushViewController(std::make_shared<ViewController>(), false);
    nav->pushViewController(std::make_shared<ViewController>(), false);
    app.push->deliver(kNewOrder);
    app.settle();
    // model() holds the parsed push, so its title is the one just delivered.
    ASSERT_TRUE(app.delegate->model());
    EXPECT_EQ(app.delegate->model()->title, "新订单");

    ASSERT_TRUE(app.ui.answerAlert("确定"));
    EXPECT_FALSE(app.delegate->isOrderAVShow());
    // The pop is animated, so the stack is measured only after advance(1).
    EXPECT_TRUE(nav->isTransitioning()) << "popped with animation";
    app.advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(app.delegate->getVisiableVC(), hallOf(app));

    // Once the flag is clear and the hall is visible, a new order refreshes the hall once instead
    // of alerting.
    shell_test::HallRefreshes refreshes(app);
    app.push->deliver(kNewOrder);
    app.settle();
    EXPECT_EQ(refreshes.count(), 1) << "new orders reach the hall again";
}

// The stack is presented from the left drawer and has no hall, so answering pops it to its root at
// once and dismisses it with animation, uncovering the hall.
TEST(PushRouting, TheOrderAlertClosesAStackWithoutTheHall) {
    AppHarness app({.approvedHall = true});
    auto menuScreen = std::make_shared<ViewController>();
    app.drawer()->leftDrawerViewController()->presentViewController(NavigationController::withRoot(menuScreen), false);
    menuScreen->navigationController()->pushViewController(std::make_shared<ViewController>(), false);
    app.push->deliver(kNewOrder);
    app.settle();

    ASSERT_TRUE(app.ui.answerAlert("确定"));
    EXPECT_FALSE(app.delegate->isOrderAVShow());
    EXPECT_EQ(menuScreen->navigationController()->viewControllers().size(), 1u) << "popped at once";
    EXPECT_TRUE(menuScreen->navigationController()->isBeingDismissed()) << "dismissed with animation";
    app.advance(1);
    EXPECT_EQ(app.delegate->getVisiableVC(), hallOf(app));
}

// bare has no navigation controller, so answering clears the flag and bare stays visible.
TEST(PushRouting, TheOrderAlertOverAScreenWithoutAStackOnlyClearsTheFlag) {
    AppHarness app({.approvedHall = true});
    auto bare = std::make_shared<ViewController>();
    hallOf(app)->presentViewController(bare, false);
    app.push->deliver(kNewOrder);
    app.settle();
    ASSERT_TRUE(app.delegate->isOrderAVShow());
    ASSERT_TRUE(app.ui.answerAlert("确定"));
    app.advance(1);
    EXPECT_FALSE(app.delegate->isOrderAVShow());
    EXPECT_EQ(app.delegate->getVisiableVC(), bare);
}

// A notice (tag 1000) closes without changing the visible screen or the stack of two.
TEST(PushRouting, ANoticeAlertOnlyCloses) {
    AppHarness app({.approvedHall = true});
    auto other = std::make_shared<ViewController>();
    app.centerNav()->pushViewController(other, false);
    app.push->deliver(Json{{"type", "dayBalance"}, {"title", "日结"}, {"content", "已到账"}});
    app.settle();
    ASSERT_TRUE(app.ui.answerAlert("确定"));
    app.advance(1);
    EXPECT_EQ(app.delegate->getVisiableVC(), other);
    EXPECT_EQ(app.centerNav()->viewControllers().size(), 2u);
}

// The payload id has no bytes behind it, so it reads as empty and routes as a new order: a 1001
// alert with empty texts, already visible without settle.
TEST(PushRouting, APayloadTheClientCannotProduceReadsAsEmpty) {
    AppHarness app({.approvedHall = true});
    // Pushed so that the new order alerts rather than refreshing the hall.
    app.centerNav()->pushViewController(std::make_shared<ViewController>(), false);
    app.delegate->pushClientDidReceivePayload("payload-unknown", "test-push-app");
    auto alert = std::dynamic_pointer_cast<platform::AlertView>(platform::QueuedAlert::visibleAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 1001);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "");
}

TEST(PushMsgModel, ReadsThePayloadsFields) {
    struct Case {
        Json payload;
        PushMsgType type;
        std::string title, content, orderID;
    };
    // order_id of any JSON kind becomes text: 123456 gives "123456", "A-17" is kept, null gives ""
    // and 12.5 gives "12.5"; a missing or null title or content gives "".
    const Case cases[] = {
        {{{"type", "chooseparttime"}, {"title", "派单"}, {"content", "请接单"}, {"order_id", 123456}},
         PushMsgTypeChoosePartTime, "派单", "请接单", "123456"},
        {{{"type", "bonusBalance"}, {"order_id", "A-17"}}, PushMsgTypeBonusBalance, "", "", "A-17"},
        {{{"type", "server_apply"}, {"order_id", nullptr}, {"title", nullptr}}, PushMsgTypeServerApply, "", "", ""},
        {{{"type", "ordercancel"}, {"order_id", 12.5}}, PushMsgTypeOrderCancel, "", "", "12.5"},
        {{{"type", "publish "}}, PushMsgTypePublish, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload.dump());
        auto model = PushMsgModel::withDictionary(&c.payload);
        EXPECT_EQ(model.type, c.type);
        EXPECT_EQ(model.title, c.title);
        EXPECT_EQ(model.content, c.content);
        EXPECT_EQ(model.orderID, c.orderID);
    }
    // A null dictionary still yields a model, with type Publish.
    EXPECT_EQ(PushMsgModel::withDictionary(nullptr).type, PushMsgTypePublish);
}

// sdkStatus reads 0 with no client, 1 once started and 2 once a client id is registered; the id
// reaches the API client only on registration, and stopSdk clears it again.
TEST(PushClient, ItsIdReachesTheApiClientAndStoppingForgetsIt) {
    AppHarness app;
    EXPECT_EQ(app.delegate->sdkStatus(), 1);
    EXPECT_EQ(app.delegate->appID(), "test-push-app");
    EXPECT_FALSE(app.appManager().clientId());

    app.registerPushClient("cid-42");
    EXPECT_EQ(app.delegate->sdkStatus(), 2);
    EXPECT_EQ(app.appManager().clientId(), std::optional<std::string>("cid-42"));

    // A start while running records nothing, even with different ids.
    app.delegate->startSdkWith("other", "other", "other");
    EXPECT_EQ(app.push->starts().size(), 1u) << "a running client is not started again";

    app.delegate->stopSdk();
    EXPECT_EQ(app.push->stops(), 1);
    EXPECT_EQ(app.delegate->sdkStatus(), 0);
    EXPECT_FALSE(app.delegate->pushClient());
    EXPECT_FALSE(app.appManager().clientId());

    // After a stop, a start works again; the status goes back to 1, not 2, because no id has been
    // registered yet.
    app.delegate->startSdkWith("again", "k", "s");
    EXPECT_EQ(app.push->starts().size(), 2u);
    EXPECT_EQ(app.push->starts().back().appId, "again");
    EXPECT_EQ(app.delegate->sdkStatus(), 1);
}

TEST(PushClient, AClientThatFailsToStartLeavesTheStateAtNone) {
    // The hook runs before launch, so the launch's own start is the one that fails.
    AppHarness app({.beforeLaunch = [](AppHarness& h) { h.push->setFailNextStart(true); }});
    EXPECT_EQ(app.delegate->sdkStatus(), 0);
    EXPECT_FALSE(app.delegate->pushClient());

    // The token is still kept as hex, but with no client nothing receives it.
    platform::Application::sharedApplication()->deliverDeviceToken({0xde, 0xad, 0xbe, 0xef});
    EXPECT_EQ(app.delegate->deviceToken(), std::optional<std::string>("deadbeef"));
    EXPECT_TRUE(app.push->deviceTokens().empty()) << "no client to hand it to";
}

// Each byte becomes two lower-case hex digits with no separators, keeping the leading zero: 0x01
// gives "01" and 0x0a gives "0a". No bytes give "".
TEST(PushClient, TheDeviceTokenIsItsHexDigitsAlone) {
    AppHarness app;
    platform::Application::sharedApplication()->deliverDeviceToken({0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef});
    EXPECT_EQ(app.delegate->deviceToken(), std::optional<std::string>("0123456789abcdef"));
    EXPECT_EQ(app.push->deviceTokens(), std::vector<std::string>{"0123456789abcdef"});

    EXPECT_EQ(AppDelegate::deviceTokenText({0x0a, 0x0b, 0x0c, 0x0d, 0x0e}), "0a0b0c0d0e");
    EXPECT_EQ(AppDelegate::deviceTokenText({}), "");
}

// New orders while the hall refreshes are taken by that refresh, and make one more after it.
TEST(PushRouting, NewOrdersWhileTheHallRefreshesMakeOneMoreRefreshAfterIt) {
    // Here a refresh asks for the location and then, once that is answered, for the hall list; the
    // counter rises when a refresh starts.
    AppHarness app({.approvedHall = true});
    shell_test::HallRefreshes refreshes(app);
    // Five pushes with no replies yet start only one refresh.
    for (int i = 0; i < 5; ++i) app.push->deliver(kNewOrder);
    app.settle();
    EXPECT_EQ(refreshes.count(), 1);
    app.answer(AppHarness::kLocation, {{"code", 20014}});
    // Five more while the list is awaited start nothing yet.
    for (int i = 0; i < 5; ++i) app.push->deliver(kNewOrder);
    app.settle();
    EXPECT_EQ(refreshes.count(), 1) << "the list is still on its way";
    // The list reply ends the first refresh, and the ten held-back pushes start exactly one more:
    // 2, not 11.
    app.answer(AppHarness::kHallList, {{"code", 10000}, {"data", {{"lists", Json::array()}}}});
    EXPECT_EQ(refreshes.count(), 2);
    // The second refresh ends with nothing held back, so advance(3) starts no third one.
    app.answer(AppHarness::kLocation, {{"code", 20014}});
    app.answer(AppHarness::kHallList, {{"code", 10000}, {"data", {{"lists", Json::array()}}}});
    app.advance(3);
    EXPECT_EQ(refreshes.count(), 2);
    EXPECT_TRUE(platform::QueuedAlert::queue().empty());

    // With no refresh under way, a single push starts one at once.
    app.push->deliver(kNewOrder);
    app.settle();
    EXPECT_EQ(refreshes.count(), 3) << "a refresh that has ended holds back none";
}
