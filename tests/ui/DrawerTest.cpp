/*
 * Tests a drawer controller whose centre is a navigation controller around hall and whose left
 * drawer is the Menu table screen. The fixture's visual-state block records each (side, progress)
 * report before applying a parallax effect. Its gesture filter refuses touches whose hit view is a
 * table cell's content view. UIDriver advances the test clock that drives the drawer's animations,
 * taps and drags, so openMenu advances before it checks the open side. The tests cover animation
 * timing, the parallax numbers, which taps reach the table or a button and which close the drawer,
 * presenting from the menu, and stored gesture masks.
 */
#include <gtest/gtest.h>

#include "platform/kit/DrawerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

using namespace platform;
using testing_support::TestProcess;
using testing_support::UIDriver;

namespace {

class Menu : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    std::shared_ptr<TableView> table;
    std::vector<long> selected;
    int appeared = 0, disappeared = 0;
    // shared_from_this needs the Menu to be owned by a shared_ptr when its view loads, as the
    // fixture's is. The table then uses the menu as both its data source and its delegate.
    void viewDidLoad() override {
        // The table covers y 100 to 400 of the menu, so the point (100, 50) used below lands on
        // the menu's own background.
        table = std::make_shared<TableView>(Rect{0, 100, 280, 300});
        table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
        table->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
        table->registerClass<TableViewCell>("Drawer Cell");
        view()->addSubview(table);
    }
    // These counters show when the menu is about to be shown or hidden, including when a presented
    // screen covers it.
    void viewWillAppear(bool) override { ++appeared; }
    void viewWillDisappear(bool) override { ++disappeared; }
    long tableViewNumberOfRowsInSection(const std::shared_ptr<TableView>&, long) override { return 6; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(const std::shared_ptr<TableView>& tv,
                                                                 const IndexPath& ip) override {
        auto cell = tv->dequeueReusableCellWithIdentifier("Drawer Cell", ip);
        cell->textLabel()->setText("item " + std::to_string(ip.row));
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(const std::shared_ptr<TableView>&, const IndexPath& ip) override {
        selected.push_back(ip.row);
    }
};

struct DrawerTest : ::testing::Test {
    TestProcess process;
    UIDriver ui{process};
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<ViewController> hall = std::make_shared<ViewController>();
    std::shared_ptr<Menu> menu = std::make_shared<Menu>();
    std::shared_ptr<DrawerController> drawer;
    std::vector<std::tuple<DrawerSide, double>> states;

    void SetUp() override {
        drawer = std::make_shared<DrawerController>(NavigationController::withRoot(hall), menu);
        drawer->setDrawerVisualStateBlock([this](DrawerController& d, DrawerSide side, double p) {
            states.emplace_back(side, p);
            // Recording first and then calling the real parallax block keeps the effect while
            // letting tests see each progress value.
            DrawerController::parallaxVisualStateBlock(2.0)(d, side, p);
        });
        // The app's filter: any touch but one on a cell's content view.
        drawer->setGestureShouldReceiveTouch([](DrawerController&, GestureRecognizer&, const Touch& t) {
            auto v = t.hitView();
            // A touch with no hit view is accepted as well.
            return !v || v->className() != "UITableViewCellContentView";
        });
        window->setRootViewController(drawer);
        window->makeKeyAndVisible();
    }

    void openMenu() {
        drawer->openDrawerSide(DrawerSide::Left, true);
        // One second is longer than the 280/840 of a second the opening takes, so the drawer is
        // fully open before the check.
        ui.advance(1);
        ASSERT_EQ(drawer->openSide(), DrawerSide::Left);
    }
};

TEST_F(DrawerTest, OpeningIsAnimatedOnTheClockAndTellsTheVisualState) {
    bool done = false;
    drawer->openDrawerSide(DrawerSide::Left, true, [&](bool finished) { done = finished; });
    // openSide changes only when the animation ends.
    EXPECT_EQ(drawer->openSide(), DrawerSide::None);
    EXPECT_EQ(drawer->centerContainerView()->frame().x(), 280) << "the model takes the final value at once";
    EXPECT_EQ(menu->appeared, 1);
    // The opening takes 280/840 of a second, which is one third; the extra millisecond passes its
    // end.
    ui.advance(280.0 / 840 + 0.001);
    EXPECT_TRUE(done);
    EXPECT_EQ(drawer->openSide(), DrawerSide::Left);
    // There are exactly two progress reports, at the start and at the end, and at 1.0 the menu's
    // transform is back to identity.
    EXPECT_EQ(states, (std::vector<std::tuple<DrawerSide, double>>{{DrawerSide::Left, 0.0}, {DrawerSide::Left, 1.0}}));
    EXPECT_EQ(menu->view()->layer().transform(), Transform3D::identity());
}

TEST_F(DrawerTest, ParallaxStartsHalfTheWidthAwayAndStretchesPastOne) {
    auto effect = DrawerController::parallaxVisualStateBlock(2.0);
    // Loads the menu's view, whose layer transform the effect then writes.
    menu->view();
    effect(*drawer, DrawerSide::Left, 0.0);
    // At progress 0 the menu is moved back half of its 280 points (factor 2.0), to -140. At 0.5 it
    // moves half as far, -70, so the shift shrinks linearly to 0 at 1.
    EXPECT_EQ(menu->view()->layer().transform().m41, -140);
    effect(*drawer, DrawerSide::Left, 0.5);
    EXPECT_EQ(menu->view()->layer().transform().m41, -70);
    // Past 1 the menu is scaled horizontally by the progress, 1.2, and shifted by 140*0.2 = 28,
    // which the scale turns into 33.6.
    effect(*drawer, DrawerSide::Left, 1.2);
    // Translate(Scale(1.2), 28): the translation is applied first, then scaled.
    const auto& t = menu->view()->layer().transform();
    EXPECT_NEAR(t.m11, 1.2, 1e-12);
    EXPECT_NEAR(t.m22, 1.0, 1e-12);
    EXPECT_NEAR(t.m41, 28 * 1.2, 1e-9);
}

TEST_F(DrawerTest, ATapOnACellsContentIsLeftToTheTable) {
    openMenu();
    auto cell = menu->table->cellForRowAtIndexPath({0, 2});
    // Labels take no touches by default, so the hit view is the cell's content view, which the
    // filter refuses. The drawer's gesture stays out of it, and the table selects row 2.
    ASSERT_TRUE(ui.tap(cell->textLabel()));
    EXPECT_EQ(menu->selected, (std::vector<long>{2}));
    EXPECT_EQ(drawer->openSide(), DrawerSide::Left);
}

TEST_F(DrawerTest, ATapElsewhereClosesTheOpenDrawer) {
    openMenu();
    // The menu's own background, outside its table.
    ui.tapAt({100, 50});
    // The close starts at once, and the menu is told it will disappear before the animation ends.
    EXPECT_EQ(menu->disappeared, 1);
    ui.advance(1);
    EXPECT_EQ(drawer->openSide(), DrawerSide::None);
    EXPECT_EQ(drawer->centerContainerView()->frame().x(), 0);
    EXPECT_TRUE(menu->selected.empty());

    // The centre screen, while the drawer is open, also closes it.
    openMenu();
    // With the drawer open the centre starts at x 280, so (300, 300) lands on the centre screen.
    ui.tapAt({300, 300});
    ui.advance(1);
    EXPECT_EQ(drawer->openSide(), DrawerSide::None);
}

TEST_F(DrawerTest, AButtonKeepsItsTapWhileTheDrawerIsClosed) {
    auto button = std::make_shared<Button>(Rect{20, 200, 100, 44});
    int taps = 0;
    button->addAction(nullptr, "tap", [&](const std::shared_ptr<Control>&) { ++taps; }, ControlEventTouchUpInside);
    hall->view()->addSubview(button);
    // With the drawer closed the button gets the tap, and the drawer's gesture does not take it.
    EXPECT_TRUE(ui.tap(button));
    EXPECT_EQ(taps, 1);
}

TEST_F(DrawerTest, HallViewLiesFourLevelsBelowTheCentreContainer) {
    auto v = hall->view();
    auto up = v;
    // Four superview steps tie this test to the exact nesting of views between hall's view and the
    // centre container.
    for (int i = 0; i < 4; ++i) up = up->superview();
    EXPECT_EQ(up, drawer->centerContainerView());
}

TEST_F(DrawerTest, AScreenPresentedFromTheOpenMenuCoversBothAndTheMenuAppearsAgain) {
    openMenu();
    auto page = std::make_shared<ViewController>();
    menu->presentViewController(NavigationController::withRoot(page), true);
    // A presentation asked for from the menu is made by the drawer, which is the window's root.
    EXPECT_EQ(page->presentingViewController(), drawer);
    EXPECT_EQ(menu->disappeared, 1);
    ui.advance(1);
    EXPECT_EQ(ui.visibleScreen(), page);
    EXPECT_EQ(drawer->openSide(), DrawerSide::Left) << "the drawer stays open behind";
    // After a non-animated dismissal the menu is told again that it will appear. Together with the
    // open in openMenu, that makes two counts.
    page->dismissViewControllerAnimated(false);
    EXPECT_EQ(menu->appeared, 2);
    EXPECT_EQ(ui.visibleScreen(), hall);
}

TEST_F(DrawerTest, GestureMasksAreOnlyKept) {
    // The masks are stored and returned as given. The drag below shows that setting them does not
    // make an edge drag open the drawer.
    drawer->setOpenDrawerGestureModeMask(14);
    drawer->setCloseDrawerGestureModeMask(126);
    EXPECT_EQ(drawer->openDrawerGestureModeMask(), 14u);
    EXPECT_EQ(drawer->closeDrawerGestureModeMask(), 126u);
    ui.drag({10, 300}, {250, 300});
    EXPECT_EQ(drawer->openSide(), DrawerSide::None);
}

}  // namespace
