// The help centre: the topics of page "0" only, a row opening its topic, the empty label, and
// replies it cannot use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "info/MsgCell.h"
#include "platform/kit/RefreshControl.h"
#include "platform/ui/Label.h"
#include "tests/info/InfoWorld.h"

using info_test::InfoWorld;
using platform::IndexPath;
using platform::Json;
using testing::ElementsAre;

namespace {

TEST(HelpCentre, TheMenuOpensPageZeroAndARowOpensItsTopic) {
    InfoWorld w;
    auto help = w.openHelp();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title(), "帮助中心");
    // The table sits 5 points down at 320 by 563, with neither a pull-to-refresh header nor a
    // load-more footer attached.
    EXPECT_EQ(help->msgTableView->frame(), platform::Rect(0, 5, 320, 563));
    EXPECT_FALSE(platform::RefreshControl::of(help->msgTableView, platform::RefreshControl::Kind::Header));
    EXPECT_FALSE(platform::RefreshControl::of(help->msgTableView, platform::RefreshControl::Kind::Footer));

    // Twelve topics give twelve rows; the first shows its title and hides its date view.
    w.answer(InfoWorld::kHelpList, InfoWorld::listReply(InfoWorld::topics(12)));
    ASSERT_EQ(help->msgTableView->numberOfRowsInSection(0), 12);
    auto cell = w.ui.cell(help->msgTableView, IndexPath::forRow(0, 0));
    EXPECT_EQ(std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(MsgCell::kTitleTag))->text(), "关于Tarvolo");
    EXPECT_TRUE(cell->viewWithTag(MsgCell::kDateTag)->isHidden());
    // However many rows came, there is no next page: dragging past the end asks for nothing.
    w.ui.drag({160, 500}, {160, 60}, 10);
    w.ui.drag({160, 500}, {160, 60}, 10);
    w.app.advance(1);
    // After two drags past the end and a one-second wait, only page "0" was ever asked for.
    EXPECT_THAT(w.pagesAsked(InfoWorld::kHelpList), ElementsAre("0"));

    // Selecting row 0 pushes the topic page; selectMsgId keeps the JSON id 1 and the detail
    // request sends it as the text "1".
    w.ui.selectRow(help->msgTableView, IndexPath::forRow(0, 0));
    w.app.advance(platform::kNavigationTransitionDuration);
    auto topic = std::dynamic_pointer_cast<HelpDetailViewController>(w.ui.visibleScreen());
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->title(), "关于Tarvolo");
    EXPECT_EQ(topic->selectMsgId, Json(1));
    EXPECT_EQ(w.app.requestsTo(InfoWorld::kHelp).back().field("id"), "1");
    // After the topic's page is answered, back returns to the help list once the transition ends.
    w.answer(InfoWorld::kHelp, InfoWorld::page("<p>同城即时配送平台</p>"));
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_EQ(w.ui.visibleScreen(), help);

    // Back closes the help centre at once, over the hall with the drawer open.
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    EXPECT_FALSE(w.menu()->presentedViewController());
}

TEST(HelpCentre, RepliesWithoutTopicsShowTheEmptyLabel) {
    // Each reply lacks a usable topic list: empty, null, a non-success code, data as an array,
    // lists as an object, a bare string, or a failed request.
    const std::optional<Json> replies[] = {
        InfoWorld::listReply(Json::array()),
        InfoWorld::listReply(nullptr),
        InfoWorld::listReply(InfoWorld::topics(2), 10008),
        Json{{"code", 10000}, {"data", Json::array()}},
        Json{{"code", 10000}, {"data", {{"lists", {{"id", 1}}}}}},
        Json("10000"),
        std::nullopt,  // the request failed
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply ? reply->dump() : "failure");
        InfoWorld w;
        auto help = w.openHelp();
        if (reply) w.answer(InfoWorld::kHelpList, *reply);
        else w.fail(InfoWorld::kHelpList);
        // In every case the table stays empty and the empty label is shown rather than hidden.
        EXPECT_EQ(help->msgTableView->numberOfRowsInSection(0), 0);
        EXPECT_FALSE(help->noOrder->isHidden());
        EXPECT_TRUE(w.ui.isShowingText("暂无帮助信息"));
    }
}

TEST(HelpCentre, ATopicRowOfOtherKindsShowsAnEmptyTitleAndOpensTheDefaultTitle) {
    InfoWorld w;
    auto help = w.openHelp();
    // A null id and an array title are kept as a row; the label shows an empty title, and the
    // pushed topic falls back to the default title and sends an empty id.
    w.answer(InfoWorld::kHelpList, InfoWorld::listReply(Json::array({{{"id", nullptr}, {"title", Json::array()}}})));
    auto cell = w.ui.cell(help->msgTableView, IndexPath::forRow(0, 0));
    EXPECT_EQ(std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(MsgCell::kTitleTag))->text(), "");
    w.ui.selectRow(help->msgTableView, IndexPath::forRow(0, 0));
    w.app.advance(platform::kNavigationTransitionDuration);
    auto topic = std::dynamic_pointer_cast<HelpDetailViewController>(w.ui.visibleScreen());
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->title(), "详情");
    EXPECT_EQ(w.app.requestsTo(InfoWorld::kHelp).back().field("id"), "");
}

}  // namespace
