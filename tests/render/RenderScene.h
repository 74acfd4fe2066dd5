#pragma once
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/render/Renderer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

namespace render_test {

// A screen of the platform alone, shown the way the app shows its screens: a titled screen in a
// navigation controller, in the key window, texts measured by the renderer's own pango code.
class RenderScene {
public:
    using Wrap = std::function<std::shared_ptr<platform::ViewController>(std::shared_ptr<platform::NavigationController>)>;
    // `wrap` puts the navigation controller into a container (a drawer) that becomes the root.
    explicit RenderScene(const std::string& title, const Wrap& wrap = {});

    platform::View& view() { return *screen_->view(); }
    std::shared_ptr<platform::View> viewPtr() { return screen_->view(); }
    std::shared_ptr<platform::ViewController> screen() { return screen_; }
    std::shared_ptr<platform::NavigationController> navigation() { return navigation_; }
    std::shared_ptr<platform::Window> window() { return window_; }
    testing_support::TestProcess& process() { return process_; }

    // Runs what is posted, lays out and draws the screen at 2x.
    std::shared_ptr<platform::Bitmap> shot();
    const platform::RenderStats& stats() const { return renderer_.stats(); }
    // A shot that shows every character and matches tests/render/reference/NAME.png.
    ::testing::AssertionResult matchesReference(const std::string& name);

private:
    testing_support::TestProcess process_;
    std::shared_ptr<platform::ViewController> screen_;
    std::shared_ptr<platform::NavigationController> navigation_;
    std::shared_ptr<platform::Window> window_;
    platform::Renderer renderer_;
};

}  // namespace render_test
