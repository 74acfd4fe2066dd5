// What the platform draws around a screen: the status bar's network mark and the back button's
// chevron, read from the pixels.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "tests/render/RenderScene.h"
#include "tests/support/FakeReachability.h"

using namespace platform;
using render_test::RenderScene;

namespace {

bool isInk(Bitmap::Pixel p) { return p.a > 200 && p.r < 90 && p.g < 90 && p.b < 90; }

// Ink pixels of the status bar's network area (from the signal's end to the clock).
int inkInNetworkArea(const Bitmap& frame) {
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 76; x < 200; ++x) ink += isInk(frame.pixel(x, y));
    return ink;
}

}  // namespace

TEST(Bars, TheStatusBarShowsTheNetworkThePhoneIsOn) {
    RenderScene scene("任务大厅");
    auto network = std::make_shared<testing_support::FakeReachability>(NetworkStatus::ReachableViaWWAN);
    scene.process().process().set<Reachability>(network);
    auto cellular = scene.shot();
    network->setStatus(NetworkStatus::ReachableViaWiFi);
    auto wifi = scene.shot();
    network->setStatus(NetworkStatus::NotReachable);
    auto none = scene.shot();
    EXPECT_EQ(scene.stats().unknownGlyphs, 0) << "no service is written in characters the font has";

    const int cellularInk = inkInNetworkArea(*cellular), wifiInk = inkInNetworkArea(*wifi), noneInk = inkInNetworkArea(*none);
    EXPECT_GT(cellularInk, 0);
    EXPECT_GT(wifiInk, 0);
    EXPECT_GT(noneInk, cellularInk) << "no service takes three characters where the cellular kind takes two";
    EXPECT_NE(cellularInk, wifiInk);
    // The Wi-Fi mark's dot, at the foot of its arcs.
    EXPECT_TRUE(isInk(wifi->pixel(94, 28)));
    // The signal's first dot: filled with service, hollow without.
    EXPECT_TRUE(isInk(cellular->pixel(14, 20)));
    EXPECT_FALSE(isInk(none->pixel(14, 20)));
    EXPECT_TRUE(isInk(none->pixel(14, 15)));  // on its ring
}

TEST(Bars, ABackButtonShowsItsChevronInTheTintBeforeTheTitle) {
    RenderScene scene("任务大厅");
    scene.navigation()->navigationBar()->setTintColor(Color::rgb255(255, 0, 0));
    auto pushed = std::make_shared<ViewController>();
    pushed->setTitle("订单详情");
    scene.navigation()->pushViewController(pushed, false);
    auto frame = scene.shot();
    auto back = scene.navigation()->navigationBar()->backButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentTitle(), "任务大厅");
    const Rect title = back->titleLabel()->frame();
    EXPECT_GE(title.x(), NavigationBar::kBackIndicatorWidth) << "the title makes room for the chevron";

    // The chevron's point, left of the title, in the tint.
    const Point tip = back->convertPointToView({3, back->bounds().height() / 2}, nullptr);
    const auto p = frame->pixel(static_cast<int>(tip.x * 2), static_cast<int>(tip.y * 2));
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 80);
    EXPECT_LT(p.b, 80);
}
