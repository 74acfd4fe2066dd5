// The about page: its version, the call, the store page and the guide, and the logout that clears
// the session and closes the page in that order, with or without the network.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "account/LoginViewController.h"
#include "platform/kit/PhotoBrowser.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/info/InfoWorld.h"

using info_test::InfoWorld;
using platform::Json;
using testing::ElementsAre;

namespace {

// Opens the about page at construction through the InfoWorld helper, so each test starts on that
// page with a logged-in session whose user id is "7".
struct AboutWorld : InfoWorld {
    std::shared_ptr<AboutUsViewController> page = openAbout();

    // Every URL the app asked the system to open, in order; empty means no call and no store page
    // was requested.
    std::vector<std::string> urls() const { return platform::Application::sharedApplication()->requestedURLs(); }
    // Finds the photo browser as the responder of the window's topmost subview; null when the
    // window has no subviews or the top view belongs to something else.
    std::shared_ptr<platform::PhotoBrowser> browser() const {
        auto window = ui.window();
        if (window->subviews().empty()) return nullptr;
        return std::dynamic_pointer_cast<platform::PhotoBrowser>(window->subviews().back()->nextResponder());
    }
    // The alert's title, message and buttons.
    std::vector<std::string> alert() const {
        auto a = std::dynamic_pointer_cast<platform::AlertView>(ui.visibleAlert());
        // No visible alert, or one that is not an AlertView, gives an empty list; otherwise title
        // and message come before the buttons in index order.
        if (!a) return {};
        std::vector<std::string> texts{a->title(), a->message()};
        for (std::size_t i = 0; i < a->numberOfButtons(); ++i)
            texts.push_back(a->buttonTitleAtIndex(static_cast<long>(i)));
        return texts;
    }
};

TEST(About, ShowsTheVersionAndCallsCustomerServiceWhenAsked) {
    AboutWorld w;
    ASSERT_TRUE(w.page);
    EXPECT_EQ(w.page->title(), "关于我们");
    EXPECT_EQ(w.page->verLabel->text(), "当前版本:2.3.1");
    EXPECT_TRUE(w.ui.isShowingText("当前版本:2.3.1"));
    // The intro view does not take touches, and the page starts with no guide images.
    EXPECT_FALSE(w.page->view()->viewWithTag(AboutUsViewController::kIntroTag)->isUserInteractionEnabled());
    EXPECT_TRUE(w.page->imgArray.empty());

    ASSERT_TRUE(w.ui.tapText("联系客服"));
    EXPECT_THAT(w.alert(), ElementsAre("联系我们", "联系Tarvolo请拨打客服电话", "取消", "立即拨打"));
    EXPECT_EQ(w.ui.visibleAlert()->tag(), AboutUsViewController::kCallAlertTag);
    // Cancelling must leave the URL list empty: only the confirming button places the call.
    ASSERT_TRUE(w.ui.answerAlert("取消"));
    EXPECT_TRUE(w.urls().empty());
    ASSERT_TRUE(w.ui.tapText("联系客服"));
    ASSERT_TRUE(w.ui.answerAlert("立即拨打"));
    EXPECT_THAT(w.urls(), ElementsAre("tel://400-000-0001"));

    ASSERT_TRUE(w.ui.tapText("给我们评分"));
    // The store page is read from the app settings, so the test compares against
    // settings.rateStorePage rather than a fixed URL.
    EXPECT_EQ(w.urls().back(), w.app.settings.rateStorePage);
}

TEST(About, TheGuideShowsThePhotoBrowserWithNoPhotosThatATapCloses) {
    AboutWorld w;
    ASSERT_TRUE(w.ui.tapText("使用指南"));
    auto browser = w.browser();
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->isShowing());
    EXPECT_TRUE(browser->photos().empty());
    // A tap anywhere on the browser closes it; the one-second advance lets the closing finish
    // before the about page is expected on top again.
    w.ui.tapAt({160, 300});
    w.app.advance(1);
    EXPECT_FALSE(browser->isShowing());
    EXPECT_EQ(w.ui.visibleScreen(), w.page);
}

TEST(About, LogoutAsksFirstThenClearsTheTokenReportsZeroDropsTheSessionAndCloses) {
    AboutWorld w;
    // Starting the location service first lets the test prove that logout stops it, since
    // locService() is null afterwards.
    w.app.appManager().startUserLocationService();
    ASSERT_TRUE(w.app.appManager().locService());
    ASSERT_TRUE(w.ui.tapRightBarButton());
    EXPECT_THAT(w.alert(), ElementsAre("注销", "是否注销当前账号？", "取消", "确认"));
    EXPECT_EQ(w.ui.visibleAlert()->tag(), AboutUsViewController::kLogoutAlertTag);
    // Cancelling the confirmation keeps both the session and the page.
    ASSERT_TRUE(w.ui.answerAlert("取消"));
    EXPECT_EQ(w.app.session().userID(), "7");
    EXPECT_EQ(w.ui.visibleScreen(), w.page);

    // Confirming adds exactly two requests, in this order: the push token cleared to an empty
    // string, then a location report of 0, 0, both carrying user id "7".
    const auto before = w.app.http->count();
    ASSERT_TRUE(w.ui.tapRightBarButton());
    ASSERT_TRUE(w.ui.answerAlert("确认"));
    const auto& requests = w.app.http->requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_TRUE(requests[before].url.ends_with(InfoWorld::kPushToken));
    EXPECT_EQ(requests[before].field("user_push_token"), "");
    EXPECT_EQ(requests[before].field("user_id"), "7");
    EXPECT_TRUE(requests[before + 1].url.ends_with("/UserCenter/Index/location"));
    EXPECT_EQ(requests[before + 1].field("user_longitude"), "0");
    EXPECT_EQ(requests[before + 1].field("user_latitude"), "0");
    EXPECT_EQ(requests[before + 1].field("user_id"), "7");
    // The service, the session fields and their stored defaults are gone right after confirming,
    // before any reply arrives.
    EXPECT_FALSE(w.app.appManager().locService());
    EXPECT_FALSE(w.app.session().userID());
    EXPECT_FALSE(w.app.session().userSign());
    EXPECT_FALSE(w.app.session().userData());
    for (const char* key : {"userID", "userSign", "userData"}) EXPECT_FALSE(w.app.defaults().objectForKey(key)) << key;
    EXPECT_FALSE(w.menu()->presentedViewController()) << "closed at once, without animation";

    // The replies change nothing; the hall below finds no session and asks for a login.
    for (auto id : w.app.http->pending()) w.app.http->replyJson(id, {{"code", 20011}, {"msg", "ok"}});
    // The advance lets the replies be handled; code 20011 restores nothing, and the screen left
    // showing is the login page.
    w.app.advance(1);
    EXPECT_FALSE(w.app.session().userID());
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(w.ui.visibleScreen()));
}

TEST(About, LogoutWorksOffline) {
    AboutWorld w;
    // The advance of 3.5 s gives the app time to notice the lost network; logout then sends no
    // request but still clears the session and closes the page.
    w.app.reachability->setStatus(platform::NetworkStatus::NotReachable);
    w.app.advance(3.5);
    const auto before = w.app.http->count();
    ASSERT_TRUE(w.ui.tapRightBarButton());
    ASSERT_TRUE(w.ui.answerAlert("确认"));
    EXPECT_EQ(w.app.http->count(), before);
    EXPECT_FALSE(w.app.session().userID());
    EXPECT_FALSE(w.app.session().userSign());
    EXPECT_FALSE(w.app.session().userData());
    EXPECT_FALSE(w.menu()->presentedViewController());
}

}  // namespace
