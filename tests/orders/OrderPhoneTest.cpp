// The customers' numbers of an order: a row per number, each dialling its own, and a toast when
// the order gave none.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "orders/OrderPhoneViewController.h"
#include "orders/StartViewController.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/orders/FinishedOrdersWorld.h"

using orders_test::FinishedOrdersWorld;
using platform::Json;
using testing::ElementsAre;

namespace {

// Adds to the finished-orders world the phone screen that open pushes, plus readers for what it
// shows and what it dialled. Call open first, because shownRows and toasts dereference screen.
struct PhoneWorld : FinishedOrdersWorld {
    std::shared_ptr<OrderPhoneViewController> screen;

    // The list opened as the segue "goPhonePage" opens it, with the order's goods.
    void open(const Json& goods) { screen = pushScene<OrderPhoneViewController>({{"orderPhone", goods}}); }
    // A row counts as shown when its view, tagged kRowTag plus its index, is not hidden. Every one
    // of the kRows rows is checked, so hidden rows past the list's end are left out.
    std::vector<int> shownRows() const {
        std::vector<int> rows;
        for (int i = 0; i < OrderPhoneViewController::kRows; ++i)
            if (!screen->view()->viewWithTag(OrderPhoneViewController::kRowTag + i)->isHidden()) rows.push_back(i);
        return rows;
    }
    // Only HUDs that are still showing count, so a toast that has faded no longer appears.
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& hud : platform::ProgressHUD::allHUDsForView(screen->view()))
            if (hud->isShowing()) texts.push_back(hud->labelText());
        return texts;
    }
    std::vector<std::string> dialled() const { return platform::Application::sharedApplication()->requestedURLs(); }
};

// Builds the goods array the screen reads: one record per phone, each with the same address.
Json numbers(std::initializer_list<Json> phones) {
    Json goods = Json::array();
    for (const auto& phone : phones) goods.push_back({{"phone", phone}, {"address", "成都市"}});
    return goods;
}

}  // namespace

TEST(CustomerNumbers, EachRowShowsAndDialsItsOwnNumber) {
    PhoneWorld w;
    // The three numbers are a plain string, a string with spaces, a hyphen and a bracketed note,
    // and an integer, which the screen shows as its digits.
    w.open(numbers({"13551000001", "135 5100-0002 (晚上)", 13551000003LL}));
    ASSERT_TRUE(w.screen);
    EXPECT_EQ(w.screen->title(), "顾客号码");
    EXPECT_THAT(w.shownRows(), ElementsAre(0, 1, 2));
    EXPECT_TRUE(w.toasts().empty());
    EXPECT_TRUE(w.ui.isShowingText("135 5100-0002 (晚上)"));
    EXPECT_TRUE(w.ui.isShowingText("13551000003"));

    for (int row : {1, 0, 2}) ASSERT_TRUE(w.ui.tapTag(OrderPhoneViewController::kCallTag + row));
    // Tapping rows in the order 1, 0, 2 yields URLs in that same order, so each button dials its
    // own row. The second number is dialled with its spaces and bracketed note dropped and its
    // hyphen kept.
    EXPECT_THAT(w.dialled(), ElementsAre("tel://1355100-0002", "tel://13551000001", "tel://13551000003"));

    // Back returns to the start screen once the navigation transition has run.
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
}

TEST(CustomerNumbers, WithoutAListTheToastStaysFourSeconds) {
    // Null, a bare string and an object are not lists, so each one shows no rows and the
    // no-numbers toast.
    for (const Json& goods : {Json(), Json("13551000001"), Json::object()}) {
        SCOPED_TRACE(goods.dump());
        PhoneWorld w;
        w.open(goods);
        EXPECT_TRUE(w.shownRows().empty());
        EXPECT_THAT(w.toasts(), ElementsAre(OrderPhoneViewController::kNoNumbers));
        // The two advances put the clock 0.05 s before and then 0.05 s after the toast's time is
        // up. The second advance also waits out the fade.
        w.app.advance(OrderPhoneViewController::kNoNumbersDelay - platform::kNavigationTransitionDuration - 0.05);
        EXPECT_THAT(w.toasts(), ElementsAre(OrderPhoneViewController::kNoNumbers));
        w.app.advance(0.1 + platform::ProgressHUD::kFadeDuration);
        EXPECT_TRUE(w.toasts().empty());
    }
}

TEST(CustomerNumbers, AnEmptyListShowsNothingAndALongOneFillsTheRowsThereAre) {
    {
        PhoneWorld w;
        // An empty array is still a list, so it gets neither rows nor the toast.
        w.open(Json::array());
        EXPECT_TRUE(w.shownRows().empty());
        EXPECT_TRUE(w.toasts().empty());
    }
    {
        PhoneWorld w;
        // Seven numbers fill only the five rows there are. The sixth number is not shown, and the
        // fifth row still dials "5".
        w.open(numbers({"1", "2", "3", "4", "5", "6", "7"}));
        EXPECT_THAT(w.shownRows(), ElementsAre(0, 1, 2, 3, 4));
        EXPECT_FALSE(w.ui.isShowingText("6"));
        ASSERT_TRUE(w.ui.tapTag(OrderPhoneViewController::kCallTag + 4));
        EXPECT_THAT(w.dialled(), ElementsAre("tel://5"));
    }
    {
        PhoneWorld w;
        // Items that are not records, or that have a null phone, still take a row, but tapping
        // such a row dials nothing.
        w.open(Json::array({"not a record", {{"phone", nullptr}}}));
        EXPECT_THAT(w.shownRows(), ElementsAre(0, 1));
        ASSERT_TRUE(w.ui.tapTag(OrderPhoneViewController::kCallTag + 1));
        EXPECT_TRUE(w.dialled().empty()) << "nothing to dial";
    }
}
