#include <gtest/gtest.h>

#include "api/AppManager.h"
#include "host/sandbox/lib/InProcessSandbox.h"
#include "orders/StartViewController.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "tests/render/ReferenceImage.h"
#include "tests/support/AppHarness.h"
#include "tests/support/SandboxApp.h"

using platform::Json;
using testing_support::AppHarness;

namespace {

// The app on a phone whose courier has logged in, against the sandbox: the real libcurl client,
// the sandbox's demo data on a clock of its own, the app's clock virtual (so the frames are the
// same every time), the courier standing still at the sandbox's centre.
class HallScene {
public:
    HallScene()
        : app({.beforeLaunch = [this](AppHarness& h) { wire(h); }, .launch = false}) {
        app.launch();
    }

    // Runs the loop (wall time, the app's clock still) and the worker queue until `done`, moving the
    // app's clock a little whenever nothing is posted, so that short delays of the screens pass too.
    bool waitFor(const std::function<bool()>& done) { return testing_support::waitWithClock(app, done); }

    std::shared_ptr<StartViewController> hall() const {
        auto nav = app.centerNav();
        return nav ? std::dynamic_pointer_cast<StartViewController>(nav->viewControllers().front()) : nullptr;
    }
    long rows() const {
        auto h = hall();
        return h && h->newsListTab ? h->newsListTab->numberOfRowsInSection(0) : 0;
    }

    ::testing::AssertionResult matches(const std::string& name) {
        app.settle();
        auto frame = renderer.renderScreen();
        if (renderer.stats().unknownGlyphs != 0)
            return ::testing::AssertionFailure() << renderer.stats().unknownGlyphs << " characters without a glyph";
        return render_test::matchesReference(*frame, name);
    }

    sandbox::InProcessSandbox sandbox;  // first: it outlives the app's client
    AppHarness app;
    platform::Renderer renderer;

private:
    void wire(AppHarness& h) {
        platform::TextLayout::installMeasurer();
        ASSERT_TRUE(testing_support::connectToSandbox(h, sandbox));
    }
};

// The hall's first appearance and what a courier does there, one picture each: the rows with the
// list's toast over the daily picture, the rows alone, the grab's question, the drawer open.
TEST(AppScreens, HallRowsToastAlertAndDrawer) {
    HallScene scene;
    auto& ui = scene.app.ui;
    ASSERT_TRUE(scene.waitFor([&] { return scene.rows() > 0; })) << "the hall got no rows";
    // The daily picture arrives from the worker queue and fades in.
    ASSERT_TRUE(scene.waitFor([&] { return scene.hall()->adImg && !scene.hall()->adImg->image().isEmpty(); }));
    scene.app.advance(0.5);
    EXPECT_EQ(scene.app.toastTexts(), std::vector<std::string>{"更新列表成功"});
    EXPECT_TRUE(scene.matches("hall_toast"));

    scene.app.advance(2.5);
    auto close = ui.findAll([](const platform::View& v) {
        auto b = dynamic_cast<const platform::Button*>(&v);
        return b && b->currentImage().name() == "xx";
    });
    ASSERT_EQ(close.size(), 1u);
    ASSERT_TRUE(ui.tap(close.front()));
    scene.app.advance(1);
    EXPECT_TRUE(scene.matches("hall"));

    ASSERT_TRUE(ui.tapText("接单"));
    scene.app.advance(0.5);
    ASSERT_TRUE(ui.visibleAlert());
    EXPECT_TRUE(scene.matches("hall_grab_alert"));
    ASSERT_TRUE(ui.answerAlert(ui.visibleAlert()->buttonTitleAtIndex(ui.visibleAlert()->cancelButtonIndex())));

    ASSERT_TRUE(ui.tapLeftBarButton());
    scene.app.advance(1);
    EXPECT_TRUE(scene.matches("hall_drawer"));
}

}  // namespace
