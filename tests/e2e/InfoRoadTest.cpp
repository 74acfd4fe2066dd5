// The information screens against the sandbox: the message centre's pages and a message whose
// picture comes from the sandbox and is fitted to the page, a help topic, feedback the platform
// takes, and the logout.
#include <gtest/gtest.h>

#include "account/LoginViewController.h"
#include "info/AboutUsViewController.h"
#include "info/FeedbackViewController.h"
#include "info/HelpDetailViewController.h"
#include "info/MsgCenterViewController.h"
#include "info/MsgDetailViewController.h"
#include "menu/MenuViewController.h"
#include "orders/StartViewController.h"
#include "platform/kit/DrawerController.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"
#include "tests/support/SandboxApp.h"
#include "util/SBManager.h"

namespace e2e {
namespace {

using platform::Json;
using testing_support::AppHarness;

// The app of the sandbox's demo courier, logged in, against the sandbox.
class InfoRoad {
public:
    InfoRoad() : app({.beforeLaunch = [this](AppHarness& h) { wire(h); }, .launch = false}) { app.launch(); }

    bool waitFor(const std::function<bool()>& done) { return testing_support::waitWithClock(app, done); }

    // The hall with its rows, its daily picture closed.
    std::shared_ptr<StartViewController> hall() {
        auto screen = std::dynamic_pointer_cast<StartViewController>(app.centerNav()->viewControllers().front());
        EXPECT_TRUE(waitFor([&] { return screen->newsListTab && screen->newsListTab->numberOfRowsInSection(0) > 0; }));
        EXPECT_TRUE(waitFor([&] { return !closeButtons().empty(); }));
        settleHall();
        return screen;
    }
    // Back in the hall: its refresh ends, and the daily picture, shown again, is closed.
    void settleHall() {
        EXPECT_TRUE(waitFor([&] { return app.ui.visibleScreenAs<StartViewController>() && app.busyTexts().empty(); }));
        // The day's picture follows the session check over the network; it may come late or not at all.
        testing_support::waitWithClock(
            app, [&] { return !closeButtons().empty(); }, 40);
        // The list's toast takes touches while it shows.
        app.advance(3);
        for (auto& close : closeButtons()) app.ui.tap(close);
        app.advance(1);
    }
    // The visible screen once it is a `Screen` whose requests have ended.
    template <class Screen>
    std::shared_ptr<Screen> settled() {
        EXPECT_TRUE(waitFor([&] { return app.ui.visibleScreenAs<Screen>() && app.busyTexts().empty(); }));
        app.advance(1.5);
        return app.ui.visibleScreenAs<Screen>();
    }
    std::string pictureSizes(platform::WebView& web) {
        EXPECT_TRUE(waitFor([&] { return web.document() && !web.isLoading(); }));
        return web.stringByEvaluatingJavaScriptFromString(
            "var s = []; for (var i = 0; i < document.images.length; i++)"
            " s.push(document.images[i].width + 'x' + document.images[i].height); s.join(' ')");
    }

    sandbox::InProcessSandbox sandbox;  // first: it outlives the app's client
    AppHarness app;

private:
    void wire(AppHarness& h) {
        platform::TextLayout::installMeasurer();
        ASSERT_TRUE(testing_support::connectToSandbox(h, sandbox));
    }
    std::vector<std::shared_ptr<platform::View>> closeButtons() const {
        return app.ui.findAll([](const platform::View& v) {
            auto b = dynamic_cast<const platform::Button*>(&v);
            return b && b->currentImage().name() == "xx";
        });
    }
};

TEST(InfoRoad, MessagesPageOnAndAMessageShowsItsPictureFitted) {
    InfoRoad road;
    road.hall();
    ASSERT_TRUE(road.app.ui.tapRightBarButton());
    auto list = road.settled<MsgCenterViewController>();
    ASSERT_TRUE(list);
    // The first page goes out as the list loads; its reply may come after the loading text went.
    ASSERT_TRUE(road.waitFor([&] { return !list->msgArray.empty(); }));
    ASSERT_EQ(list->msgArray.size(), 10u);
    EXPECT_EQ(road.app.appManager().doneNews().size(), 10u);
    road.app.ui.pullFooter(list->msgTableView);
    ASSERT_TRUE(road.waitFor([&] { return list->msgArray.size() == 12u && !list->ifFoot; }));
    road.app.advance(1.5);
    road.app.ui.pullFooter(list->msgTableView);  // past the last page
    ASSERT_TRUE(road.waitFor([&] { return !list->ifFoot; }));
    EXPECT_EQ(list->msgArray.size(), 12u);
    EXPECT_EQ(list->currentPage, 1) << "the page that did not come is asked for again next time";
    road.app.advance(1.5);
    EXPECT_TRUE(road.app.ui.hudTexts().empty());

    road.app.ui.selectRow(list->msgTableView, platform::IndexPath::forRow(2, 0));  // the rain notice, 303
    auto page = road.settled<MsgDetailViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->selectMsgId, Json(303));
    EXPECT_EQ(road.pictureSizes(*page->detalWeb), "300x200");
}

TEST(InfoRoad, AHelpTopicFeedbackAndTheLogout) {
    InfoRoad road;
    road.hall();
    auto& ui = road.app.ui;
    auto topic = std::dynamic_pointer_cast<HelpDetailViewController>(
        SBManager::sharedSBManager()->getVCWithVCIdentifier(HelpDetailViewController::kSceneIdentifier, "Storyboard"));
    topic->setSelectMsgId("3");
    road.app.centerNav()->pushViewController(topic, true);
    EXPECT_EQ(road.pictureSizes(*topic->detalWeb), "300x200");
    EXPECT_EQ(topic->title(), "配送流程");
    road.app.advance(1);
    ASSERT_TRUE(ui.tapLeftBarButton());

    // The menu's feedback row, then its about row.
    // The row is chosen through the menu's own table delegate: a late picture or toast of the hall,
    // which come over the network, could take a tap.
    auto openRow = [&](long row) {
        road.settleHall();
        auto menu = std::dynamic_pointer_cast<MenuViewController>(road.app.drawer()->leftDrawerViewController());
        road.app.drawer()->openDrawerSide(platform::DrawerSide::Left, false);
        menu->tableViewDidSelectRowAtIndexPath(menu->myTableView, platform::IndexPath::forRow(row, 0));
        road.app.advance(MenuViewController::kPresentDelay + 1);
    };
    openRow(3);
    auto feedback = road.settled<FeedbackViewController>();
    ASSERT_TRUE(feedback);
    ASSERT_TRUE(ui.type(feedback->content, "希望增加夜间订单"));
    ASSERT_TRUE(ui.tap(feedback->submitBtn));
    ASSERT_TRUE(road.waitFor([&] { return feedback->content->text().empty(); })) << "status 1 empties the line";
    road.app.advance(1.5);
    ASSERT_TRUE(ui.tapLeftBarButton());

    openRow(5);
    ASSERT_TRUE(road.settled<AboutUsViewController>());
    ASSERT_TRUE(ui.tapRightBarButton());
    ASSERT_TRUE(ui.answerAlert("确认"));
    EXPECT_FALSE(UserInformationManager::shardUIManager()->userID());
    EXPECT_TRUE(road.waitFor([&] { return ui.visibleScreenAs<LoginViewController>() != nullptr; }));
}

}  // namespace
}  // namespace e2e
