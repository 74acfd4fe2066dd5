/*
 * Implements a view that starts hidden, hosts a root view controller's view as its lowest subview
 * and joins the shared application's windows once shown. Showing, hiding and swapping roots tell
 * the affected root controller it is appearing or disappearing. A process-wide flag collapses
 * layout requests into one posted task that lays out every window.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

namespace platform {
namespace {

struct LayoutPass {
    // Kept once per Process, so every request made before the posted task runs shares that one
    // task.
    bool scheduled = false;
};

Rect screenBounds() {
    auto s = Device::current()->screenSize();
    return {0, 0, s.width, s.height};
}

}  // namespace

// Hidden at first: makeKeyAndVisible or setHidden(false) shows it and adds it to the application.
Window::Window() : View(screenBounds()) { setHidden(true); }

Window::Window(Rect frame) : View(frame) { setHidden(true); }

Window::~Window() = default;

void Window::scheduleLayoutPass() {
    auto pass = Process::current().single<LayoutPass>();
    if (pass->scheduled) return;
    pass->scheduled = true;
    mainLoop().post([] {
        // The Process may be gone before the task runs; then nothing is laid out.
        if (!Process::exists()) return;
        auto pass = Process::current().get<LayoutPass>();
        if (!pass) return;
        pass->scheduled = false;
        if (auto app = Process::current().get<Application>())
            for (auto& w : app->windows()) w->layoutIfNeeded();
    });
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& root) {
    if (root == root_) return;
    // Appearance transitions are sent only while the window is shown.
    bool visible = !isHidden();
    auto old = root_;
    if (old) {
        if (visible) old->beginAppearanceTransition(false, false);
        // The old view is removed only if it still sits in this window.
        if (old->isViewLoaded() && old->view()->superview().get() == this) old->view()->removeFromSuperview();
        if (visible) old->endAppearanceTransition();
    }
    root_ = root;
    if (!root_) return;
    auto v = root_->view();
    v->setFrame(bounds());
    v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // Index 0 keeps the root below the views of presented screens.
    insertSubview(v, 0);
    if (visible) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void Window::makeKeyWindow() { Application::sharedApplication()->setKeyWindow(self<Window>()); }

bool Window::isKeyWindow() const { return Application::sharedApplication()->keyWindow().get() == this; }

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
}

void Window::setHidden(bool hidden) {
    bool was = isHidden();
    View::setHidden(hidden);
    // While the constructor runs, no shared pointer owns the window yet, so self<Window>() cannot
    // be used.
    if (!weak_from_this().lock()) return;  // still being built
    if (!hidden) Application::sharedApplication()->addWindow(self<Window>());
    // Transitions go out only when visibility really changes and a root exists.
    if (was == hidden || !root_) return;
    root_->beginAppearanceTransition(!hidden, false);
    root_->endAppearanceTransition();
}

std::shared_ptr<View> Window::tap(Point p) {
    auto hit = touchDown(p);
    touchUp(p);
    return hit;
}

}  // namespace platform
