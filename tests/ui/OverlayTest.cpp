/*
 * Drives progress HUDs, a dimmed overlay and pull-to-refresh through UIDriver, which taps, drags
 * and advances a simulated clock inside each TestProcess. Before each test the OverlayTest fixture
 * makes the window key and puts a 320 x 568 screenView on it. Its toast helper builds the
 * self-hiding message HUD that most tests stack and count through ui.hudTexts(). The timing checks
 * rely on the clock moving only when ui.advance is called.
 */
#include <gtest/gtest.h>

#include "platform/kit/DimmedOverlay.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/kit/RefreshControl.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

using namespace platform;
using testing_support::TestProcess;
using testing_support::UIDriver;

namespace {

struct OverlayTest : ::testing::Test {
    TestProcess process;
    UIDriver ui{process};
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<View> screenView = std::make_shared<View>(Rect{0, 0, 320, 568});
    void SetUp() override {
        window->makeKeyAndVisible();
        window->addSubview(screenView);
    }
    // Removal on hide is set before the delayed hide is scheduled, so the HUD leaves `on` when the
    // fade that starts after `delay` seconds ends. The returned pointer lets a test watch the HUD
    // after that.
    std::shared_ptr<ProgressHUD> toast(const std::shared_ptr<View>& on, const std::string& text, double delay) {
        auto hud = ProgressHUD::showHUDAddedTo(on, true);
        hud->setLabelText(text);
        hud->setCustomView(std::make_shared<ImageView>(Image::named("MessageHUD.bundle/error.png")));
        hud->setMode(ProgressHUD::Mode::CustomView);
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(true, delay);
        return hud;
    }
};

TEST_F(OverlayTest, ToastsStackAndHideAfterTheirOwnDelays) {
    auto first = toast(window, "网络断开", 3.0);
    auto second = toast(window, "更新列表成功", 1.0);
    EXPECT_EQ(ui.hudTexts(), (std::vector<std::string>{"网络断开", "更新列表成功"}));
    // At 1.0 the second toast's delay runs out and it drops from hudTexts, while the first, due at
    // 3.0, stays.
    ui.advance(1.0);
    EXPECT_EQ(ui.hudTexts(), (std::vector<std::string>{"网络断开"}));
    ui.advance(ProgressHUD::kFadeDuration);
    EXPECT_EQ(second->superview(), nullptr) << "removed from its view once the fade ends";
    // The clock is now at 1.0 plus the fade, so 2.0 more passes the first toast's 3.0-second
    // delay.
    ui.advance(2.0);
    EXPECT_TRUE(ui.hudTexts().empty());
}

TEST_F(OverlayTest, HideAllOnAViewLeavesOtherViewsAlone) {
    auto busy = ProgressHUD::showHUDAddedTo(screenView, true);
    busy->setLabelText("正在刷新列表");
    busy->setDimBackground(true);
    toast(screenView, "a", 5.0);
    toast(window, "on the window", 5.0);
    // Hiding goes by the view the HUDs were added to. The busy HUD and toast "a" on screenView
    // count, but the toast on the window does not, even though screenView lies inside the window.
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView(screenView, true), 2u);
    EXPECT_EQ(ui.hudTexts(), (std::vector<std::string>{"on the window"}));
    ui.advance(1);
    EXPECT_TRUE(ProgressHUD::allHUDsForView(screenView).empty());
    EXPECT_EQ(ProgressHUD::allHUDsForView(window).size(), 1u);
}

TEST_F(OverlayTest, AnOverlayKeepsTouchesFromTheViewsBeneath) {
    auto button = std::make_shared<Button>(Rect{100, 300, 100, 40});
    screenView->addSubview(button);
    auto busy = ProgressHUD::showHUDAddedTo(window, false);
    // The HUD on the window is shown without animation, so it takes the tap at once. Hiding it
    // without animation gives the button its touches back at once.
    EXPECT_FALSE(ui.tap(button));
    busy->hide(false);
    EXPECT_TRUE(ui.tap(button));
}

TEST_F(OverlayTest, AMissingIconLeavesItsAreaEmpty) {
    // The icon's file is not in the bundle, so the image is empty but keeps the name it was asked
    // for. A delay of 0 hides the HUD as soon as the clock is advanced, even by 0.
    auto hud = toast(window, "x", 0.0);
    auto icon = std::static_pointer_cast<ImageView>(hud->customView());
    EXPECT_TRUE(icon->image().isEmpty());
    EXPECT_EQ(icon->image().name(), "MessageHUD.bundle/error.png");
    ui.advance(0.0);
    EXPECT_FALSE(hud->isShowing());
}

TEST_F(OverlayTest, TouchesInAHoleGoThrough) {
    auto button = std::make_shared<Button>(Rect{10, 10, 50, 50});
    screenView->addSubview(button);
    auto overlay = std::make_shared<DimmedOverlay>(screenView->bounds());
    screenView->addSubview(overlay);
    EXPECT_FALSE(ui.tap(button));
    // The hole spans 0..100 on both axes and encloses the button's 10..60 square, so the tap
    // reaches the button. The last tap checks that removing the overlay also leaves the button
    // reachable.
    overlay->addHoleRect({0, 0, 100, 100});
    EXPECT_TRUE(ui.tap(button));
    overlay->removeHoles();
    overlay->removeFromSuperview();
    EXPECT_TRUE(ui.tap(button));
}

// ---- pull to refresh ------------------------------------------------------------------------

class Rows : public TableViewDataSource {
public:
    // Rows the table asks for. Each cell is dequeued from the "c" class registered on the table
    // and shows its row number as text.
    long count = 20;
    long tableViewNumberOfRowsInSection(const std::shared_ptr<TableView>&, long) override { return count; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(const std::shared_ptr<TableView>& tv,
                                                                 const IndexPath& ip) override {
        auto cell = tv->dequeueReusableCellWithIdentifier("c", ip);
        cell->textLabel()->setText(std::to_string(ip.row));
        return cell;
    }
};

TEST_F(OverlayTest, PullingTheHeaderAndFooterStartsTheirActions) {
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<TableView>(Rect{0, 64, 320, 504});
    table->registerClass<TableViewCell>("c");
    table->setDataSource(rows);
    screenView->addSubview(table);
    int headers = 0, footers = 0;
    addHeaderWithCallback(table, [&] { ++headers; });
    addFooterWithCallback(table, [&] { ++footers; });

    // pullHeader starts the header action once. A second pull while it is still refreshing is
    // ignored until headerEndRefreshing, which puts the top inset back to 0 at once.
    ui.pullHeader(table);
    EXPECT_EQ(headers, 1);
    EXPECT_TRUE(isHeaderRefreshing(table));
    ui.pullHeader(table);
    EXPECT_EQ(headers, 1) << "a refreshing header does not start again";
    headerEndRefreshing(table);
    EXPECT_FALSE(isHeaderRefreshing(table));
    EXPECT_EQ(table->contentInset().top, 0);

    ui.pullFooter(table);
    EXPECT_EQ(footers, 1);
    EXPECT_TRUE(isFooterRefreshing(table));
    footerEndRefreshing(table);
    // Unlike the header's, the footer's bottom inset returns to 0 only after the clock moves on.
    ui.advance(1);
    EXPECT_EQ(table->contentInset().bottom, 0);

    // A small pull does nothing.
    table->setContentOffset({0, 0});
    // A 20-point drag from the top is less than the pull that starts the header, so the count
    // stays at 1.
    table->beginDragging();
    table->dragBy(0, 20);
    table->endDragging();
    EXPECT_EQ(headers, 1);
}

}  // namespace
