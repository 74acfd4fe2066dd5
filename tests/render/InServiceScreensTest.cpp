// The in-service screen as the courier sees it, one picture per state that looks different: the
// order to grab under its shop marker, waiting for the allocation, on the way to the shop with its
// route, delivering with the route to the customer, someone else's order, the add-on question and
// the navigation sheet.
#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Application.h"
#include "tests/render/ReferenceImage.h"
#include "tests/support/InServiceWorld.h"

using platform::Json;
using testing_support::InServiceWorld;
using State = InServiceWorld::State;

namespace {

// The screen opened for an order whose first load brings `order`, with the map's fix and every
// overlay settled.
class InServiceScene {
public:
    explicit InServiceScene(const Json& order)
        : world({.approvedHall = true,
                 .beforeLaunch = [](testing_support::AppHarness&) { platform::TextLayout::installMeasurer(); }}) {
        world.open();
        world.load(order);
        world.deliverFix(InServiceWorld::kCourier);
        world.waitOutToasts();
    }

    ::testing::AssertionResult matches(const std::string& name) {
        world.app.settle();
        auto frame = renderer.renderScreen();
        if (renderer.stats().unknownGlyphs != 0)
            return ::testing::AssertionFailure() << name << ": " << renderer.stats().unknownGlyphs
                                                 << " characters without a glyph";
        return render_test::matchesReference(*frame, name);
    }

    InServiceWorld world;
    platform::Renderer renderer;
};

}  // namespace

TEST(InServiceScreens, EachStateOfTheOrder) {
    Json withRemark = InServiceWorld::order(State::NotGrabbed);
    withRemark["remarks"] = "请带保温箱，午高峰出餐较慢";
    const std::pair<Json, const char*> shots[] = {
        {withRemark, "inservice_grab"},
        {InServiceWorld::order(State::Waiting), "inservice_waiting"},
        {InServiceWorld::order(State::ToShop), "inservice_to_shop"},
        {InServiceWorld::order(State::Delivering), "inservice_delivering"},
        {InServiceWorld::order(State::OthersOrder), "inservice_others"},
    };
    for (const auto& [order, name] : shots) {
        InServiceScene scene(order);
        EXPECT_TRUE(scene.matches(name));
    }
}

TEST(InServiceScreens, TheAddOnQuestionAndTheNavigationSheet) {
    Json order = InServiceWorld::order(State::Delivering);
    InServiceScene scene(order);
    platform::Application::sharedApplication()->setInstalledSchemes({"http", "https", "tel", "baidumap", "iosamap"});
    ASSERT_TRUE(scene.world.ui.tapText("导航"));
    scene.world.app.advance(0.5);
    EXPECT_TRUE(scene.matches("inservice_nav_sheet"));
    ASSERT_TRUE(scene.world.ui.answerAlert("取消"));

    order["after_single"] = 1;
    order["distance"] = "2.30";
    order["basics_price"] = "7.50";
    scene.world.screen()->refreshData();
    scene.world.load(order);
    scene.world.app.advance(0.5);
    EXPECT_TRUE(scene.matches("inservice_add_on"));
}
