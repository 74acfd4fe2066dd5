/*
 * Drives the app's UI as touches and a keyboard would. It finds views by walking the key window's
 * tree, taps through the window's own hit-testing, types character by character, and pulls tables.
 * After each action, `settle` runs posted loop work without moving the clock and lays out, so the
 * next query sees the result. Queries lay out first too, web pages included, so frames are
 * current. `visibleScreen` follows presented, navigation-top and drawer-centre controllers down to
 * the front screen.
 */
#include "tests/support/UIDriver.h"

#include "platform/foundation/Process.h"
#include "platform/kit/DrawerController.h"
#include "platform/kit/RefreshControl.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"

namespace testing_support {

using namespace platform;

namespace {

// Shown: not hidden, not see-through, not inside an overlay that is going away.
bool shown(const View& v) {
    // An alpha below 0.01 counts as hidden; `walk` then skips that view's whole subtree.
    if (v.isHidden() || v.alpha() < 0.01) return false;
    // A HUD that is no longer showing counts as hidden while it is still in the tree.
    if (auto hud = dynamic_cast<const ProgressHUD*>(&v); hud && !hud->isShowing()) return false;
    return true;
}

void walk(const std::shared_ptr<View>& v, bool onlyShown, const std::function<void(const std::shared_ptr<View>&)>& fn) {
    // Pre-order walk: a parent is visited before its children, and siblings in `subviews()` order.
    if (onlyShown && !shown(*v)) return;
    fn(v);
    // `auto` makes a copy, so `fn` changing the tree does not disturb this iteration.
    auto subs = v->subviews();
    for (auto& s : subs) walk(s, onlyShown, fn);
}

}  // namespace

std::shared_ptr<Window> UIDriver::window() const { return Application::sharedApplication()->keyWindow(); }

void UIDriver::layout() const {
    // Web pages are laid out before the windows; every window is laid out, not only the key one.
    WebView::layoutChangedPages();
    for (auto& w : Application::sharedApplication()->windows()) w->layoutIfNeeded();
}

std::shared_ptr<ViewController> UIDriver::visibleScreen() const {
    auto w = window();
    auto vc = w ? w->rootViewController() : nullptr;
    // The depth cap of 64 ends the walk if controllers link in a cycle. A presented controller is
    // checked first because it sits above its presenter's stack.
    for (int depth = 0; vc && depth < 64; ++depth) {
        if (auto presented = vc->presentedViewController()) {
            vc = presented;
        } else if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) {
            // An empty navigation or drawer controller is itself the screen.
            if (!nav->topViewController()) return nav;
            vc = nav->topViewController();
        } else if (auto drawer = std::dynamic_pointer_cast<DrawerController>(vc)) {
            if (!drawer->centerViewController()) return drawer;
            vc = drawer->centerViewController();
        } else {
            // Any other controller is the front screen.
            break;
        }
    }
    return vc;
}

std::vector<std::shared_ptr<ViewController>> UIDriver::navigationStack() const {
    auto screen = visibleScreen();
    auto nav = screen ? screen->navigationController() : nullptr;
    return nav ? nav->viewControllers() : std::vector<std::shared_ptr<ViewController>>{};
}

std::shared_ptr<View> UIDriver::rootView(std::shared_ptr<View> root) const {
    if (root) return root;
    // The default root is the key window, which may be null; callers then find nothing.
    return window();
}

std::shared_ptr<View> UIDriver::findByTag(int tag, std::shared_ptr<View> root) const {
    root = rootView(root);
    return root ? root->viewWithTag(tag) : nullptr;
}

std::vector<std::shared_ptr<View>> UIDriver::findAll(const std::function<bool(const View&)>& match,
                                                     std::shared_ptr<View> root) const {
    // Only shown views match, since hidden subtrees are pruned whole.
    layout();
    std::vector<std::shared_ptr<View>> out;
    root = rootView(root);
    if (!root) return out;
    walk(root, true, [&](const std::shared_ptr<View>& v) {
        if (match(*v)) out.push_back(v);
    });
    return out;
}

std::shared_ptr<View> UIDriver::findByClassName(const std::string& className, std::shared_ptr<View> root) const {
    auto all = findAll([&](const View& v) { return v.className() == className; }, root);
    // The first match in walk order, so an outer view wins over one nested inside it.
    return all.empty() ? nullptr : all.front();
}

std::string UIDriver::textOf(const View& v) {
    if (auto l = dynamic_cast<const Label*>(&v)) return l->text();
    // An empty field reports its placeholder, so `findByText` can find a field by its placeholder.
    if (auto f = dynamic_cast<const TextField*>(&v)) return f->text().empty() ? f->placeholder() : f->text();
    if (auto t = dynamic_cast<const TextView*>(&v)) return t->text();
    return {};
}

std::shared_ptr<View> UIDriver::findByText(const std::string& text, std::shared_ptr<View> root) const {
    // Empty text never matches. The last match in walk order wins, so a nested match beats its
    // container and a later sibling beats an earlier one.
    auto all = findAll([&](const View& v) { return !text.empty() && textOf(v) == text; }, root);
    return all.empty() ? nullptr : all.back();
}

std::vector<std::string> UIDriver::visibleTexts(std::shared_ptr<View> root) const {
    std::vector<std::string> out;
    for (auto& v : findAll([](const View& v) { return !textOf(v).empty(); }, root)) out.push_back(textOf(*v));
    return out;
}

std::shared_ptr<Window> UIDriver::windowOf(const View& view) const {
    return view.window();
}

// `p` is in window coordinates; the view hit by the window is returned after settling.
std::shared_ptr<View> UIDriver::tapAt(Point p) {
    auto w = window();
    if (!w) return nullptr;
    auto hit = w->tap(p);
    settle();
    return hit;
}

bool UIDriver::tap(const std::shared_ptr<View>& view) {
    if (!view) return false;
    layout();
    auto w = windowOf(*view);
    // A view not in a window or not on screen is never tapped.
    if (!w || !view->isVisibleOnScreen()) return false;
    // A null target view converts the centre to window coordinates.
    Point p = view->convertPointToView(view->bounds().center(), nullptr);
    auto hit = w->tap(p);
    settle();
    if (!hit) return false;
    if (hit == view || hit->isDescendantOfView(view.get())) return true;
    // A label or picture, which take no touches, is tapped through the view that holds it; a
    // control that takes none cannot be tapped.
    if (std::dynamic_pointer_cast<Control>(view)) return false;
    // For example, tapping a label inside a cell hits the cell; it counts because the label takes
    // no touches and lies inside the cell.
    return !view->isUserInteractionEnabled() && view->isDescendantOfView(hit.get());
}

bool UIDriver::tapText(const std::string& text) { return tap(findByText(text)); }

bool UIDriver::tapTag(int tag) { return tap(findByTag(tag)); }

namespace {

std::shared_ptr<NavigationBar> barOf(const std::shared_ptr<ViewController>& screen) {
    auto nav = screen ? screen->navigationController() : nullptr;
    // No bar when the navigation bar is hidden, so the bar-button taps return false.
    if (!nav || nav->isNavigationBarHidden()) return nullptr;
    return nav->navigationBar();
}

}  // namespace

bool UIDriver::tapRightBarButton(std::size_t index) {
    layout();
    auto bar = barOf(visibleScreen());
    // An index past the bar's buttons returns false without tapping.
    if (!bar || index >= bar->rightButtons().size()) return false;
    return tap(bar->rightButtons()[index]);
}

bool UIDriver::tapLeftBarButton(std::size_t index) {
    layout();
    auto bar = barOf(visibleScreen());
    if (!bar || index >= bar->leftButtons().size()) return false;
    return tap(bar->leftButtons()[index]);
}

bool UIDriver::tapBackButton() {
    layout();
    auto bar = barOf(visibleScreen());
    return bar && bar->backButton() && tap(bar->backButton());
}

// The path is split into equal moves. For example, from (0,0) to (0,100) with 4 steps moves to y =
// 25, 50, 75 and 100. With steps ≤ 0 there are no moves, just down then up.
void UIDriver::drag(Point from, Point to, int steps) {
    auto w = window();
    if (!w) return;
    w->touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        double f = double(i) / steps;
        w->touchMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    w->touchUp(to);
    settle();
}

// ---- typing --------------------------------------------------------------------------------

std::vector<std::string> UIDriver::characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Length comes from the UTF-8 lead byte: below 0x80 is 1, below 0xE0 is 2, below 0xF0 is
        // 3, else 4. A CJK character with lead byte 0xE5 is 3 bytes. `substr` clips a truncated
        // last sequence.
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

bool UIDriver::type(const std::shared_ptr<TextField>& field, const std::string& text) {
    if (!field) return false;
    // Focus comes from a real tap. If the field still is not first responder, nothing is typed.
    if (!field->isFirstResponder()) {
        tap(field);
        if (!field->isFirstResponder()) return false;
    }
    bool all = true;
    // Every character is inserted even after one is refused; the result is false if any insert
    // failed.
    for (const auto& ch : characters(text)) all = field->insertText(ch) && all;
    settle();
    return all;
}

bool UIDriver::type(const std::shared_ptr<TextView>& view, const std::string& text) {
    if (!view) return false;
    if (!view->isFirstResponder()) {
        tap(view);
        if (!view->isFirstResponder()) return false;
    }
    bool all = true;
    for (const auto& ch : characters(text)) all = view->insertText(ch) && all;
    settle();
    return all;
}

bool UIDriver::paste(const std::shared_ptr<TextField>& field, const std::string& text) {
    if (!field) return false;
    if (!field->isFirstResponder()) {
        tap(field);
        if (!field->isFirstResponder()) return false;
    }
    // The whole text goes in with one insert, unlike `type`.
    bool ok = field->insertText(text);
    settle();
    return ok;
}

bool UIDriver::backspace(const std::shared_ptr<TextField>& field, int times) {
    if (!field) return false;
    if (!field->isFirstResponder()) {
        tap(field);
        if (!field->isFirstResponder()) return false;
    }
    bool all = true;
    // Each backspace is attempted; the result is false if any delete failed.
    for (int i = 0; i < times; ++i) all = field->deleteBackward() && all;
    settle();
    return all;
}

void UIDriver::select(const std::shared_ptr<TextField>& field, TextRange range) {
    if (!field) return;
    // The tap's outcome is not checked, and nothing is settled after the selection.
    if (!field->isFirstResponder()) tap(field);
    field->setSelectedRange(range);
}

void UIDriver::pressReturn(const std::shared_ptr<TextField>& field) {
    if (!field) return;
    // No focus is needed, and `field` is not tapped first.
    field->returnKeyTapped();
    settle();
}

// ---- tables --------------------------------------------------------------------------------

void UIDriver::pullHeader(const std::shared_ptr<TableView>& table) {
    if (!table) return;
    layout();
    // Starts from the top, then drags down `kHeight + 30` in all, in four moves, before releasing.
    table->setContentOffset(table->minimumContentOffset());
    table->beginDragging();
    for (int i = 0; i < 4; ++i) table->dragBy(0, (RefreshControl::kHeight + 30) / 4);
    table->endDragging();
    settle();
}

void UIDriver::pullFooter(const std::shared_ptr<TableView>& table) {
    if (!table) return;
    layout();
    table->setContentOffset(table->maximumContentOffset());
    table->beginDragging();
    // The mirror of `pullHeader`: from the bottom, dragging up.
    for (int i = 0; i < 4; ++i) table->dragBy(0, -(RefreshControl::kHeight + 30) / 4);
    table->endDragging();
    settle();
}

void UIDriver::selectRow(const std::shared_ptr<TableView>& table, const IndexPath& indexPath) {
    if (!table) return;
    // The row is scrolled into place without animation and laid out, so its cell exists before it
    // is selected.
    table->scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::None, false);
    layout();
    table->userSelectRowAtIndexPath(indexPath);
    settle();
}

std::shared_ptr<TableViewCell> UIDriver::cell(const std::shared_ptr<TableView>& table, const IndexPath& indexPath) {
    if (!table) return nullptr;
    table->scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::None, false);
    // The cell may still be null if the table did not create one.
    return table->cellForRowAtIndexPath(indexPath);
}

// ---- alerts and overlays -------------------------------------------------------------------

bool UIDriver::answerAlert(const std::string& buttonTitle) {
    auto alert = visibleAlert();
    if (!alert) return false;
    long index = alert->indexOfButtonTitled(buttonTitle);
    // A negative index means no button has that title.
    if (index < 0) return false;
    // Only an alert that is presenting or presented takes a tap.
    if (alert->phase() != QueuedAlert::Phase::Presenting && alert->phase() != QueuedAlert::Phase::Presented)
        return false;
    alert->tapButtonAtIndex(index);
    // A dismissing alert is carried through its full dismiss time before settling, so it is gone
    // when this returns.
    if (alert->phase() == QueuedAlert::Phase::Dismissing) advance(QueuedAlert::kDismissDuration);
    settle();
    return true;
}

std::vector<std::shared_ptr<ProgressHUD>> UIDriver::visibleHUDs() const {
    std::vector<std::shared_ptr<ProgressHUD>> out;
    // The match already checked the type, so a static cast gives the `ProgressHUD`.
    for (auto& v : findAll([](const View& v) { return dynamic_cast<const ProgressHUD*>(&v) != nullptr; }))
        out.push_back(std::static_pointer_cast<ProgressHUD>(v));
    return out;
}

std::vector<std::string> UIDriver::hudTexts() const {
    std::vector<std::string> out;
    for (auto& hud : visibleHUDs()) out.push_back(hud->labelText());
    return out;
}

bool UIDriver::isShowingHUD(const std::string& text) const {
    for (auto& t : hudTexts())
        if (t == text) return true;
    return false;
}

// ---- the clock -----------------------------------------------------------------------------

void UIDriver::advance(double seconds) {
    // Moves the virtual clock through the loop, then lays out.
    process_.advance(seconds);
    layout();
}

void UIDriver::settle() {
    // Runs only work already posted; the clock does not move.
    process_.loop().runPending();
    layout();
}

}  // namespace testing_support
