#include <gtest/gtest.h>

#include <memory>

#include "app/MainDrawerTouchFilter.h"
#include "platform/kit/DrawerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

using platform::Rect;

namespace {

// A menu screen whose one row holds a card with a label, and a button, as the side menu's and the
// hall's rows do.
struct Menu {
    std::shared_ptr<platform::ViewController> screen = std::make_shared<platform::ViewController>();
    std::shared_ptr<platform::TableViewCell> cell = std::make_shared<platform::TableViewCell>();
    std::shared_ptr<platform::View> card = std::make_shared<platform::View>(Rect(10, 4, 180, 36));
    std::shared_ptr<platform::Label> label = std::make_shared<platform::Label>(Rect(4, 4, 100, 20));
    std::shared_ptr<platform::Button> button = std::make_shared<platform::Button>(Rect(200, 5, 60, 34));
    Menu() {
        cell->setFrame(Rect(0, 100, 280, 44));
        card->addSubview(label);
        cell->contentView()->addSubview(card);
        cell->contentView()->addSubview(button);
        screen->view()->addSubview(cell);
    }
};

bool accepts(const std::shared_ptr<platform::View>& hit) {
    platform::DrawerController drawer(std::make_shared<platform::ViewController>(), nullptr);
    platform::GestureRecognizer recognizer;
    platform::Touch touch;
    touch.view = hit;
    return MainDrawerTouchFilter::gestureRecognizerShouldReceiveTouch(drawer, recognizer, touch);
}

}  // namespace

TEST(MainDrawerTouchFilter, RefusesTouchesAnywhereInsideACellsContent) {
    testing_support::TestProcess app;
    Menu menu;
    EXPECT_FALSE(accepts(menu.cell->contentView()));
    EXPECT_FALSE(accepts(menu.card));                     // a panel on the row
    EXPECT_FALSE(accepts(menu.label));                    // a label on that panel
    EXPECT_FALSE(accepts(menu.button));                   // a button inside the cell
    EXPECT_TRUE(accepts(menu.cell));                      // the cell's own background
    EXPECT_TRUE(accepts(menu.screen->view()));            // an empty area of a screen
    EXPECT_TRUE(accepts(nullptr));                        // a touch without a view
}

TEST(MainDrawerTouchFilter, TheOpenDrawerStaysOpenForRowTapsAndClosesForOthers) {
    testing_support::TestProcess app;
    testing_support::UIDriver ui(app);
    Menu menu;
    auto center = std::make_shared<platform::ViewController>();
    auto drawer = std::make_shared<platform::DrawerController>(center, menu.screen);
    drawer->setGestureShouldReceiveTouch(&MainDrawerTouchFilter::gestureRecognizerShouldReceiveTouch);
    auto window = std::make_shared<platform::Window>();
    window->setRootViewController(drawer);
    window->makeKeyAndVisible();
    ui.settle();

    drawer->openDrawerSide(platform::DrawerSide::Left, false);
    ui.settle();
    ASSERT_EQ(drawer->openSide(), platform::DrawerSide::Left);

    ui.tapAt({50, 122});  // the row's card
    ui.advance(1);
    EXPECT_EQ(drawer->openSide(), platform::DrawerSide::Left);
    ui.tapAt({5, 122});  // the row's bare content, left of the card
    ui.advance(1);
    EXPECT_EQ(drawer->openSide(), platform::DrawerSide::Left);

    ui.tapAt({50, 300});  // below the rows
    ui.advance(1);
    EXPECT_EQ(drawer->openSide(), platform::DrawerSide::None);
}
