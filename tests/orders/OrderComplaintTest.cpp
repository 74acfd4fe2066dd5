// The complaint screen: the help panel and its shade on the clock, the tick rows, the form moving
// for the keyboard, the customer-service call, and leaving without sending anything.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "orders/ComplaintPopUpView.h"
#include "orders/FeedbackOptionCell.h"
#include "orders/LinkRules.h"
#include "orders/OrderComplaintVC.h"
#include "orders/StartViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "tests/orders/FinishedOrdersWorld.h"
#include "util/ViewGeometry.h"
#include "widgets/QueryBtn.h"

using orders_test::FinishedOrdersWorld;
using platform::IndexPath;
using testing::ElementsAre;

namespace {

// Fixture that pushes the complaint screen in its constructor. Its helpers read the help panel's
// geometry, the banner arrow, the shade's visibility and the tick state of each row, so tests
// compare these values rather than views.
struct ComplaintWorld : FinishedOrdersWorld {
    std::shared_ptr<OrderComplaintVC> screen;

    // Pushed as the in-service screen pushes it: from the storyboard, handed nothing.
    ComplaintWorld() { screen = pushScene<OrderComplaintVC>(); }

    // The panel's top in the coordinates that topS gives. When folded it equals minus the panel's
    // height, so the whole panel sits above the visible area.
    double popTop() const { return topS(*screen->popView); }
    double popHeight() const { return heightS(*screen->popView); }
    // The name of the banner arrow's image is the visible sign of the fold state: "_dn" while
    // folded and "_up" once the panel is open.
    std::string arrow() const { return screen->qbtn->arrowIV->image().name(); }
    // Visibility only. Alpha is checked on its own because a folding shade stays unhidden at alpha
    // 0 until its move finishes.
    bool shadeShown() const { return !screen->shadeView->isHidden(); }
    // Looks up the cell at a row of section 0. The cast yields null for any other cell type, and
    // every caller dereferences the result, so only rows 0 to 3 are asked for.
    std::shared_ptr<FeedbackOptionCell> option(long row) {
        return std::dynamic_pointer_cast<FeedbackOptionCell>(ui.cell(screen->tableView, IndexPath::forRow(row, 0)));
    }
    // Reads wkSelected of rows 0 to 3, matching the four rows that the first test finds in the
    // table.
    std::vector<bool> ticks() {
        std::vector<bool> all;
        for (long row = 0; row < 4; ++row) all.push_back(option(row)->wkSelected());
        return all;
    }
};

}  // namespace

TEST(OrderComplaint, OpensWithFourUntickedProblemsAndTheHelpFolded) {
    ComplaintWorld w;
    ASSERT_TRUE(w.screen);
    EXPECT_EQ(w.screen->title(), "订单异常");
    EXPECT_EQ(w.screen->qbtn->style(), QueryBtnStyleComplaintHelp);
    EXPECT_TRUE(w.screen->qbtn->isClose());
    EXPECT_EQ(w.arrow(), "complaint_btn_indicator_dn");
    EXPECT_TRUE(w.ui.isShowingText("配送中有问题，客服打不通怎么办?"));
    EXPECT_EQ(w.screen->textView->text(), OrderComplaintVC::kPlaceholder);
    EXPECT_EQ(w.screen->textView->textColor(), platform::Color::lightGray());
    // A folded panel of height H has its top at -H, for example -200 for a panel 200 high.
    EXPECT_EQ(w.popTop(), -w.popHeight());
    EXPECT_EQ(widthS(*w.screen->popView), 320);
    EXPECT_FALSE(w.shadeShown());
    EXPECT_EQ(w.screen->shadeView->alpha(), 0);
    // The shade begins at y 40, the same top the open panel takes, and reaches down as far as the
    // form is tall.
    EXPECT_EQ(w.screen->shadeView->frame(), platform::Rect(0, 40, 320, heightS(*w.screen->bgView)));

    ASSERT_EQ(w.screen->tableView->numberOfRowsInSection(0), 4);
    std::vector<std::string> titles;
    for (long row = 0; row < 4; ++row) {
        titles.push_back(w.option(row)->title());
        // Each row is 41 points high and starts with the unticked icon.
        EXPECT_EQ(w.screen->tableView->rectForRowAtIndexPath(IndexPath::forRow(row, 0)).height(), 41);
        EXPECT_EQ(w.option(row)->iconIV->image().name(), "complaint_btn_no");
    }
    EXPECT_THAT(titles, ElementsAre("商家出餐速度太慢", "商家发单和实际配送地点情况不符", "无法联系到商家", "无法联系到客户"));
}

// Opening and closing each take one 0.5 s move. The targets are set at once, and the banner's
// state follows only when the move completes.
TEST(OrderComplaint, TheBannerFoldsTheHelpOutAndInOverHalfASecond) {
    ComplaintWorld w;
    ASSERT_TRUE(w.ui.tap(w.screen->qbtn));
    // The panel and the shade head for their places at once; the banner turns when they arrive.
    EXPECT_EQ(w.popTop(), 40);
    EXPECT_TRUE(w.shadeShown());
    EXPECT_EQ(w.screen->shadeView->alpha(), 0.5);
    auto moves = platform::Animator::shared()->animationsFor(*w.screen->popView);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].duration, 0.5);
    // At 0.49 s the move is still running, so the banner still reads closed. A further 0.02 s
    // passes the end of the move, and the banner flips.
    w.app.advance(0.49);
    EXPECT_TRUE(w.screen->qbtn->isClose());
    EXPECT_EQ(w.arrow(), "complaint_btn_indicator_dn");
    w.app.advance(0.02);
    EXPECT_FALSE(w.screen->qbtn->isClose());
    EXPECT_EQ(w.arrow(), "complaint_btn_indicator_up");

    // Folding mirrors opening. The panel and the alpha jump to their targets, but the shade is
    // hidden only in the completion step after 0.5 s.
    ASSERT_TRUE(w.ui.tap(w.screen->qbtn));
    EXPECT_EQ(w.popTop(), -w.popHeight());
    EXPECT_EQ(w.screen->shadeView->alpha(), 0);
    EXPECT_TRUE(w.shadeShown()) << "the shade fades before it goes";
    w.app.advance(0.51);
    EXPECT_FALSE(w.shadeShown());
    EXPECT_TRUE(w.screen->qbtn->isClose());
    EXPECT_EQ(w.arrow(), "complaint_btn_indicator_dn");
}

TEST(OrderComplaint, ATapOnTheShadeFoldsTheHelpAsTheBannerDoes) {
    ComplaintWorld w;
    ASSERT_TRUE(w.ui.tap(w.screen->qbtn));
    w.app.advance(0.6);
    // The shade covers the options: a tap there reaches the shade, not a row.
    ASSERT_TRUE(w.ui.tapAt({160, 480}) == w.screen->shadeView);
    EXPECT_EQ(w.popTop(), -w.popHeight());
    w.app.advance(0.6);
    EXPECT_FALSE(w.shadeShown());
    EXPECT_TRUE(w.screen->qbtn->isClose());
    EXPECT_THAT(w.ticks(), ElementsAre(false, false, false, false));
}

// Two taps each round, the second one during the move. After settling, the state has flipped
// exactly once, so a tap made while the panel moves is dropped.
TEST(OrderComplaint, TapsWhileTheHelpMovesLeaveBannerPanelAndShadeAgreeing) {
    ComplaintWorld w;
    // Each wait (0, 0.2 and 0.45 s) is shorter than the 0.5 s move, so every second tap lands
    // mid-move.
    for (double wait : {0.0, 0.2, 0.45}) {
        SCOPED_TRACE(wait);
        const bool wasClosed = w.screen->qbtn->isClose();
        ASSERT_TRUE(w.ui.tap(w.screen->qbtn));
        w.app.advance(wait);
        w.ui.tap(w.screen->qbtn);
        w.app.advance(0.6);
        const bool open = !w.screen->qbtn->isClose();
        EXPECT_EQ(open, wasClosed) << "one fold per move";
        // Whatever the outcome, the panel's position, the shade's visibility and its alpha must
        // all agree with the banner.
        EXPECT_EQ(w.popTop(), open ? 40 : -w.popHeight());
        EXPECT_EQ(w.shadeShown(), open);
        EXPECT_EQ(w.screen->shadeView->alpha(), open ? 0.5 : 0);
    }
}

TEST(OrderComplaint, RowsTickAndUntickEachOnItsOwn) {
    ComplaintWorld w;
    // Each select toggles its own row. Row 0 is hit three times and ends ticked, and rows 1, 2 and
    // 3 are hit once each, so all four end up ticked.
    for (long row : {0, 2, 0, 1, 3, 0}) w.ui.selectRow(w.screen->tableView, IndexPath::forRow(row, 0));
    EXPECT_THAT(w.ticks(), ElementsAre(true, true, true, true));
    EXPECT_EQ(w.option(0)->iconIV->image().name(), "complaint_btn_yes");
    // The table's selection is cleared after each tap, so the tick lives only in the cell's own
    // state.
    EXPECT_FALSE(w.screen->tableView->indexPathForSelectedRow()) << "no row stays selected";
    // A second select of row 2 unticks it and leaves the others as they were.
    w.ui.selectRow(w.screen->tableView, IndexPath::forRow(2, 0));
    EXPECT_THAT(w.ticks(), ElementsAre(true, true, false, true));
    EXPECT_EQ(w.option(2)->iconIV->image().name(), "complaint_btn_no");
}

TEST(OrderComplaint, TheFormMovesUpWhileTypingAndBackAfter) {
    ComplaintWorld w;
    auto form = w.screen->bgView;
    EXPECT_EQ(topS(*form), 64);
    ASSERT_TRUE(w.ui.tap(w.screen->textView));
    // The form's top constraint moves from 64 to -80 when editing begins. The frame follows in a
    // 0.2 s animation.
    EXPECT_EQ(w.screen->bgViewTop->constant(), -80);
    EXPECT_EQ(w.screen->textView->text(), "") << "the placeholder makes way";
    w.app.settle();
    EXPECT_EQ(topS(*form), -80);
    auto moves = platform::Animator::shared()->animationsFor(*form);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].duration, 0.2);
    ASSERT_TRUE(w.ui.type(w.screen->textView, "出餐慢"));
    // The wait of 0.3 s is longer than the 0.2 s move, so the form has arrived before the tap
    // below.
    w.app.advance(0.3);

    // A tap on the form's empty place puts the keyboard away; so does one below the raised form.
    ASSERT_TRUE(w.ui.tapAt({160, 400}));
    EXPECT_FALSE(w.screen->textView->isFirstResponder());
    EXPECT_EQ(w.screen->bgViewTop->constant(), 64);
    w.app.advance(0.3);
    EXPECT_EQ(topS(*form), 64);
    EXPECT_EQ(w.screen->textView->text(), "出餐慢");

    ASSERT_TRUE(w.ui.tap(w.screen->textView));
    w.app.advance(0.3);
    ASSERT_EQ(topS(*form), -80);
    // At (160, 540) the point lies below the raised form. A tap there also ends editing and lowers
    // the form.
    ASSERT_TRUE(w.ui.tapAt({160, 540}));
    EXPECT_FALSE(w.screen->textView->isFirstResponder());
    w.app.advance(0.3);
    EXPECT_EQ(topS(*form), 64);
    // The text was cleared on focus and nothing was typed, so ending editing puts the placeholder
    // back.
    EXPECT_EQ(w.screen->textView->text(), OrderComplaintVC::kPlaceholder) << "nothing typed: the placeholder is back";
}

TEST(OrderComplaint, CustomerServiceIsCalledAndClosingSendsNothing) {
    ComplaintWorld w;
    ASSERT_TRUE(w.ui.tapRightBarButton());
    // The right bar button requests exactly one URL: the tel link that LinkRules builds from the
    // service phone in Settings.
    EXPECT_THAT(platform::Application::sharedApplication()->requestedURLs(),
                ElementsAre(*LinkRules::telURL(platform::Settings::current()->servicePhone)));

    w.ui.selectRow(w.screen->tableView, IndexPath::forRow(1, 0));
    ASSERT_TRUE(w.ui.tap(w.screen->textView));
    ASSERT_TRUE(w.ui.type(w.screen->textView, "地址不对"));
    // Records how many requests existed before closing, so the loop below inspects only those sent
    // afterwards.
    const auto sentBefore = w.app.http->count();
    std::weak_ptr<OrderComplaintVC> gone = w.screen;
    // Drops the test's own reference, so that expiry of the weak pointer later proves the app
    // released the screen.
    w.screen.reset();
    ASSERT_TRUE(w.ui.tapText("关闭"));
    // Advancing by one navigation transition lets the pop finish and the hall appear.
    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
    // The platform takes no complaints: only the hall's own session check goes out as it appears.
    for (std::size_t id = sentBefore; id < w.app.http->count(); ++id)
        EXPECT_TRUE(platform::hasSuffix(w.app.http->requests()[id].url, testing_support::AppHarness::kCheckUser))
            << w.app.http->requests()[id].url;
    EXPECT_TRUE(w.app.toastTexts().empty()) << "nothing claims it was sent";
    EXPECT_TRUE(gone.expired()) << "the ticks and the text go with the screen";
}
