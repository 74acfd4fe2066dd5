// The order history: paging that starts again on every appearance, the rows, the way into the
// detail page and the customers' numbers, and what happens when no reply can come.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "orders/MyOrderViewController.h"
#include "orders/OrderCell.h"
#include "orders/OrderPhoneViewController.h"
#include "orders/ServerCell.h"
#include "orders/StartViewController.h"
#include "platform/foundation/Device.h"
#include "platform/kit/RefreshControl.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "tests/orders/FinishedOrdersWorld.h"

using orders_test::FinishedOrdersWorld;
using platform::IndexPath;
using platform::Json;
using testing::ElementsAre;

namespace {

// Adds to FinishedOrdersWorld a handle on the history screen and readers for its rows, texts,
// record ids and row buttons. open() must be called before the other helpers, because they all go
// through screen.
struct HistoryWorld : FinishedOrdersWorld {
    std::shared_ptr<MyOrderViewController> screen;

    explicit HistoryWorld(Options options = defaultOptions()) : FinishedOrdersWorld(std::move(options)) {}

    void open() { screen = openHistory(); }
    long rows() const { return screen->tableView1->numberOfRowsInSection(0); }
    // A tag that names no Label yields "(no label)", so the comparison fails with a readable value
    // instead of crashing.
    std::string rowText(long row, int tag) {
        auto cell = ui.cell(screen->tableView1, IndexPath::forRow(row, 0));
        auto label = std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(tag));
        return label ? label->text() : "(no label)";
    }
    std::vector<std::string> orderIds() {
        std::vector<std::string> ids;
        // Ids come from the screen's records and not from the cells, so they show what the list
        // holds even for rows not drawn.
        for (const auto& record : screen->myIssueArray) ids.push_back(platform::description(platform::lookup(record, "order_id")));
        return ids;
    }
    std::shared_ptr<platform::Button> rowButton(long row, int tag) {
        auto cell = ui.cell(screen->tableView1, IndexPath::forRow(row, 0));
        return std::dynamic_pointer_cast<platform::Button>(cell->viewWithTag(tag));
    }
    // Back from a screen pushed over the history.
    void back() {
        // An ASSERT in a void helper returns from the helper only; the calling test carries on
        // after the failure is recorded.
        ASSERT_TRUE(ui.tapLeftBarButton());
        app.advance(platform::kNavigationTransitionDuration);
    }
};

}  // namespace

TEST(OrderHistory, AppearsWithPageZeroAndPullUpAddsTheNextPage) {
    HistoryWorld w;
    w.open();
    ASSERT_TRUE(w.screen);
    EXPECT_EQ(w.screen->title(), "我的订单");
    EXPECT_EQ(w.screen->tableView1->frame(), platform::Rect(0, 0, 320, 568));
    EXPECT_EQ(w.screen->tableView1->backgroundColor(), platform::Color::rgba(0.9333, 0.9333, 0.9333, 1));
    auto asked = w.app.requestsTo(FinishedOrdersWorld::kHistory);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].url, std::string(testing_support::AppHarness::kMainBase) + "/UserCenter/Index/listServerOrder");
    EXPECT_EQ(asked[0].field("user_id"), "7");
    EXPECT_EQ(asked[0].field("page"), "0");
    // The table takes no touches while page 0 is outstanding.
    EXPECT_FALSE(w.screen->tableView1->isUserInteractionEnabled()) << "no touches until the page comes";

    // Each record fills three tagged labels: the number and payment time, the merchant, and the
    // price with two decimals and a unit.
    w.answerHistory(FinishedOrdersWorld::listOf({"9001", "9002", "9003"}));
    EXPECT_TRUE(w.screen->tableView1->isUserInteractionEnabled());
    EXPECT_TRUE(w.screen->noOrder->isHidden());
    ASSERT_EQ(w.rows(), 3);
    EXPECT_EQ(w.rowText(0, OrderCell::kNumberAndTimeTag), "订单编号:9001                25/01/14 10:20");
    EXPECT_EQ(w.rowText(0, OrderCell::kMerchantTag), "川味小馆");
    EXPECT_EQ(w.rowText(0, OrderCell::kPriceTag), "10.00元");
    EXPECT_EQ(w.screen->tableView1->rectForRowAtIndexPath(IndexPath::forRow(2, 0)).height(), 100);
    // The rows start under the bars.
    EXPECT_EQ(w.ui.cell(w.screen->tableView1, IndexPath::forRow(0, 0))->convertPointToView({0, 0}, nullptr).y, 64);

    // A footer pull asks for the next page and appends its rows to those already shown.
    w.ui.pullFooter(w.screen->tableView1);
    EXPECT_THAT(w.pagesAsked(), ElementsAre("0", "1"));
    w.answerHistory(FinishedOrdersWorld::listOf({"9004", "9005"}));
    EXPECT_THAT(w.orderIds(), ElementsAre("9001", "9002", "9003", "9004", "9005"));
    EXPECT_FALSE(platform::isFooterRefreshing(w.screen->tableView1));
    EXPECT_EQ(w.rows(), 5);

    // An empty last page adds nothing; the next pull asks on.
    w.ui.pullFooter(w.screen->tableView1);
    // The empty page adds no rows, yet the page counter still moves on, so the next pull asks for
    // page 3.
    w.answerHistory(Json::array());
    w.ui.pullFooter(w.screen->tableView1);
    EXPECT_THAT(w.pagesAsked(), ElementsAre("0", "1", "2", "3"));
    EXPECT_EQ(w.rows(), 5);
}

TEST(OrderHistory, AnEmptyFirstPageShowsTheEmptyLabel) {
    HistoryWorld w;
    w.open();
    ASSERT_TRUE(w.screen->noOrder);
    // The empty-list label carries tag 119 and stays hidden until a reply proves the list empty.
    EXPECT_EQ(w.screen->noOrder->tag(), 119);
    w.answerHistory(Json::array());
    EXPECT_FALSE(w.screen->noOrder->isHidden());
    EXPECT_TRUE(w.ui.isShowingText("暂无订单"));
    EXPECT_EQ(w.rows(), 0);
}

TEST(OrderHistory, PullDownStartsAgainAtPageZero) {
    HistoryWorld w;
    w.open();
    w.answerHistory(FinishedOrdersWorld::listOf({"9001", "9002"}));
    w.ui.pullFooter(w.screen->tableView1);
    w.answerHistory(FinishedOrdersWorld::listOf({"9003"}));
    // A header pull resets currentPage to 0, and the answer replaces the list instead of appending
    // to it.
    w.ui.pullHeader(w.screen->tableView1);
    EXPECT_THAT(w.pagesAsked(), ElementsAre("0", "1", "0"));
    EXPECT_EQ(w.screen->currentPage, 0);
    w.answerHistory(FinishedOrdersWorld::listOf({"9009"}));
    EXPECT_THAT(w.orderIds(), ElementsAre("9009"));
    EXPECT_FALSE(platform::isHeaderRefreshing(w.screen->tableView1));
}

TEST(OrderHistory, ARowOpensItsDetailAndComingBackStartsAgainAtPageZero) {
    HistoryWorld w;
    w.open();
    // "009002" checks that leading zeros survive from list to detail, so the id is handled as text
    // throughout.
    w.answerHistory(FinishedOrdersWorld::listOf({"9001", "009002"}));
    w.ui.pullFooter(w.screen->tableView1);
    w.answerHistory(Json::array({FinishedOrdersWorld::order("9003")}));
    ASSERT_EQ(w.rows(), 3);

    w.ui.selectRow(w.screen->tableView1, IndexPath::forRow(1, 0));
    w.app.advance(platform::kNavigationTransitionDuration);
    auto detail = w.ui.visibleScreenAs<OrderDetailViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->orderID(), "009002") << "the number stays the text the server gave";
    EXPECT_EQ(w.app.requestsTo(FinishedOrdersWorld::kViewOrder).back().field("order_id"), "009002");
    w.answerOrder(FinishedOrdersWorld::order("009002"));

    w.back();
    EXPECT_EQ(w.ui.visibleScreen(), w.screen);
    // Coming back from the detail asks for page 0 again and clears the rows while it waits.
    EXPECT_THAT(w.pagesAsked(), ElementsAre("0", "1", "0"));
    EXPECT_EQ(w.rows(), 0) << "the pages loaded by pull-up are gone";
    EXPECT_FALSE(w.app.centerNav()->isNavigationBarHidden());
    w.answerHistory(FinishedOrdersWorld::listOf({"9001"}));
    EXPECT_THAT(w.orderIds(), ElementsAre("9001"));
}

TEST(OrderHistory, APageAskedBeforeTheListStartedAgainIsDropped) {
    HistoryWorld w;
    w.open();
    w.answerHistory(FinishedOrdersWorld::listOf({"9001", "9002"}));
    // Page 1 is still pending when the network drops, and the screen is left and re-entered before
    // it is answered.
    w.ui.pullFooter(w.screen->tableView1);  // page 1 waits under the busy overlay
    // The network drops and comes back; the overlays go with it, and the courier moves on.
    w.app.reachability->setStatus(platform::NetworkStatus::NotReachable);
    w.app.settle();
    w.app.reachability->setStatus(platform::NetworkStatus::ReachableViaWiFi);
    w.app.advance(4);
    ASSERT_TRUE(w.app.busyTexts().empty());
    w.ui.selectRow(w.screen->tableView1, IndexPath::forRow(0, 0));
    w.app.advance(platform::kNavigationTransitionDuration);
    w.answerOrder(FinishedOrdersWorld::order("9001"));
    w.back();  // page 0 of the new appearance waits too

    // The late page 1 is answered before the new page 0 and must leave the list empty, the table
    // still without touches and the footer not refreshing.
    w.answerHistory(FinishedOrdersWorld::listOf({"9003"}));  // the late page 1
    EXPECT_TRUE(w.screen->myIssueArray.empty());
    EXPECT_FALSE(w.screen->tableView1->isUserInteractionEnabled()) << "still waiting for its own page";
    EXPECT_FALSE(platform::isFooterRefreshing(w.screen->tableView1));
    w.answerHistory(FinishedOrdersWorld::listOf({"9001", "9002"}));
    EXPECT_THAT(w.orderIds(), ElementsAre("9001", "9002"));
    EXPECT_TRUE(w.screen->tableView1->isUserInteractionEnabled());
}

TEST(OrderHistory, RepliesWithoutAListAddNothing) {
    struct Case {
        const char* what;
        Json reply;
    };
    const Case cases[] = {
        {"lists null", {{"code", 10000}, {"data", {{"lists", nullptr}}}}},
        {"lists an object", {{"code", 10000}, {"data", {{"lists", {{"order_id", "9009"}}}}}}},
        {"data a text", {{"code", 10000}, {"data", "9009"}}},
        {"data a list", {{"code", 10000}, {"data", Json::array({FinishedOrdersWorld::order("9009")})}}},
        {"no data", {{"code", 10001}, {"msg", "没有更多了"}}},
        {"not an object", Json::array({1, 2})},
    };
    // Each case gets a fresh world, so a reply that wrongly cleared the list cannot leak into the
    // next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HistoryWorld w;
        w.open();
        w.answerHistory(FinishedOrdersWorld::listOf({"9001"}));
        w.ui.pullFooter(w.screen->tableView1);
        // Replies whose "lists" is not an array keep the rows from page 0 and still give back
        // touches and end the footer refresh.
        w.app.answer(FinishedOrdersWorld::kHistory, c.reply);
        EXPECT_THAT(w.orderIds(), ElementsAre("9001"));
        EXPECT_TRUE(w.screen->tableView1->isUserInteractionEnabled());
        EXPECT_FALSE(platform::isFooterRefreshing(w.screen->tableView1));
    }
}

TEST(OrderHistory, AFailedPageGivesTouchesBackAndShowsTheEmptyList) {
    HistoryWorld w;
    w.open();
    // With the first page failed, touches come back and the empty label shows with no rows.
    w.app.http->fail(*w.app.http->findPending(FinishedOrdersWorld::kHistory));
    w.app.settle();
    EXPECT_TRUE(w.screen->tableView1->isUserInteractionEnabled());
    EXPECT_FALSE(w.screen->noOrder->isHidden());
    EXPECT_EQ(w.rows(), 0);
}

TEST(OrderHistory, OfflineNothingWaitsForAReplyThatCannotCome) {
    HistoryWorld w;
    w.app.reachability->setStatus(platform::NetworkStatus::NotReachable);
    w.app.settle();
    w.open();
    // Offline, no request goes out and a toast appears instead; the list is not marked empty,
    // because nothing proved it empty.
    EXPECT_TRUE(w.app.requestsTo(FinishedOrdersWorld::kHistory).empty());
    EXPECT_THAT(w.app.toastTexts(), testing::Contains("请检测您的网络连接"));
    EXPECT_TRUE(w.screen->tableView1->isUserInteractionEnabled());
    EXPECT_TRUE(w.screen->noOrder->isHidden()) << "an unknown list is not called empty";
    w.app.advance(2);

    w.ui.pullHeader(w.screen->tableView1);
    // Neither pull starts a refresh that would never end, and currentPage stays 0.
    EXPECT_FALSE(platform::isHeaderRefreshing(w.screen->tableView1));
    w.app.advance(2);
    w.ui.pullFooter(w.screen->tableView1);
    EXPECT_FALSE(platform::isFooterRefreshing(w.screen->tableView1));
    EXPECT_EQ(w.screen->currentPage, 0) << "a page that did not go out is not spent";
    w.app.advance(2);

    w.app.reachability->setStatus(platform::NetworkStatus::ReachableViaWiFi);
    w.app.advance(2);
    // Once back online, the first page that actually goes out is page 1, because the footer pull
    // asks for the page after currentPage.
    w.ui.pullFooter(w.screen->tableView1);
    EXPECT_THAT(w.pagesAsked(), ElementsAre("1"));
}

TEST(OrderHistory, RowsShowEmptyTextsForValuesOfOtherTypesAlsoWhenReused) {
    struct Case {
        const char* what;
        const char* key;
        Json value;
        int tag;
        std::string text;
    };
    // Numbers show as text, and a number or numeric text as price gets two decimals and the unit.
    // Null or an object shows as empty. pay_time 2200000000 is above 2147483647, so it must be
    // read as a 64-bit value.
    const Case cases[] = {
        {"merchant null", "shop_name", nullptr, OrderCell::kMerchantTag, ""},
        {"merchant a number", "shop_name", 12, OrderCell::kMerchantTag, "12"},
        {"price 12.5", "server_price", 12.5, OrderCell::kPriceTag, "12.50元"},
        {"price as text", "server_price", "7", OrderCell::kPriceTag, "7.00元"},
        {"price null", "server_price", nullptr, OrderCell::kPriceTag, ""},
        {"price an object", "server_price", Json::object(), OrderCell::kPriceTag, ""},
        {"payment past 2038", "pay_time", 2200000000LL, OrderCell::kNumberAndTimeTag, "订单编号:9001                39/09/19 07:06"},
        {"payment null", "pay_time", nullptr, OrderCell::kNumberAndTimeTag, "订单编号:9001                "},
        {"number null", "order_id", nullptr, OrderCell::kNumberAndTimeTag, "订单编号:                25/01/14 10:20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HistoryWorld w;
        w.open();
        w.answerHistory(FinishedOrdersWorld::listOf({"9001"}));
        auto first = w.ui.cell(w.screen->tableView1, IndexPath::forRow(0, 0));
        // The header pull refills the same row, so every text must be overwritten, including with
        // the empty text.
        w.ui.pullHeader(w.screen->tableView1);
        Json odd = FinishedOrdersWorld::order("9001");
        odd[c.key] = c.value;
        // Non-object entries in the list are skipped, which leaves one row.
        w.answerHistory(Json::array({odd, "not a record", 7}));
        ASSERT_EQ(w.rows(), 1) << "only records become rows";
        EXPECT_EQ(w.ui.cell(w.screen->tableView1, IndexPath::forRow(0, 0)), first) << "the row is reused";
        EXPECT_EQ(w.rowText(0, c.tag), c.text);
    }
}

TEST(OrderHistory, RowButtonsDialTheMerchantAndOpenTheCustomersNumbers) {
    HistoryWorld w;
    w.open();
    Json second = FinishedOrdersWorld::order("9002");
    second["user_phone"] = "028-8765 4321";
    second["goods"] = Json::array({{{"phone", "13551000001"}}, {{"phone", "13551000004"}}});
    w.answerHistory(Json::array({FinishedOrdersWorld::order("9001"), second}));

    // The call button on row 1 dials the number from "user_phone", with the space removed by the
    // dialler rule.
    ASSERT_TRUE(w.ui.tap(w.rowButton(1, OrderCell::kCallTag)));
    EXPECT_THAT(platform::Application::sharedApplication()->requestedURLs(), ElementsAre("tel://028-87654321"));
    EXPECT_EQ(w.ui.visibleScreen(), w.screen);

    ASSERT_TRUE(w.ui.tap(w.rowButton(1, OrderCell::kPhoneListTag)));
    w.app.advance(platform::kNavigationTransitionDuration);
    auto phones = w.ui.visibleScreenAs<OrderPhoneViewController>();
    ASSERT_TRUE(phones);
    // The phone-list button records the order's "goods" array on the screen before the phone
    // screen is pushed.
    EXPECT_EQ(w.screen->selectedOrderPhone, second["goods"]);
    EXPECT_TRUE(w.ui.isShowingText("13551000004"));
    w.back();
    EXPECT_EQ(w.ui.visibleScreen(), w.screen);
}

TEST(OrderHistory, OnAnIPodTheListStartsLower) {
    HistoryWorld w;
    platform::Device::current()->setModel("iPod touch");
    w.open();
    // On this model the table starts 64 points down and is 64 points shorter than the 568-point
    // frame used elsewhere.
    EXPECT_EQ(w.screen->tableView1->frame(), platform::Rect(0, 64, 320, 504));
}

TEST(OrderHistory, BackClosesTheHistoryAtOnce) {
    HistoryWorld w;
    w.open();
    w.answerHistory(FinishedOrdersWorld::listOf({"9001"}));
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    // The hall is visible without the clock advancing, so the dismissal runs without animation.
    EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>()) << "dismissed without animation";
}

TEST(OrderHistory, APageThatComesAfterTheHistoryHasGoneChangesNothing) {
    HistoryWorld w;
    w.open();
    std::weak_ptr<MyOrderViewController> gone = w.screen;
    // Closed while its page is on the way (the busy overlay keeps the courier's own taps away).
    w.screen->leftDrawerButtonPress();
    // The drawer action is called directly, because the busy overlay would take a tap.
    w.screen.reset();
    w.app.settle();
    EXPECT_TRUE(gone.expired());
    // The page answered after the screen is released leaves the hall on screen.
    w.answerHistory(FinishedOrdersWorld::listOf({"9001"}));
    EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
}

TEST(OrderHistory, ServerCellRoundsItsPictureAndDrawsHearts) {
    testing_support::TestProcess process;
    // The nib is registered only if no earlier test in the process has registered it already.
    if (!platform::Nib::exists(ServerCell::kNibName)) ServerCell::registerNib();
    auto cell = platform::Nib::loadFirst<ServerCell>(ServerCell::kNibName);
    ASSERT_TRUE(cell);
    auto round = cell->viewWithTag(ServerCell::kRoundViewTag);
    // A corner radius of half the width, with clipping on, makes a square view show as a circle.
    EXPECT_EQ(round->layer().cornerRadius(), round->bounds().width() / 2);
    EXPECT_TRUE(round->clipsToBounds());
    EXPECT_EQ(cell->selectImg, cell->viewWithTag(ServerCell::kSelectTag));

    // setStars(3) lays five gray hearts 17 points apart from x 75 to 143, then three filled hearts
    // over the first three slots, all 15×14 at y 40.
    cell->setStars(3);
    std::vector<std::pair<double, std::string>> hearts;
    for (const auto& v : cell->subviews())
        if (auto heart = std::dynamic_pointer_cast<platform::ImageView>(v)) {
            EXPECT_EQ(heart->frame().size, (platform::Size{15, 14}));
            EXPECT_EQ(heart->frame().y(), 40);
            hearts.emplace_back(heart->frame().x(), heart->image().name());
        }
    using H = std::pair<double, std::string>;
    EXPECT_THAT(hearts, ElementsAre(H{75, "select_love_gray"}, H{92, "select_love_gray"}, H{109, "select_love_gray"},
                                    H{126, "select_love_gray"}, H{143, "select_love_gray"}, H{75, "select_love"},
                                    H{92, "select_love"}, H{109, "select_love"}));
}
