// The menu's rows and picture open their screens, and the drawer's visual state.
#include <gtest/gtest.h>

#include "menu/DrawerVisualStateManager.h"
#include "menu/MenuCell.h"
#include "platform/ui/NavigationController.h"
#include "wallet/TreasuryAccountVC.h"
#include "tests/menu/MenuWorld.h"

using menu_test::MenuWorld;
using platform::DrawerController;
using platform::DrawerSide;
using platform::Transform3D;

namespace {

TEST(MenuRows, EachRowPresentsItsScreenAfterAPauseWithTheDrawerOpenBehind) {
    const char* screens[] = {"MyOrderViewController", "TreasuryAccountVC",        "IntegralViewController",
                             "FeedbackViewController", "HelpCenterViewController", "AboutUsViewController"};
    MenuWorld w;
    w.openDrawer();
    auto menu = w.menu();
    for (long row = 0; row < 6; ++row) {
        SCOPED_TRACE(screens[row]);
        auto cell = std::dynamic_pointer_cast<MenuCell>(w.ui.cell(menu->myTableView, {0, row}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->title->text(), MenuViewController::kRows[static_cast<std::size_t>(row)].title);
        EXPECT_EQ(cell->icon->image().name(), MenuViewController::kRows[static_cast<std::size_t>(row)].icon);
        ASSERT_TRUE(w.ui.tap(cell));
        w.app.advance(0.29);
        EXPECT_FALSE(menu->presentedViewController());
        w.app.advance(0.01);
        auto nav = std::dynamic_pointer_cast<platform::NavigationController>(menu->presentedViewController());
        ASSERT_TRUE(nav);
        EXPECT_EQ(nav->viewControllers().front()->className(), screens[row]);
        w.app.advance(1);
        EXPECT_EQ(w.ui.visibleScreen(), nav->viewControllers().front());
        EXPECT_TRUE(w.drawerOpen());

        // Each closes by dismissing its navigation controller (the vault by its own title bar's
        // back button). The hall, in view again, closes the drawer as it appears.
        w.failPendingLoads();
        if (row == 1) w.ui.tapAt({30, 42});
        else ASSERT_TRUE(w.ui.tapLeftBarButton());
        w.app.advance(1);
        EXPECT_FALSE(menu->presentedViewController());
        EXPECT_FALSE(w.drawerOpen());
        w.hallRefreshes();
        w.openDrawer();
        // A selected row looks like the others.
        EXPECT_TRUE(cell->isSelected());
        EXPECT_TRUE(cell->selectedBackgroundView());
        EXPECT_FALSE(cell->selectedBackgroundView()->backgroundColor());
    }
    // The last row is still selected; a tap on it opens its screen again rather than closing the drawer.
    auto last = w.ui.cell(menu->myTableView, {0, 5});
    ASSERT_TRUE(last->isSelected());
    ASSERT_TRUE(w.ui.tap(last));
    w.app.advance(0.3);
    EXPECT_TRUE(w.drawerOpen());
    ASSERT_TRUE(menu->presentedViewController());
}

TEST(MenuRows, APictureTapClosesTheDrawerThenPresentsTheProfile) {
    MenuWorld w;
    w.openDrawer();
    auto menu = w.menu();
    ASSERT_TRUE(w.ui.tap(menu->headIV));
    EXPECT_EQ(w.app.drawer()->centerContainerView()->frame().x(), 0) << "closing, animated";
    w.app.advance(0.29);
    EXPECT_FALSE(menu->presentedViewController());
    w.app.advance(0.01);
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(menu->presentedViewController());
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->viewControllers().front()->className(), "MyProfileViewController");
    w.app.advance(1);
    EXPECT_FALSE(w.drawerOpen());
    EXPECT_EQ(w.ui.visibleScreen(), nav->viewControllers().front());
}

TEST(MenuRows, CellPartsSitWhereTheMenuDrawsThem) {
    testing_support::TestProcess process;
    auto cell = std::make_shared<MenuCell>(platform::TableViewCellStyle::Default, MenuCell::kReuseIdentifier);
    EXPECT_EQ(cell->icon->frame(), (platform::Rect{25, 16, 20, 20}));
    EXPECT_EQ(cell->title->frame(), (platform::Rect{60, 0, 150, 52}));
    // Centred three quarters across, less 21 and half its width: 240 - 21 - 6.5 on a 320-point cell.
    EXPECT_EQ(cell->arrowIV->center(), (platform::Point{212.5, 26}));
    EXPECT_EQ(cell->arrowIV->image().name(), "task_img_designator");
}

// The left drawer's transform for each share of its opening.
std::vector<Transform3D> transformsAt(MenuWorld& w, const platform::DrawerVisualStateBlock& effect,
                                      std::initializer_list<double> shares) {
    std::vector<Transform3D> out;
    for (double p : shares) {
        effect(*w.app.drawer(), DrawerSide::Left, p);
        out.push_back(w.menu()->view()->layer().transform());
    }
    return out;
}

TEST(DrawerVisualState, BothSidesUseTheParallaxAtHalfSpeed) {
    MenuWorld w;
    auto manager = DrawerVisualStateManager::sharedManager();
    EXPECT_EQ(manager->leftDrawerAnimationType, 4);
    EXPECT_EQ(manager->rightDrawerAnimationType, 4);
    auto left = manager->drawerVisualStateBlockForDrawerSide(DrawerSide::Left);
    ASSERT_TRUE(left);
    ASSERT_TRUE(manager->drawerVisualStateBlockForDrawerSide(DrawerSide::Right));
    // The menu starts half its 280 points to the left and reaches its place fully open.
    auto t = transformsAt(w, left, {0, 0.5, 1});
    EXPECT_EQ(t[0], Transform3D::makeTranslation(-140, 0, 0));
    EXPECT_EQ(t[1], Transform3D::makeTranslation(-70, 0, 0));
    EXPECT_EQ(t[2], Transform3D::makeTranslation(0, 0, 0));

    // The app's drawer asks for it on every movement.
    w.ui.tapLeftBarButton();
    EXPECT_EQ(w.menu()->view()->layer().transform(), Transform3D::identity());
    w.app.advance(1);
    EXPECT_TRUE(w.drawerOpen());
}

TEST(DrawerVisualState, OtherTypesPickTheContainersEffectsOrTheStretch) {
    MenuWorld w;
    auto manager = DrawerVisualStateManager::sharedManager();
    for (std::int64_t type : {1, 2, 3}) {
        manager->leftDrawerAnimationType = type;
        const auto builtIn = type == 1   ? DrawerController::slideVisualStateBlock()
                             : type == 2 ? DrawerController::slideAndScaleVisualStateBlock()
                                         : DrawerController::swingingDoorVisualStateBlock();
        auto expected = transformsAt(w, builtIn, {0, 0.5, 1});
        EXPECT_EQ(transformsAt(w, manager->drawerVisualStateBlockForDrawerSide(DrawerSide::Left), {0, 0.5, 1}), expected)
            << type;
    }

    manager->leftDrawerAnimationType = 0;
    auto stretch = manager->drawerVisualStateBlockForDrawerSide(DrawerSide::Left);
    EXPECT_EQ(manager->maxDrawerWidth, 1.0);
    auto t = transformsAt(w, stretch, {0, 0.5, 1, 1.2});
    EXPECT_EQ(t[0], Transform3D::identity());
    EXPECT_EQ(t[1], Transform3D::identity());
    EXPECT_EQ(t[2], Transform3D::identity());
    EXPECT_EQ(manager->maxDrawerWidth, 280);
    // Scale(1.2) translated by (1.2 - 1) * 280 * 0.5 = 28 before it.
    EXPECT_EQ(t[3], Transform3D::translate(Transform3D::makeScale(1.2, 1, 1), (1.2 - 1) * 280 * 0.5, 0, 0));
    EXPECT_NEAR(t[3].m41, 28 * 1.2, 1e-9);

    // The right side reads its own width; a side that is neither moves nothing.
    w.app.drawer()->setMaximumRightDrawerWidth(200);
    stretch(*w.app.drawer(), DrawerSide::Right, 1.5);
    EXPECT_EQ(manager->maxDrawerWidth, 200);
    stretch(*w.app.drawer(), DrawerSide::None, 1.5);
    EXPECT_EQ(manager->maxDrawerWidth, 200);
}

}  // namespace
