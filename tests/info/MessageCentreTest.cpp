// The message centre: opening from the hall, its paging (also when a page fails or cannot go out),
// the ids it remembers, the empty label, and what it does with replies it cannot use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "info/MsgCell.h"
#include "platform/foundation/Device.h"
#include "platform/kit/RefreshControl.h"
#include "platform/ui/Label.h"
#include "tests/info/InfoWorld.h"

using info_test::InfoWorld;
using platform::IndexPath;
using platform::Json;
using testing::ElementsAre;

namespace {

// Each test builds its own world. `list` holds the screen that openMessages returns, and it is
// null when the visible screen is not a MsgCenterViewController. Holding it keeps the controller
// alive until the test resets it.
struct Centre : InfoWorld {
    std::shared_ptr<MsgCenterViewController> list;

    // Tests that need a different device pass their own Options, which are moved into the world;
    // the rest take defaultOptions().
    explicit Centre(Options options = defaultOptions()) : InfoWorld(std::move(options)) {}

    // Must run before rows(), rowText() or refreshing(), since they all dereference `list`.
    void open() { list = openMessages(); }
    // Counts section 0 as the table's data source reports it, so a row shows up here only once the
    // table has been told about it.
    long rows() const { return list->msgTableView->numberOfRowsInSection(0); }
    // Finds the label by tag inside the cell that ui builds for that row. It returns "(no label)"
    // when the tag names no Label, so a missing label fails the comparison instead of crashing the
    // test.
    std::string rowText(long row, int tag) {
        auto cell = ui.cell(list->msgTableView, IndexPath::forRow(row, 0));
        auto label = std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(tag));
        return label ? label->text() : "(no label)";
    }
    // True while either the header (pull-down) or the footer (pull-up) control is spinning. The
    // tests expect false once a reply, a failure or a refused pull has ended it.
    bool refreshing() const {
        return platform::isHeaderRefreshing(list->msgTableView) || platform::isFooterRefreshing(list->msgTableView);
    }
    // Reads the raw defaults value under kDoneNewsKey as text, so tests can compare its exact
    // serialised form. It gives "(none)" when the key is absent or holds something other than
    // text.
    std::string storedIds() const {
        const Json* stored = app.defaults().objectForKey(MsgCenterViewController::kDoneNewsKey);
        return platform::isText(stored) ? stored->get<std::string>() : "(none)";
    }
    // Only toggles reachability. The 3.5 s advance is longer than answer()'s 1.5 s, so that later
    // toast checks see the screen's own toasts only.
    void offline(bool off) {
        app.reachability->setStatus(off ? platform::NetworkStatus::NotReachable
                                        : platform::NetworkStatus::ReachableViaWiFi);
        app.advance(3.5);  // the network's toasts go
    }
};

TEST(MessageCentre, TheHallsButtonOpensTheFirstPageWithItsRowsAndDates) {
    Centre w;
    w.open();
    ASSERT_TRUE(w.list);
    EXPECT_EQ(w.list->title(), "消息中心");
    // Two entries: the hall underneath and the centre on top.
    EXPECT_EQ(w.ui.navigationStack().size(), 2u) << "pushed over the hall";
    EXPECT_FALSE(w.app.centerNav()->isNavigationBarHidden());
    EXPECT_TRUE(
        w.app.centerNav()->navigationBar()->backgroundImageForBarMetrics(platform::BarMetrics::Default).isEmpty());
    // Opening sends exactly one first-page request: page "0", notice_type "1".
    auto asked = w.app.requestsTo(InfoWorld::kNotices);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("page"), "0");
    EXPECT_EQ(asked[0].field("notice_type"), "1");
    // The table starts 5 points down and ends at 568 (5 + 563).
    EXPECT_EQ(w.list->msgTableView->frame(), platform::Rect(0, 5, 320, 563));

    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({301, 302, 303})));
    ASSERT_EQ(w.rows(), 3);
    EXPECT_TRUE(w.list->noOrder->isHidden());
    EXPECT_EQ(w.rowText(0, MsgCell::kTitleTag), "消息301");
    // messages() steps each row 86400 s further back, so row 2 is two days before row 0, printed
    // in the two-digit year/month/day form.
    EXPECT_EQ(w.rowText(0, MsgCell::kDateTag), "16/01/02");
    EXPECT_EQ(w.rowText(2, MsgCell::kDateTag), "15/12/31");
    EXPECT_EQ(w.list->msgTableView->rectForRowAtIndexPath(IndexPath::forRow(1, 0)).height(), 50);
    // The rows start under the bars, below a strip of the list's grey.
    EXPECT_EQ(w.ui.cell(w.list->msgTableView, IndexPath::forRow(0, 0))->convertPointToView({0, 0}, nullptr).y, 69);

    // The back button pops the centre; after the transition only the hall is left.
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_EQ(w.ui.navigationStack().size(), 1u);
}

// On an iPod the table itself starts under the bars, so its rows need no room above them: the
// first one sits right under the bar, not under a band of grey.
TEST(MessageCentre, OnAnIPodTheListStartsUnderTheBars) {
    Centre::Options options = Centre::defaultOptions();
    // beforeLaunch runs before the app starts, so the model is set before any screen lays itself
    // out.
    options.beforeLaunch = [](testing_support::AppHarness&) { platform::Device::current()->setModel("iPod touch"); };
    Centre w(options);
    w.open();
    // Here the frame itself starts at 64 and fills the rest of a 568-point screen (64 + 504).
    EXPECT_EQ(w.list->msgTableView->frame(), platform::Rect(0, 64, 320, 504));
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({301, 302, 303})));
    ASSERT_EQ(w.rows(), 3);
    EXPECT_EQ(w.ui.cell(w.list->msgTableView, IndexPath::forRow(0, 0))->convertPointToView({0, 0}, nullptr).y, 64);
    // Pulled down and let go, the list comes back to the same place.
    w.ui.pullHeader(w.list->msgTableView);
    // Answers the pull-down's first page; the extra second lets the header spring back before the
    // row is measured again.
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({304})));
    w.app.advance(1);
    EXPECT_EQ(w.ui.cell(w.list->msgTableView, IndexPath::forRow(0, 0))->convertPointToView({0, 0}, nullptr).y, 64);
}

TEST(MessageCentre, PullUpAddsTheNextPageAndPullDownStartsAgain) {
    Centre w;
    w.open();
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({301, 302})));
    w.ui.pullFooter(w.list->msgTableView);
    // ifFoot stays set while the pull-up's page is waiting.
    EXPECT_TRUE(w.list->ifFoot);
    // The next page is appended after the rows already shown.
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({303})));
    EXPECT_THAT(InfoWorld::rowIds(*w.list), ElementsAre("301", "302", "303"));
    EXPECT_FALSE(w.list->ifFoot);
    EXPECT_FALSE(w.refreshing());

    // The end of the list: the server says so, and the next pull-up asks for that page again.
    w.ui.pullFooter(w.list->msgTableView);
    // After this refusal the page counter does not move on.
    w.answer(InfoWorld::kNotices, {{"code", 10001}, {"msg", "没有更多了"}});
    w.ui.pullFooter(w.list->msgTableView);
    // The refused page 2 is asked for again rather than page 3.
    EXPECT_THAT(w.pagesAsked(InfoWorld::kNotices), ElementsAre("0", "1", "2", "2"));
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({304})));
    // currentPage is the number of the last page that came in.
    EXPECT_EQ(w.list->currentPage, 2);

    w.ui.pullHeader(w.list->msgTableView);
    // A pull-down resets the page to 0 and clears the rows before any reply arrives.
    EXPECT_EQ(w.list->currentPage, 0);
    EXPECT_EQ(w.rows(), 0) << "emptied at once";
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({305, 301})));
    EXPECT_THAT(InfoWorld::rowIds(*w.list), ElementsAre("305", "301"));
    EXPECT_FALSE(w.refreshing());
    // The pull-down asked for page "0" again, after the four earlier requests.
    EXPECT_THAT(w.pagesAsked(InfoWorld::kNotices), ElementsAre("0", "1", "2", "2", "0"));
}

TEST(MessageCentre, AFailedPullUpIsAskedForAgainAndAFailedPullDownLeavesTheEmptyLabel) {
    Centre w;
    w.open();
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({301, 302})));
    w.ui.pullFooter(w.list->msgTableView);
    // A failed next page keeps the rows already shown and clears both the spinner and ifFoot.
    w.fail(InfoWorld::kNotices);
    EXPECT_THAT(InfoWorld::rowIds(*w.list), ElementsAre("301", "302"));
    EXPECT_FALSE(w.refreshing());
    EXPECT_FALSE(w.list->ifFoot);
    w.ui.pullFooter(w.list->msgTableView);
    // The retry asks for the same page number, because the failure did not advance currentPage.
    EXPECT_THAT(w.pagesAsked(InfoWorld::kNotices), ElementsAre("0", "1", "1")) << "page 1 is not skipped";
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({303})));

    w.ui.pullHeader(w.list->msgTableView);
    // The pull-down had already emptied the list, so its failure leaves zero rows and shows the
    // empty label.
    w.fail(InfoWorld::kNotices);
    EXPECT_EQ(w.rows(), 0);
    EXPECT_FALSE(w.list->noOrder->isHidden());
    EXPECT_TRUE(w.ui.isShowingText("暂无消息"));
    EXPECT_FALSE(w.refreshing());
}

TEST(MessageCentre, APullThatCannotGoOutLeavesNothingBehind) {
    Centre w;
    w.open();
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({301, 302})));
    w.offline(true);
    // Request count before the offline pulls, so the test can prove neither pull sent anything.
    const auto asked = w.app.http->count();
    w.ui.pullFooter(w.list->msgTableView);
    // A pull-up with no network shows only the connection toast and leaves ifFoot and currentPage
    // as they were.
    EXPECT_EQ(w.app.toastTexts(), std::vector<std::string>{"请检测您的网络连接"});
    EXPECT_FALSE(w.refreshing());
    EXPECT_FALSE(w.list->ifFoot);
    EXPECT_EQ(w.list->currentPage, 0);
    w.ui.pullHeader(w.list->msgTableView);
    EXPECT_FALSE(w.refreshing());
    // Unlike a pull-down that goes out, one that cannot go out does not clear the rows.
    EXPECT_EQ(w.rows(), 2) << "the rows stay when no new ones can come";
    EXPECT_EQ(w.app.http->count(), asked);

    // Back online: a pull-down replaces the rows (and is remembered), a pull-up asks for page 1.
    w.offline(false);
    w.ui.pullHeader(w.list->msgTableView);
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({303})));
    EXPECT_THAT(InfoWorld::rowIds(*w.list), ElementsAre("303"));
    // Remembered ids accumulate: 301 and 302 from the first page, then 303 from this later first
    // page.
    EXPECT_EQ(w.app.appManager().doneNews(), Json::array({301, 302, 303}));
    w.ui.pullFooter(w.list->msgTableView);
    // Pages "0", "0", "1": the first page on opening, the pull-down after coming back online, then
    // this pull-up. The offline pulls added nothing.
    EXPECT_THAT(w.pagesAsked(InfoWorld::kNotices), ElementsAre("0", "0", "1"));
}

TEST(MessageCentre, APageAskedBeforeAPullDownIsDroppedWhenItComes) {
    Centre w;
    w.open();
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({301, 302})));
    w.ui.pullFooter(w.list->msgTableView);  // page 1 waits
    w.ui.pullHeader(w.list->msgTableView);  // and page 0 again
    // Two requests to the same path are waiting here. This takes the page-1 request from the
    // pull-up, which went out first.
    auto pageOne = *w.app.http->findPending(InfoWorld::kNotices);
    w.app.http->replyJson(pageOne, InfoWorld::listReply(InfoWorld::messages({309})));
    w.app.advance(1.5);
    // The stale page is ignored: 309 never appears, and ifFoot is still cleared.
    EXPECT_EQ(w.rows(), 0);
    EXPECT_FALSE(w.list->ifFoot);
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({305})));
    EXPECT_THAT(InfoWorld::rowIds(*w.list), ElementsAre("305"));
    // 309 from the dropped page is not remembered; 305 from the current first page is.
    EXPECT_EQ(w.app.appManager().doneNews(), Json::array({301, 302, 305}));
    EXPECT_FALSE(w.refreshing());
}

TEST(MessageCentre, FirstPagesRememberEachIdOnceInTheStoredList) {
    Centre w;
    // A list stored by an earlier version, with an id many times.
    w.app.appManager().setDoneNews(Json::array({"300", 301, 301, "300"}));
    // The second pass shows that opening again adds no duplicates.
    for (int opening = 0; opening < 2; ++opening) {
        w.open();
        // Only rows whose id is text or a number count. The row without an id and the row with a
        // null id are skipped.
        w.answer(InfoWorld::kNotices, InfoWorld::listReply(Json::array({{{"id", 301}, {"title", "a"}},
                                                                        {{"id", "302"}, {"title", "b"}},
                                                                        {{"id", 303}, {"title", "c"}},
                                                                        {{"title", "没有id"}},
                                                                        {{"id", nullptr}}})));
        // Duplicates collapse to their first occurrence. New ids are appended in the kind (text or
        // number) they arrived in.
        EXPECT_EQ(w.app.appManager().doneNews(), Json::array({"300", 301, "302", 303}));
        w.ui.tapLeftBarButton();
        w.hallRefreshes();
    }
    // The defaults copy is pretty-printed JSON with a two-space indent.
    EXPECT_EQ(w.storedIds(), "[\n  \"300\",\n  301,\n  \"302\",\n  303\n]");
    // The same message as text or as a number is one id; a next page adds nothing.
    w.open();
    // "303" matches the stored 303, so only 304 is added.
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(Json::array({{{"id", "303"}}, {{"id", 304}}})));
    w.ui.pullFooter(w.list->msgTableView);
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(Json::array({{{"id", 305}}})));
    // 305 came on page 1, and only first pages add ids.
    EXPECT_EQ(w.app.appManager().doneNews(), Json::array({"300", 301, "302", 303, 304}));
    // The stored text and the in-memory list hold the same ids.
    EXPECT_EQ(Json::parse(w.storedIds()), w.app.appManager().doneNews());

    // An empty first page rewrites the list as it is, and shows the empty label.
    w.ui.pullHeader(w.list->msgTableView);
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(Json::array()));
    // The stored list is written back unchanged.
    EXPECT_EQ(Json::parse(w.storedIds()), Json::array({"300", 301, "302", 303, 304}));
    EXPECT_FALSE(w.list->noOrder->isHidden());
}

TEST(MessageCentre, AReplyAfterTheListHasGoneShowsAndStoresNothing) {
    Centre w;
    w.open();
    std::weak_ptr<MsgCenterViewController> weak = w.list;
    // Drops the test's own reference, so only the navigation stack holds the controller.
    w.list.reset();
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.hallRefreshes();
    // Popping the centre freed it before its request was answered.
    EXPECT_TRUE(weak.expired());
    w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({301})));
    EXPECT_EQ(w.app.appManager().doneNews(), Json::array());
    // Nothing was written under the key at all.
    EXPECT_FALSE(w.app.defaults().objectForKey(MsgCenterViewController::kDoneNewsKey));
}

TEST(MessageCentre, RepliesItCannotUseLeaveTheRowsOrShowEmptyTexts) {
    // Each case pairs a reply with the ids expected to stand afterwards.
    struct Case {
        const char* what;
        Json reply;
        std::vector<std::string> ids;
    };
    const Json row = {{"id", 401}, {"title", "保留"}, {"addtime", InfoWorld::kSent}};
    // Only two replies yield a row. "code as text" shows that a text "10000" counts as the success
    // code, and "rows not objects" shows that non-object rows are skipped while the object row is
    // kept.
    const Case cases[] = {
        {"lists null", {{"code", 10000}, {"data", {{"lists", nullptr}}}}, {}},
        {"lists an object", {{"code", 10000}, {"data", {{"lists", row}}}}, {}},
        {"data a text", {{"code", 10000}, {"data", "401"}}, {}},
        {"data a list", {{"code", 10000}, {"data", Json::array({row})}}, {}},
        {"code as text", {{"code", "10000"}, {"data", {{"lists", Json::array({row})}}}}, {"401"}},
        {"another code", {{"code", 10008}, {"data", {{"lists", Json::array({row})}}}}, {}},
        {"code null", {{"code", nullptr}}, {}},
        {"not an object", Json::array({1, 2}), {}},
        {"rows not objects", {{"code", 10000}, {"data", {{"lists", Json::array({1, "x", nullptr, row})}}}}, {"401"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Centre w;
        w.open();
        // A first page with one row, so every case starts from a filled list that the pull-down
        // then empties.
        w.answer(InfoWorld::kNotices, InfoWorld::listReply(InfoWorld::messages({301})));
        w.ui.pullHeader(w.list->msgTableView);
        // Sends the case's reply exactly as written, without wrapping it in listReply, then waits
        // the same 1.5 s that answer() does.
        w.app.http->replyJson(*w.app.http->findPending(InfoWorld::kNotices), c.reply);
        w.app.advance(1.5);
        // The pull-down emptied the list; only rows that came stand in it now.
        EXPECT_EQ(InfoWorld::rowIds(*w.list), c.ids);
        // The empty label is shown exactly when no row came.
        EXPECT_EQ(w.list->noOrder->isHidden(), !c.ids.empty());
        EXPECT_FALSE(w.refreshing());
    }

    // Values of the wrong kind in a row show as empty texts.
    Centre w;
    w.open();
    w.answer(InfoWorld::kNotices,
             InfoWorld::listReply(Json::array({{{"id", Json::array({1})}, {"title", nullptr}, {"addtime", nullptr}},
                                               {{"id", 7}, {"title", 12}, {"addtime", Json::object()}},
                                               {{"title", Json::object()}, {"addtime", "1451700000"}}})));
    ASSERT_EQ(w.rows(), 3);
    EXPECT_EQ(w.rowText(0, MsgCell::kTitleTag), "");
    EXPECT_EQ(w.rowText(0, MsgCell::kDateTag), "");
    // A number title is printed as text. An object or null title, or a date value that is neither
    // a number nor text, shows as empty.
    EXPECT_EQ(w.rowText(1, MsgCell::kTitleTag), "12");
    EXPECT_EQ(w.rowText(1, MsgCell::kDateTag), "");
    EXPECT_EQ(w.rowText(2, MsgCell::kTitleTag), "");
    // An addtime given as text is read like the number: it holds the same value as kSent and gets
    // the same date as the first row of messages().
    EXPECT_EQ(w.rowText(2, MsgCell::kDateTag), "16/01/02");
    // Only 7 counts as an id; the array id and the missing id are not remembered.
    EXPECT_EQ(w.app.appManager().doneNews(), Json::array({7}));
}

}  // namespace
