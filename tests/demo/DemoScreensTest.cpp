// The demonstration screens as a person uses them inside the pane drawer container: the rows they
// show for the container's directions, and what tapping rows and moving sliders does to it.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "demo/DemoBounceViewController.h"
#include "demo/DemoControlsViewController.h"
#include "demo/DemoDynamicsViewController.h"
#include "demo/DemoGesturesViewController.h"
#include "demo/DemoLongTableViewController.h"
#include "demo/DemoMapViewController.h"
#include "demo/DemoDrawerArrangement.h"
#include "demo/DemoStylersViewController.h"
#include "demo/DemoWebViewController.h"
#include "demo/MenuTableViewHeader.h"
#include "platform/foundation/Settings.h"
#include "platform/geo/MapView.h"
#include "platform/render/HtmlPage.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/WebView.h"
#include "tests/demo/DemoWorld.h"
#include "tests/support/ScriptedHttpClient.h"

using namespace platform;
using demo_test::DemoWorld;
using testing::ElementsAre;

namespace {

// Only the horizontal directions. In bit order Right comes before Left, which is why the rows read
// "→" then "←".
constexpr unsigned kLeftRight = PaneDirectionLeft | PaneDirectionRight;

// Puts the screen under test inside a pane drawer container through DemoWorld, with the directions
// the container allows and the device language.
template <class Screen>
struct Shown : DemoWorld {
    std::shared_ptr<Screen> screen;
    // The base class is built before the screen member, so s is passed to DemoWorld before it is
    // moved into screen.
    explicit Shown(unsigned directions, std::shared_ptr<Screen> s = std::make_shared<Screen>(),
                   const std::string& language = "en")
        : DemoWorld(s, directions, language), screen(std::move(s)) {}
    std::shared_ptr<TableView> table() const { return screen->tableView(); }
    std::vector<std::string> rows(long section) const { return rowTexts(table(), section); }
    // A failing ASSERT here returns only from this helper, and the test goes on with the failure
    // recorded.
    void tapRow(long section, long row) {
        auto cell = ui.cell(table(), {section, row});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui.tap(cell));
    }
    // The slider of a row, its thumb moved by a finger to `fraction` of its track.
    void slide(long section, double fraction) {
        auto cell = ui.cell(table(), {section, 0});
        ASSERT_TRUE(cell);
        auto slider = std::dynamic_pointer_cast<Slider>(cell->accessoryView());
        ASSERT_TRUE(slider);
        // Layout first, so the slider's frame and thumb rectangle are current before the points
        // are converted.
        ui.layout();
        // The touch starts 2 points in from the slider's left edge, and the point is converted to
        // window coordinates. The drag then goes to the centre of the thumb's position for
        // fraction, in 8 steps.
        const Point from = slider->convertPointToView({2, 15}, nullptr);
        const Rect thumb = slider->thumbRectForFraction(fraction);
        const Point to = slider->convertPointToView({thumb.midX(), thumb.midY()}, nullptr);
        slowDrag(from, to, 8);
    }
};

}  // namespace

TEST(DemoScreens, DirectionRowsFollowTheContainerInBitOrder) {
    {
        Shown<DemoBounceViewController> w(kLeftRight);
        EXPECT_THAT(w.rows(0), ElementsAre("→", "←"));
        Shown<DemoBounceViewController> all(PaneDirectionAll);
        // With every direction allowed, the rows follow the bits: down, right, up, left.
        EXPECT_THAT(all.rows(0), ElementsAre("↓", "→", "↑", "←"));
        EXPECT_EQ(all.table()->cellForRowAtIndexPath({0, 0})->textLabel()->textAlignment(), TextAlignment::Center);
    }
    {
        Shown<DemoStylersViewController> w(kLeftRight);
        // Sections 0 and 1 start unticked for every direction, and section 2 starts ticked.
        ASSERT_EQ(w.table()->numberOfSections(), 3);
        // The arrangement starts every side with a parallax.
        for (long s : {0, 1}) EXPECT_THAT(w.rows(s), ElementsAre("✘ Left", "✘ Right"));
        EXPECT_THAT(w.rows(2), ElementsAre("✔︎ Left", "✔︎ Right"));
        Shown<DemoStylersViewController> all(PaneDirectionAll);
        EXPECT_THAT(all.rows(0), ElementsAre("✘ Top", "✘ Left", "✘ Bottom", "✘ Right"));
    }
    {
        Shown<DemoGesturesViewController> w(kLeftRight);
        for (long s : {0, 1}) EXPECT_THAT(w.rows(s), ElementsAre("✔︎ Left", "✔︎ Right"));
        Shown<DemoGesturesViewController> all(PaneDirectionAll);
        EXPECT_THAT(all.rows(1), ElementsAre("✔︎ Top", "✔︎ Left", "✔︎ Bottom", "✔︎ Right"));
    }
}

TEST(DemoScreens, HeadersAndFootersNameTheKinds) {
    Shown<DemoStylersViewController> w(kLeftRight);
    auto header = [&](long s) { return *w.screen->tableViewTitleForHeaderInSection(w.table(), s); };
    EXPECT_EQ(header(0), "Scale Styler");
    EXPECT_EQ(header(2), "Parallax Styler");
    EXPECT_EQ(*w.screen->tableViewTitleForFooterInSection(w.table(), 1),
              "The 'Fade' styler fades the drawer view as the pane view is opened");
    w.ui.layout();
    EXPECT_TRUE(w.ui.isShowingText("The 'Scale' styler scales the drawer view to create a zoom-in effect as the pane "
                                   "view is opened"));
    // The footer's height is the gap from the bottom of section 0's last row to the top of section
    // 1's header. It must be over 40 so two lines fit.
    auto footer = w.table()->rectForHeaderInSection(1).y() - w.table()->rectForRowAtIndexPath({0, 1}).maxY();
    EXPECT_GT(footer, 40) << "a two-line footer has room for both lines";
}

TEST(DemoScreens, ABounceRowThrowsThePaneOpenThatWay) {
    Shown<DemoBounceViewController> w(kLeftRight);
    // Row 1 is "←". It opens the right drawer by pushing the pane left, so its x goes negative.
    w.tapRow(0, 1);
    w.process.advance(0.1);
    EXPECT_EQ(w.drawer->currentDrawerDirection(), PaneDirectionRight);
    EXPECT_LT(w.drawer->paneView()->frame().x(), 0);
    EXPECT_FALSE(w.table()->indexPathForSelectedRow());
    // After 3 s the bounce has run its course and the pane has settled back closed.
    w.process.advance(3);
    EXPECT_EQ(w.drawer->paneState(), PaneState::Closed);
    // Slider rows do not highlight, so a tap there bounces nothing.
    w.tapRow(1, 0);
    EXPECT_FALSE(w.drawer->isPaneMoving());
}

TEST(DemoScreens, TappingAStylerRowTwiceTakesTheEffectAwayAndBringsItBack) {
    Shown<DemoStylersViewController> w(kLeftRight);
    auto drawerView = w.drawer->drawerView(PaneDirectionLeft);
    // Opens the left drawer, then drags the pane back by three quarters of the default reach so a
    // quarter stays open. It reads the drawer view's transform mid-drag, then releases and closes
    // the pane without animation, so each call starts from the same state.
    auto styledAtQuarter = [&] {
        w.drawer->setPaneState(PaneState::Open, PaneDirectionLeft, false);
        w.window->touchDown({280, 300});
        w.process.advance(0.02);
        w.window->touchMove({280 - PaneDrawerController::kDefaultReach * 3 / 4, 300});
        auto transform = drawerView->layer().transform();
        w.window->touchUp({280 - PaneDrawerController::kDefaultReach * 3 / 4, 300});
        w.drawer->setPaneState(PaneState::Closed, false);
        return transform;
    };
    const auto withParallax = styledAtQuarter();
    EXPECT_NE(withParallax, Transform3D::identity());

    // Row 0 of section 2 is the Left parallax. One tap removes it, and the drawer view then stays
    // untransformed.
    w.tapRow(2, 0);
    EXPECT_THAT(w.rows(2), ElementsAre("✘ Left", "✔︎ Right"));
    EXPECT_TRUE(w.drawer->stylersForDirection(PaneDirectionLeft).empty());
    EXPECT_EQ(w.drawer->stylersForDirection(PaneDirectionRight).size(), 1u);
    EXPECT_EQ(styledAtQuarter(), Transform3D::identity());

    // A second tap adds a new parallax, which gives the same transform as the original one.
    w.tapRow(2, 0);
    EXPECT_THAT(w.rows(2), ElementsAre("✔︎ Left", "✔︎ Right"));
    ASSERT_EQ(w.drawer->stylersForDirection(PaneDirectionLeft).size(), 1u);
    EXPECT_EQ(w.drawer->stylersForDirection(PaneDirectionLeft)[0]->kind(), PaneStyler::Kind::Parallax);
    EXPECT_EQ(styledAtQuarter(), withParallax);

    // A kind of its own per section: a fade joins the parallax.
    w.tapRow(1, 1);
    EXPECT_THAT(w.rows(1), ElementsAre("✘ Left", "✔︎ Right"));
    EXPECT_EQ(w.drawer->stylersForDirection(PaneDirectionRight).size(), 2u);
}

// Section 0 switches drag-to-reveal and section 1 switches tap-to-close. Rows follow Top, Left,
// Bottom, Right, so row 1 is Left and row 3 is Right.
TEST(DemoScreens, AGestureRowInvertsItsSettingForItsDirectionOnly) {
    Shown<DemoGesturesViewController> w(PaneDirectionAll);
    w.tapRow(0, 1);
    EXPECT_FALSE(w.drawer->paneDragRevealEnabledForDirection(PaneDirectionLeft));
    EXPECT_THAT(w.rows(0), ElementsAre("✔︎ Top", "✘ Left", "✔︎ Bottom", "✔︎ Right"));
    EXPECT_THAT(w.rows(1), ElementsAre("✔︎ Top", "✔︎ Left", "✔︎ Bottom", "✔︎ Right"));
    w.tapRow(1, 3);
    EXPECT_FALSE(w.drawer->paneTapToCloseEnabledForDirection(PaneDirectionRight));
    EXPECT_TRUE(w.drawer->paneTapToCloseEnabledForDirection(PaneDirectionLeft));
    // A second tap on the same row restores the setting.
    w.tapRow(0, 1);
    EXPECT_TRUE(w.drawer->paneDragRevealEnabledForDirection(PaneDirectionLeft));
    EXPECT_THAT(w.rows(1), ElementsAre("✔︎ Top", "✔︎ Left", "✔︎ Bottom", "✘ Right"));
}

TEST(DemoScreens, SlidersSetTheirOwnValueOnlyAndShowIt) {
    {
        Shown<DemoBounceViewController> w(kLeftRight);
        // Before any slide the bounce screen shows magnitude 60 and elasticity 0.5.
        EXPECT_THAT(w.rows(1), ElementsAre("60"));
        EXPECT_THAT(w.rows(2), ElementsAre("0.5"));
        // Sliding the magnitude thumb to three quarters of its track gives about 150, with a
        // tolerance of 1 for the finger's rounding.
        w.slide(DemoBounceViewController::kMagnitude, 0.75);
        EXPECT_NEAR(w.drawer->bounceMagnitude(), 150, 1);
        EXPECT_EQ(w.drawer->bounceElasticity(), 0.5) << "the other slider's value is untouched";
        // The row's text is the slider's value run through floatText, so it follows the exact
        // value, not the target of 150.
        EXPECT_THAT(w.rows(1), ElementsAre(DemoTableViewController::floatText(float(w.drawer->bounceMagnitude()))));
        w.slide(DemoBounceViewController::kElasticity, 1.0);
        EXPECT_EQ(w.drawer->bounceElasticity(), 1.0);
        EXPECT_NEAR(w.drawer->bounceMagnitude(), 150, 1);
    }
    {
        Shown<DemoDynamicsViewController> w(kLeftRight);
        // Gravity magnitude starts at 2 and elasticity at 0. The gravity slider's maximum is 10,
        // so a full slide gives 10.
        EXPECT_THAT(w.rows(0), ElementsAre("2"));
        EXPECT_THAT(w.rows(1), ElementsAre("0"));
        w.slide(DemoDynamicsViewController::kElasticity, 0.5);
        EXPECT_NEAR(w.drawer->elasticity(), 0.5, 0.02);
        EXPECT_EQ(w.drawer->gravityMagnitude(), 2);
        w.slide(DemoDynamicsViewController::kGravityMagnitude, 1.0);
        EXPECT_EQ(w.drawer->gravityMagnitude(), 10);
        EXPECT_NEAR(w.drawer->elasticity(), 0.5, 0.02);
        EXPECT_THAT(w.rows(0), ElementsAre("10"));
        auto slider = std::dynamic_pointer_cast<Slider>(w.ui.cell(w.table(), {0, 0})->accessoryView());
        EXPECT_EQ(slider->frame().width(), 200);
        EXPECT_EQ(slider->tag(), 0);
        EXPECT_EQ(slider->maximumValue(), 10);
    }
}

TEST(DemoScreens, SwipesOnTheSliderAndSwitchStayWithThem) {
    Shown<DemoControlsViewController> w(kLeftRight);
    EXPECT_THAT(w.rows(0), ElementsAre("Slider", "Switch"));
    auto slider = std::dynamic_pointer_cast<Slider>(w.ui.cell(w.table(), {0, 0})->accessoryView());
    auto toggle = std::dynamic_pointer_cast<Switch>(w.ui.cell(w.table(), {0, 1})->accessoryView());
    ASSERT_TRUE(slider && toggle);
    // The slide only needs to move the slider past 0.8 to show the drag stayed on the slider and
    // was not taken by the pane.
    w.slide(0, 0.9);
    EXPECT_GT(slider->value(), 0.8f);
    const Point onSwitch = toggle->convertPointToView(toggle->bounds().center(), nullptr);
    // An 80-point leftward drag starting on the switch leaves the pane closed with offset 0.
    w.slowDrag(onSwitch, {onSwitch.x - 80, onSwitch.y}, 5);
    w.process.advance(2);
    EXPECT_EQ(w.drawer->paneState(), PaneState::Closed);
    EXPECT_EQ(w.drawer->paneOffset(), 0);
    // Elsewhere on the pane the same swipe opens the right drawer.
    w.slowDrag({onSwitch.x, 400}, {onSwitch.x - 80, 400}, 5);
    w.process.advance(2);
    EXPECT_EQ(w.drawer->currentDrawerDirection(), PaneDirectionRight);
}

TEST(DemoScreens, TheLongTableSpellsOutEachRowInTheDevicesLanguage) {
    struct Case {
        const char* language;
        long row;
        const char* text;
    };
    // Rows are zero-based and the spelled number is the row plus one, so row 20 reads "Twenty-one"
    // and row 99 reads "One Hundred".
    for (const Case& c : {Case{"en", 0, "One"}, Case{"en", 20, "Twenty-one"}, Case{"en", 99, "One Hundred"},
                          Case{"zh-Hans", 0, "一"}, Case{"zh-Hans", 99, "一百"}}) {
        SCOPED_TRACE(c.text);
        Shown<DemoLongTableViewController> w(kLeftRight, std::make_shared<DemoLongTableViewController>(), c.language);
        EXPECT_EQ(w.table()->numberOfRowsInSection(0), 100);
        auto cell = w.ui.cell(w.table(), {0, c.row});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), c.text);
    }
}

TEST(DemoScreens, ATappedLongRowIsDeselected) {
    Shown<DemoLongTableViewController> w(kLeftRight);
    w.tapRow(0, 2);
    EXPECT_FALSE(w.table()->indexPathForSelectedRow());
}

TEST(DemoScreens, TablesAreGroupedWhateverStyleTheyAreMadeWith) {
    Shown<DemoGesturesViewController> w(kLeftRight, std::make_shared<DemoGesturesViewController>(TableViewStyle::Plain));
    EXPECT_EQ(w.table()->style(), TableViewStyle::Grouped);
    Shown<DemoStylersViewController> s(kLeftRight, std::make_shared<DemoStylersViewController>(TableViewStyle::Plain));
    EXPECT_EQ(s.table()->style(), TableViewStyle::Grouped);
    EXPECT_EQ(s.screen->supportedInterfaceOrientations(), InterfaceOrientationMaskAllButUpsideDown);
}

// With no drawer container above it, the bounce screen shows no direction rows. Its slider still
// fires, and the screen still has no drawer to change.
TEST(DemoScreens, OutsideTheContainerThereIsNothingToChange) {
    testing_support::TestProcess process;
    testing_support::UIDriver ui{process};
    auto screen = std::make_shared<DemoBounceViewController>();
    auto window = std::make_shared<Window>();
    window->setRootViewController(NavigationController::withRoot(screen));
    window->makeKeyAndVisible();
    ui.settle();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    auto slider = std::dynamic_pointer_cast<Slider>(ui.cell(screen->tableView(), {1, 0})->accessoryView());
    ASSERT_TRUE(slider);
    // The value is set directly and the change event is sent by hand, since no drawer wires the
    // slider up.
    slider->setValue(100);
    slider->sendActionsForControlEvents(ControlEventValueChanged);
    EXPECT_EQ(screen->dynamicsDrawerViewController(), nullptr);
}

TEST(DemoScreens, TheMapFillsThePane) {
    Shown<DemoMapViewController> w(kLeftRight);
    auto map = w.screen->mapView();
    EXPECT_EQ(map->superview(), w.screen->view());
    EXPECT_EQ(map->frame(), w.screen->view()->bounds());
    EXPECT_EQ(map->autoresizingMask(), unsigned(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight));
}

TEST(DemoScreens, TheWebPageOfTheSettingsFillsThePaneUnderABlackBar) {
    testing_support::TestProcess process;
    testing_support::UIDriver ui{process};
    // The HTML engine must be installed before the web view loads, so the reply below can become a
    // document.
    HtmlPage::installEngine();
    auto http = std::make_shared<testing_support::ScriptedHttpClient>();
    process.process().set<HttpClient>(http);
    Settings settings = Settings::defaults();
    // The web screen loads the page named in the current settings, so the settings are set before
    // the screen is made.
    settings.demoWebPage = "https://pages.example.com/demo";
    Settings::setCurrent(settings);
    auto screen = std::make_shared<DemoWebViewController>();
    auto window = std::make_shared<Window>();
    auto drawer = DemoDrawerArrangement::make(screen, kLeftRight);
    window->setRootViewController(drawer);
    window->makeKeyAndVisible();
    ui.settle();

    auto web = screen->webView();
    EXPECT_EQ(web->superview(), screen->view());
    EXPECT_EQ(web->frame(), screen->view()->bounds());
    EXPECT_EQ(web->backgroundColor(), Color::black());
    EXPECT_EQ(screen->navigationController()->navigationBar()->barStyle(), BarStyle::Black);
    EXPECT_EQ(drawer->preferredStatusBarStyle(), StatusBarStyle::LightContent);
    // The scripted client holds the request until it is answered, so the page loads only after the
    // reply below.
    auto asked = http->findPending("https://pages.example.com/demo");
    ASSERT_TRUE(asked);
    http->reply(*asked, 200, "text/html", "<html><body><h1>网页</h1></body></html>");
    ui.settle();
    EXPECT_TRUE(web->document());
    EXPECT_FALSE(web->isLoading());
}

// The header's labels are styled whether they are its own text label or added later: system font
// 17, white at 0.8 level.
TEST(DemoScreens, AMenuHeadersLabelsAreLightOnDark) {
    testing_support::TestProcess process;
    auto header = std::make_shared<MenuTableViewHeader>();
    auto extra = std::make_shared<Label>();
    header->addSubview(extra);
    for (const auto& label : {header->textLabel(), extra}) {
        EXPECT_EQ(label->font(), Font::systemFont(17));
        EXPECT_EQ(label->textColor(), Color::whiteLevel(0.8, 1.0));
    }
}
