// The hall's list: refreshing through a position fix, paging, failures, the banner and the
// empty-list label.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "api/AppManager.h"
#include "orders/OrderForLongDistanceVC.h"
#include "orders/OrderHallCell.h"
#include "orders/OrderModel.h"
#include "orders/StartViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/RefreshControl.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/orders/HallWorld.h"
#include "widgets/QueryBtn.h"

using orders_test::HallWorld;
using platform::Json;
using testing::ElementsAre;

namespace {

// Reads order ids straight from the hall's datasource, in row order, rather than from the visible
// cells.
std::vector<std::string> rowIds(HallWorld& w) {
    std::vector<std::string> ids;
    for (const auto& model : w.hall()->datasource) ids.push_back(model->orderID);
    return ids;
}

std::vector<std::string> pagesAsked(HallWorld& w) {
    std::vector<std::string> pages;
    // A list request without a page field shows as "?".
    for (const auto& r : w.app.requestsTo(HallWorld::kHallList)) pages.push_back(r.field("page").value_or("?"));
    return pages;
}

Json orders(std::initializer_list<const char*> ids) {
    Json list = Json::array();
    for (const char* id : ids) list.push_back(HallWorld::order(id));
    return list;
}

// A pull on the header, the fix, and the upload answered with 20014.
void refresh(HallWorld& w) {
    w.ui.pullHeader(w.table());
    w.uploadPosition(20014);
}

}  // namespace

TEST(HallList, PagesFollowEachOtherAndARefreshStartsAgainAtPageZero) {
    HallWorld w;
    w.openHallWith(orders({"1", "2"}));

    w.ui.pullFooter(w.table());
    // The footer stays refreshing until its page is answered, and the reply ends it.
    EXPECT_TRUE(platform::isFooterRefreshing(w.table()));
    w.answer(HallWorld::kHallList, HallWorld::listReply(orders({"3"})));
    EXPECT_FALSE(platform::isFooterRefreshing(w.table()));
    EXPECT_FALSE(w.hall()->isRereshing);
    w.ui.pullFooter(w.table());
    w.answer(HallWorld::kHallList, HallWorld::listReply(orders({"4"})));
    EXPECT_THAT(rowIds(w), ElementsAre("1", "2", "3", "4"));
    EXPECT_EQ(w.table()->numberOfRowsInSection(0), 4);

    // The pull-down: overlay, a fresh fix, and the rows go the moment the position is in.
    w.ui.pullHeader(w.table());
    EXPECT_THAT(w.app.busyTexts(), ElementsAre("正在刷新列表"));
    // Opening the hall started location once; the pull-down starts it a second time.
    EXPECT_EQ(w.app.location->startCount(), 2);
    w.uploadPosition(20014);
    EXPECT_TRUE(w.app.busyTexts().empty());
    // The rows are cleared as soon as the position is uploaded, before the page-0 reply arrives.
    EXPECT_EQ(w.table()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(w.table()->visibleCells().empty());
    w.answer(HallWorld::kHallList, HallWorld::listReply(orders({"9"})));
    EXPECT_THAT(rowIds(w), ElementsAre("9"));
    EXPECT_FALSE(platform::isHeaderRefreshing(w.table()));

    w.ui.pullFooter(w.table());
    // Opening asked for page 0, the two footer pulls for 1 and 2, the refresh started again at 0,
    // and the next footer asks for 1.
    EXPECT_THAT(pagesAsked(w), ElementsAre("0", "1", "2", "0", "1"));
}

// The paging footer stands below the last row as soon as a page adds rows (not where the content
// ended before), and at the end of the list every row can be read above the refresh button.
TEST(HallList, TheFooterFollowsTheRowsAndTheLastRowClearsTheRefreshButton) {
    HallWorld w;
    w.openHallWith(orders({"1", "2", "3", "4", "5", "6"}));
    w.waitOutToasts();
    auto footer = platform::RefreshControl::of(w.table(), platform::RefreshControl::Kind::Footer);
    ASSERT_TRUE(footer);
    // The bottom edge of the table's last row, in the table's content coordinates.
    auto rowsEnd = [&] { return w.table()->rectForRowAtIndexPath(platform::IndexPath::forRow(
                                     w.table()->numberOfRowsInSection(0) - 1, 0)).maxY(); };

    w.ui.pullFooter(w.table());
    w.answer(HallWorld::kHallList, HallWorld::listReply(orders({"7", "8"})));
    w.ui.layout();
    // After the new page is laid out, the footer's top sits exactly at the bottom of row 8.
    EXPECT_EQ(footer->frame().y(), rowsEnd());
    EXPECT_EQ(footer->statusLabel()->text(), "上拉可以加载更多数据");

    auto table = w.table();
    // Scrolls to the end of the content, then compares the last row's bottom in the window with
    // the top of the hall's refresh button, which is held weakly and locked here.
    table->setContentOffset(table->maximumContentOffset());
    w.ui.layout();
    const double lastRowBottomOnScreen = table->convertPointToView({0, rowsEnd()}, nullptr).y;
    const double buttonTop = w.hall()->reBtn.lock()->convertPointToView({0, 0}, nullptr).y;
    EXPECT_LE(lastRowBottomOnScreen, buttonTop);
}

TEST(HallList, AFooterPullWhileOfflineSendsNothingAndSpendsNoPage) {
    HallWorld w;
    w.openHallWith(orders({"1"}));
    w.app.reachability->setStatus(platform::NetworkStatus::NotReachable);
    // Waits 3.5 seconds so the hall sees the offline status before the pull.
    w.app.advance(3.5);

    w.ui.pullFooter(w.table());
    EXPECT_THAT(w.toasts(), ElementsAre("请检测您的网络连接"));
    EXPECT_FALSE(platform::isFooterRefreshing(w.table()));
    w.app.advance(1.0);
    // Checked after one second, once the banner's slide has ended at 64.
    EXPECT_EQ(w.hall()->qBtn->frame().y(), 64) << "the banner to the far-away orders slides in";

    w.app.reachability->setStatus(platform::NetworkStatus::ReachableViaWiFi);
    w.app.advance(3.5);
    w.ui.pullFooter(w.table());
    // Only page "1" follows page "0", so the offline pull used no page number. The banner then
    // slides back above the top.
    EXPECT_THAT(pagesAsked(w), ElementsAre("0", "1"));
    EXPECT_LT(w.hall()->qBtn->frame().y(), 0);
}

TEST(HallList, ALatePageZeroReplyReplacesTheRowsAndTheOlderFooterPageIsDropped) {
    HallWorld w;
    w.openHallWith(orders({"1", "2"}));
    w.ui.pullFooter(w.table());  // page "1" stays unanswered
    refresh(w);
    ASSERT_THAT(pagesAsked(w), ElementsAre("0", "1", "0"));

    // The refresh's page-0 request is the newest one. It is answered by id because the unanswered
    // page-1 request is older.
    auto page0 = w.app.http->requests().back().id;
    w.app.http->replyJson(page0, HallWorld::listReply(orders({"7", "8"})));
    w.app.settle();
    EXPECT_THAT(rowIds(w), ElementsAre("7", "8"));
    EXPECT_THAT(w.toasts(), ElementsAre("更新列表成功"));

    // The footer page of the list before the refresh arrives last: it does not join the new list.
    w.answer(HallWorld::kHallList, HallWorld::listReply(orders({"3"})));
    EXPECT_THAT(rowIds(w), ElementsAre("7", "8"));
    EXPECT_FALSE(platform::isFooterRefreshing(w.table()));
    EXPECT_FALSE(w.hall()->isRereshing);
    w.ui.pullFooter(w.table());
    // The new list holds one page, so the next footer pull asks for page "1" again.
    EXPECT_EQ(pagesAsked(w).back(), "1");
}

TEST(HallList, RepliesWithoutAListKeepTheRowsAndAreNotReportedAsSuccess) {
    HallWorld w;
    w.openHallWith(orders({"1", "2"}));
    auto hall = w.hall();
    w.app.advance(2.0);

    // A page whose list is null keeps what is there.
    w.ui.pullFooter(w.table());
    // A null lists value counts as an empty page: the rows stay and the empty label stays hidden.
    w.answer(HallWorld::kHallList, {{"code", 10000}, {"data", {{"lists", nullptr}}}});
    EXPECT_THAT(rowIds(w), ElementsAre("1", "2"));
    EXPECT_TRUE(hall->noList->isHidden());

    // A refresh answered with another code: the rows were emptied by the position, the empty
    // label shows, the banner slides in, and no success is claimed.
    const struct {
        const char* what;
        std::function<void()> answer;
    } failures[] = {
        {"code 10001", [&] { w.answer(HallWorld::kHallList, {{"code", 10001}, {"msg", "暂无订单"}}); }},
        {"lists not a list", [&] { w.answer(HallWorld::kHallList, {{"code", 10000}, {"data", {{"lists", "x"}}}}); }},
        {"request failed", [&] { w.fail(HallWorld::kHallList); }},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        // Each failure follows a refresh, whose 20014 upload has already emptied the rows. The
        // empty label then shows and the banner comes back, even though the list did not load.
        refresh(w);
        f.answer();
        EXPECT_TRUE(hall->datasource.empty());
        EXPECT_FALSE(hall->noList->isHidden());
        EXPECT_FALSE(platform::isHeaderRefreshing(w.table()));
        EXPECT_TRUE(w.toasts().empty());
        w.app.advance(1.0);
        EXPECT_EQ(hall->qBtn->frame().y(), 64);
    }
}

TEST(HallList, PositionFailuresAreToldAndAFailedUploadEmptiesTheRows) {
    HallWorld w;
    w.openHallWith(orders({"1"}));
    w.app.advance(2.0);

    // Location services off: the fix ends with its error text, the rows stay.
    testing_support::FakeLocation::permission().setServicesEnabled(false);
    w.ui.pullHeader(w.table());
    EXPECT_THAT(w.toasts(), ElementsAre("请打开定位功能"));
    EXPECT_THAT(rowIds(w), ElementsAre("1"));
    EXPECT_FALSE(platform::isHeaderRefreshing(w.table()));
    testing_support::FakeLocation::permission().setServicesEnabled(true);
    // Waits out the toast and the status change before the upload rounds.
    w.app.advance(3.5);

    for (bool uploadFails : {false, true}) {
        SCOPED_TRACE(uploadFails ? "upload failed" : "upload refused");
        w.ui.pullHeader(w.table());
        if (uploadFails) w.fail(HallWorld::kLocation);
        else w.uploadPosition(20015);
        EXPECT_THAT(w.toasts(), ElementsAre("上传位置失败，请重试"));
        EXPECT_TRUE(w.hall()->datasource.empty());
        EXPECT_FALSE(w.pending(HallWorld::kHallList));
        EXPECT_FALSE(platform::isHeaderRefreshing(w.table()));
        // Lets this round's toast expire, so the next round's expected toast list holds only its
        // own text.
        w.app.advance(2.5);
    }
}

TEST(HallList, TheBannerLeadsToTheFarAwayOrders) {
    HallWorld w;
    w.openHallWith(Json::array());
    auto hall = w.hall();
    // An empty first page shows the empty-list label.
    EXPECT_FALSE(hall->noList->isHidden());
    w.app.advance(1.0);
    // The banner leading to the far-away orders slides in to 64 within a second.
    EXPECT_EQ(hall->qBtn->frame().y(), 64);
    w.waitOutToasts();
    ASSERT_TRUE(w.ui.tap(hall->qBtn));
    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_TRUE(w.ui.visibleScreenAs<OrderForLongDistanceVC>());
}

TEST(HallList, LeavingTheHallEmptiesItAndStopsListeningForPositions) {
    HallWorld w;
    w.openHallWith(orders({"1", "2"}));
    w.waitOutToasts();
    // Leaving through the right bar button clears the hall's datasource and its table.
    ASSERT_TRUE(w.ui.tapRightBarButton());
    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_TRUE(w.hall()->datasource.empty());
    EXPECT_EQ(w.table()->numberOfRowsInSection(0), 0);

    const auto asked = w.app.requestsTo(HallWorld::kHallList).size();
    // A position notification after leaving must not ask for a list; the count stays at its value
    // from before the notification.
    platform::NotificationCenter::defaultCenter()->postNotificationName("changeGPSOK", Json{{"code", 20014}});
    w.app.settle();
    EXPECT_EQ(w.app.requestsTo(HallWorld::kHallList).size(), asked);
}

TEST(HallList, ReturningToTheAppRefreshesTheVisibleHall) {
    HallWorld w;
    w.openHallWith(orders({"1"}));
    auto app = platform::Application::sharedApplication();
    // A full trip through the background and back, in the order the application reports it.
    app->resignActive();
    app->enterBackground();
    app->enterForeground();
    app->becomeActive();
    w.app.settle();
    // Coming back starts location again (the second start), and its upload asks for page "0" once
    // more.
    EXPECT_EQ(w.app.location->startCount(), 2);
    w.uploadPosition(20014);
    EXPECT_THAT(pagesAsked(w), ElementsAre("0", "0"));
}
