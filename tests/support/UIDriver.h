#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/ProgressHUD.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/QueuedAlert.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

namespace testing_support {

// Drives the app's screens as a user would: finds views in the key window, taps them through hit
// testing (so what is hidden, disabled, covered or not taking touches cannot be tapped), types
// through text fields' delegates, pulls tables, answers alerts and sheets, reads toasts and the
// screen shown, and moves the virtual clock.
class UIDriver {
public:
    explicit UIDriver(TestProcess& process) : process_(process) {}

    // ---- where things are
    std::shared_ptr<platform::Window> window() const;
    // Lays out every window, and the web pages that changed, as the phone does before drawing.
    void layout() const;
    // The screen the user sees: the window's root, descending into containers (their shown
    // screen) and into what is presented.
    std::shared_ptr<platform::ViewController> visibleScreen() const;
    template <class T>
    std::shared_ptr<T> visibleScreenAs() const {
        return std::dynamic_pointer_cast<T>(visibleScreen());
    }
    // The stack of the navigation controller that holds the visible screen (empty if none).
    std::vector<std::shared_ptr<platform::ViewController>> navigationStack() const;

    // ---- finding (in the key window unless a root is given)
    // Anywhere in the tree, shown or not (the phone's viewWithTag).
    std::shared_ptr<platform::View> findByTag(int tag, std::shared_ptr<platform::View> root = nullptr) const;
    // Shown views only, in drawing order (the frontmost last).
    std::vector<std::shared_ptr<platform::View>> findAll(
        const std::function<bool(const platform::View&)>& match, std::shared_ptr<platform::View> root = nullptr) const;
    std::shared_ptr<platform::View> findByClassName(const std::string& className,
                                                    std::shared_ptr<platform::View> root = nullptr) const;
    // The frontmost shown view whose own text (label, button title, field text or placeholder)
    // is exactly `text`.
    std::shared_ptr<platform::View> findByText(const std::string& text,
                                               std::shared_ptr<platform::View> root = nullptr) const;
    template <class T>
    std::shared_ptr<T> findFirst(std::shared_ptr<platform::View> root = nullptr) const {
        auto all = findAll([](const platform::View& v) { return dynamic_cast<const T*>(&v) != nullptr; }, root);
        return all.empty() ? nullptr : std::static_pointer_cast<T>(all.front());
    }
    // Every text shown, in drawing order.
    std::vector<std::string> visibleTexts(std::shared_ptr<platform::View> root = nullptr) const;
    bool isShowingText(const std::string& text) const { return findByText(text) != nullptr; }
    // What a view shows as text ("" for views without text).
    static std::string textOf(const platform::View& view);

    // ---- touching
    // Taps the middle of `view`; true when the touch reached it (or, for a view that takes no
    // touches, the view that holds it).
    bool tap(const std::shared_ptr<platform::View>& view);
    bool tapText(const std::string& text);
    bool tapTag(int tag);
    // Taps a point of the key window; returns the view hit.
    std::shared_ptr<platform::View> tapAt(platform::Point windowPoint);
    // The bar buttons of the navigation bar of the visible screen's navigation controller.
    bool tapRightBarButton(std::size_t index = 0);
    bool tapLeftBarButton(std::size_t index = 0);
    bool tapBackButton();
    // A finger drag from one point to another (pan gestures, scrolling).
    void drag(platform::Point from, platform::Point to, int steps = 5);

    // ---- typing (the field gets the focus by a tap first, when it has not got it)
    // Each character as a key press at the caret; returns whether every one was taken.
    bool type(const std::shared_ptr<platform::TextField>& field, const std::string& text);
    // The whole text at once, as a paste over the selection.
    bool paste(const std::shared_ptr<platform::TextField>& field, const std::string& text);
    bool backspace(const std::shared_ptr<platform::TextField>& field, int times = 1);
    void select(const std::shared_ptr<platform::TextField>& field, platform::TextRange range);
    void pressReturn(const std::shared_ptr<platform::TextField>& field);
    bool type(const std::shared_ptr<platform::TextView>& view, const std::string& text);
    // Each character of a UTF-8 text (a surrogate pair's character is one), as keys press them.
    static std::vector<std::string> characters(const std::string& text);

    // ---- tables
    // A pull past the header (or footer) and letting go.
    void pullHeader(const std::shared_ptr<platform::TableView>& table);
    void pullFooter(const std::shared_ptr<platform::TableView>& table);
    // Scrolls the row into view and selects it as a tap on its empty area would.
    void selectRow(const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath);
    std::shared_ptr<platform::TableViewCell> cell(const std::shared_ptr<platform::TableView>& table,
                                                  const platform::IndexPath& indexPath);

    // ---- alerts and sheets
    std::shared_ptr<platform::QueuedAlert> visibleAlert() const { return platform::QueuedAlert::visibleAlert(); }
    std::size_t alertCount() const { return platform::QueuedAlert::queue().size(); }
    // Taps the button with that title on the visible alert or sheet and, as a person would, waits
    // for it to go (the clock moves on by its dismissal); false when there is none to tap.
    bool answerAlert(const std::string& buttonTitle);

    // ---- overlays
    // Progress overlays shown (not hiding) anywhere in the key window, bottom first.
    std::vector<std::shared_ptr<platform::ProgressHUD>> visibleHUDs() const;
    // Their texts ("" for an overlay without one).
    std::vector<std::string> hudTexts() const;
    bool isShowingHUD(const std::string& text) const;

    // ---- the clock
    void advance(double seconds);
    // Runs posted work without moving the clock, then lays out.
    void settle();

private:
    std::shared_ptr<platform::View> rootView(std::shared_ptr<platform::View> root) const;
    std::shared_ptr<platform::Window> windowOf(const platform::View& view) const;
    TestProcess& process_;
};

}  // namespace testing_support
