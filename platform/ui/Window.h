#pragma once
#include <memory>

#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"

namespace platform {

class ViewController;

// The app's window (the phone's UIWindow): holds the root screen's view and, above it, the views of
// presented screens. Touches enter here (hosts and the test driver call touchDown/Move/Up or tap);
// hit testing, gestures, controls, rows and touchesBegan follow the platform's rules.
class Window : public View {
public:
    Window();
    explicit Window(Rect frame);
    ~Window() override;
    std::string className() const override { return "UIWindow"; }

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(const std::shared_ptr<ViewController>& root);
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    double windowLevel() const { return level_; }
    void setWindowLevel(double level) { level_ = level; }
    void setHidden(bool hidden) override;

    // ---- touches, in the window's coordinates
    std::shared_ptr<View> touchDown(Point p) { return touches_.touchDown(*this, p); }
    void touchMove(Point p) { touches_.touchMove(*this, p); }
    void touchUp(Point p) { touches_.touchUp(*this, p); }
    // A finger down and up at one place; returns the view that was hit (none for empty space).
    std::shared_ptr<View> tap(Point p);

    std::shared_ptr<Responder> nextResponder() const override { return nullptr; }

    // Lays out every window of the process on the next turn of the run loop (the phone's layout
    // pass before drawing); called when a view is marked for layout.
    static void scheduleLayoutPass();

private:
    std::shared_ptr<ViewController> root_;
    double level_ = 0;
    TouchDispatcher touches_;
};

}  // namespace platform
