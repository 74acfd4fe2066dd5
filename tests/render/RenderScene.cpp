/*
 * Builds a titled screen inside a navigation controller, optionally wrapped in a container, and
 * makes it the key window's root once the text measurer is installed. Pending work runs after
 * construction and again before each shot. matchesReference rejects a missing frame and unknown
 * glyphs before comparing pixels.
 */
#include "tests/render/RenderScene.h"

#include "platform/render/TextLayout.h"
#include "tests/render/ReferenceImage.h"

namespace render_test {

using namespace platform;

RenderScene::RenderScene(const std::string& title, const Wrap& wrap) {
    TextLayout::installMeasurer();
    screen_ = std::make_shared<ViewController>();
    screen_->setTitle(title);
    navigation_ = std::make_shared<NavigationController>(screen_);
    window_ = std::make_shared<Window>();
    window_->setRootViewController(wrap ? wrap(navigation_) : navigation_);
    window_->makeKeyAndVisible();
    // Work posted while showing the window runs here, so tests find the scene set up on return.
    process_.loop().runPending();
}

std::shared_ptr<Bitmap> RenderScene::shot() {
    process_.loop().runPending();
    return renderer_.renderScreen();
}

}  // namespace render_test

namespace render_test {

::testing::AssertionResult RenderScene::matchesReference(const std::string& name) {
    auto frame = shot();
    if (!frame) return ::testing::AssertionFailure() << "no frame";
    if (stats().unknownGlyphs != 0)
        return ::testing::AssertionFailure() << name << ": " << stats().unknownGlyphs << " characters without a glyph";
    return render_test::matchesReference(*frame, name);
}

}  // namespace render_test
