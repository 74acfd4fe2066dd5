/*
 * Turns pointer, wheel, typing and key input into actions on the key window, the visible alert or
 * the desktop world. How a finger sequence is routed is settled at fingerDown: while the world is
 * in the background the whole sequence is ignored; while an alert is visible it is held back and
 * resolved at fingerUp against the alert's layout; otherwise it goes to the window. tapText,
 * showsText and whyNotTappable share one search over shown views by their own text, and reaches
 * decides whether a tap at a view's centre would land on it.
 */
#include "host/desktop/ScreenInput.h"

#include <algorithm>
#include <functional>

#include "host/desktop/DemoKeys.h"
#include "host/desktop/DesktopWorld.h"
#include "platform/render/AlertLayout.h"
#include "platform/foundation/Device.h"
#include "platform/kit/DimmedOverlay.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/QueuedAlert.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

Size screenSize() {
    auto s = Device::current()->screenSize();
    return {s.width, s.height};
}

// None when no alert is visible; otherwise that alert laid out for the current screen size, which
// the touch and text lookups below use to find its buttons and fields.
std::optional<AlertLayout> alertLayout() {
    auto alert = QueuedAlert::visibleAlert();
    if (!alert) return std::nullopt;
    return AlertLayout::of(*alert, screenSize());
}

// What a view shows as its own text.
std::string ownText(const View& v) {
    if (auto l = dynamic_cast<const Label*>(&v)) return l->text();
    if (auto b = dynamic_cast<const Button*>(&v)) return b->currentTitle();
    // An empty field reports its placeholder, so a script can tap or wait for a field by its hint.
    if (auto f = dynamic_cast<const TextField*>(&v)) return f->text().empty() ? f->placeholder() : f->text();
    if (auto t = dynamic_cast<const TextView*>(&v)) return t->text();
    return {};
}

// Shown views in drawing order (the frontmost last).
void shownViews(const std::shared_ptr<View>& v, std::vector<std::shared_ptr<View>>& out) {
    // A hidden or nearly transparent view is skipped together with all its subviews; the walk is
    // depth-first, parents before children.
    if (v->isHidden() || v->alpha() < 0.01) return;
    out.push_back(v);
    for (const auto& s : v->subviews()) shownViews(s, out);
}

// Shown views whose own text is `text` and whose centre lies on the screen, with that centre, in
// drawing order.
std::vector<std::pair<std::shared_ptr<View>, Point>> onScreenShowing(const std::shared_ptr<Window>& w,
                                                                     const std::string& text) {
    w->layoutIfNeeded();
    std::vector<std::shared_ptr<View>> views;
    shownViews(w, views);
    std::vector<std::pair<std::shared_ptr<View>, Point>> out;
    for (const auto& v : views) {
        if (ownText(*v) != text) continue;
        // The centre is converted with no target view and then checked against the window's
        // bounds, so a view whose centre is off screen is left out even if part of it shows.
        Point centre = v->convertPointToView(v->bounds().center(), nullptr);
        if (w->bounds().contains(centre)) out.emplace_back(v, centre);
    }
    return out;
}

// What a view that takes a touch is, for people: the overlays by their kind and text, other
// views by their class and text.
std::string describe(const std::shared_ptr<View>& hit) {
    // Walks from the hit view up through its superviews, so a touch on a HUD's label is named as
    // the HUD or dimmed overlay that holds it; the nearest such ancestor wins.
    for (auto v = hit; v; v = v->superview()) {
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(v)) {
            const bool busy = hud->mode() == ProgressHUD::Mode::Indeterminate;
            return std::string(busy ? "a busy overlay" : "a toast") +
                   (hud->labelText().empty() ? "" : " '" + hud->labelText() + "'");
        }
        if (std::dynamic_pointer_cast<DimmedOverlay>(v)) return "a dimmed overlay";
    }
    std::string text = ownText(*hit);
    return "a " + hit->className() + (text.empty() ? "" : " showing '" + text + "'");
}

// One UTF-8 character at a time, as keys press them.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The byte count comes from the lead byte: below 0x80 one, below 0xE0 two, below 0xF0
        // three, otherwise four; 'é' therefore takes two. A stray continuation byte as lead also
        // counts as two, and substr stops at the end of the text if the last character is cut
        // short.
        std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

std::shared_ptr<Window> ScreenInput::window() const { return Application::sharedApplication()->keyWindow(); }

void ScreenInput::fingerDown(Point p) {
    // In the background the phone shows its home screen: the app's views take nothing.
    ignoring_ = world_.isBackground();
    if (ignoring_) return;
    // A touch that starts over an alert never reaches the window, not even as touchDown; the
    // alert's buttons and fields answer only at fingerUp.
    alertTouch_ = QueuedAlert::visibleAlert() != nullptr;
    if (alertTouch_) return;
    if (auto w = window()) w->touchDown(p);
}

void ScreenInput::fingerMove(Point p) {
    if (ignoring_ || alertTouch_) return;
    if (auto w = window()) w->touchMove(p);
}

void ScreenInput::fingerUp(Point p) {
    if (ignoring_) return;
    if (!alertTouch_) {
        if (auto w = window()) w->touchUp(p);
        return;
    }
    alertTouch_ = false;
    // The alert is looked up again at fingerUp, so one dismissed in the meantime takes nothing,
    // and the button or field chosen is the one under the lift point, not the press point.
    auto layout = alertLayout();
    if (!layout) return;
    // A negative index means no button lies under the point; only then are the alert's text fields
    // tried.
    if (long index = layout->buttonAt(p); index >= 0) {
        QueuedAlert::visibleAlert()->tapButtonAtIndex(index);
    } else if (auto field = layout->fieldAt(p)) {
        field->becomeFirstResponder();
    }
}

void ScreenInput::tap(Point p) {
    fingerDown(p);
    fingerUp(p);
}

void ScreenInput::drag(Point from, Point to) {
    constexpr int kSteps = 8;
    fingerDown(from);
    for (int i = 1; i <= kSteps; ++i)
        fingerMove({from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
    fingerUp(to);
}

void ScreenInput::wheel(Point p, double dy) {
    auto w = window();
    if (!w || QueuedAlert::visibleAlert() || world_.isBackground()) return;
    // From the view under the pointer outward, the first enabled scroll view that can still move
    // takes the whole scroll.
    for (auto v = w->hitTest(p); v; v = v->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(v);
        if (!scroll || !scroll->isScrollEnabled()) continue;
        Point lowest = scroll->minimumContentOffset(), highest = scroll->maximumContentOffset();
        Point offset = scroll->contentOffset();
        // The upper bound is at least the lower one, so content shorter than its view stays at the
        // minimum offset instead of passing a reversed range to clamp. With range 0 to 300, offset
        // 280 and dy 50, y becomes 300.
        double y = std::clamp(offset.y + dy, lowest.y, std::max(lowest.y, highest.y));
        if (y == offset.y) continue;  // at its end: an outer scroll view may still move
        scroll->setContentOffset({offset.x, y});
        return;
    }
}

bool ScreenInput::type(const std::string& text) {
    if (world_.isBackground()) return false;
    auto responder = Responder::currentFirstResponder();
    auto field = std::dynamic_pointer_cast<TextField>(responder);
    auto view = std::dynamic_pointer_cast<TextView>(responder);
    if (!field && !view) return false;
    // Each character is inserted on its own, so a multi-byte character is never split across two
    // inserts.
    for (const auto& c : characters(text)) {
        if (field) field->insertText(c);
        else view->insertText(c);
    }
    return true;
}

const std::vector<std::string>& ScreenInput::keyNames() {
    static const std::vector<std::string> names = [] {
        // The editing and world keys, then the screen keys, then every demonstration name from
        // DemoKeys; the script parser checks key steps against this list, so a name missing here
        // is refused before key() is asked.
        std::vector<std::string> all{"return", "backspace", "network", "move", "push", "background", "foreground"};
        all.insert(all.end(), {"demo", "sides", "sign", "payment", "navapps", "sms", "smslogin", "shopmap"});
        const auto& demos = DemoKeys::demoNames();
        all.insert(all.end(), demos.begin(), demos.end());
        return all;
    }();
    return names;
}

std::optional<std::string> ScreenInput::key(const std::string& name) {
    // The focus is read once, up front. return and backspace act on a text field before a text
    // view, and they answer even when nothing has the focus.
    auto responder = Responder::currentFirstResponder();
    auto field = std::dynamic_pointer_cast<TextField>(responder);
    auto view = std::dynamic_pointer_cast<TextView>(responder);
    if (name == "return") {
        if (field) field->returnKeyTapped();
        else if (view) view->insertText("\n");
        return std::string(responder ? "return" : "return: nothing has the focus");
    }
    if (name == "backspace") {
        if (field) field->deleteBackward();
        else if (view) view->deleteBackward();
        return std::string(responder ? "backspace" : "backspace: nothing has the focus");
    }
    if (name == "network") return world_.toggleNetwork();
    if (name == "move") return world_.moveCourier();
    if (name == "push") return world_.deliverPush();
    if (name == "background") return world_.setBackground(true);
    if (name == "foreground") return world_.setBackground(false);
    if (name == "demo") return DemoKeys::nextDemo();
    if (name == "sides") return DemoKeys::toggleSides();
    if (name == "sign") return DemoKeys::toggleSignIn(world_);
    if (name == "payment") return DemoKeys::togglePayment();
    if (const auto& demos = DemoKeys::demoNames(); std::find(demos.begin(), demos.end(), name) != demos.end())
        return DemoKeys::openDemo(name);
    if (name == "navapps") return world_.toggleNavigationApps();
    if (name == "sms") {
        auto code = world_.lastSmsCode();
        if (!code) return std::string("sms: no code was sent");
        // The code goes to whatever has the focus, and the line says whether anything took it.
        return "sms: code " + *code + (type(*code) ? " typed" : ", but nothing has the focus");
    }
    if (name == "smslogin") return DemoKeys::openSmsOnlyLogin();
    if (name == "shopmap") return DemoKeys::openShopMap();
    return std::nullopt;
}

bool ScreenInput::tapText(const std::string& text) {
    if (world_.isBackground()) return false;
    // While an alert is up, only its buttons are matched, by exact title; the views beneath are
    // never tried, even when no button matches.
    if (auto layout = alertLayout()) {
        for (const auto& b : layout->buttons())
            if (b.title == text) {
                QueuedAlert::visibleAlert()->tapButtonAtIndex(b.index);
                return true;
            }
        return false;
    }
    auto w = window();
    if (!w) return false;
    auto views = onScreenShowing(w, text);
    // Goes from the frontmost match backwards and taps the first whose centre a touch would reach,
    // through fingerDown and fingerUp like a click.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        const auto& [candidate, centre] = *it;
        if (!reaches(w, candidate, centre)) continue;
        tap(centre);
        return true;
    }
    return false;
}

// Tappable: the touch there reaches this view, one that holds it, or one it holds; or, for a
// text that takes no touches (a label on a card), the view beneath it, which nothing covers.
bool ScreenInput::reaches(const std::shared_ptr<Window>& w, const std::shared_ptr<View>& candidate, Point centre) {
    auto hit = w->hitTest(centre);
    if (!hit) return false;
    // The candidate itself, a view inside it, or a view that holds it all count, so a button and
    // its title label reach each other.
    if (hit == candidate || candidate->isDescendantOfView(hit.get()) || hit->isDescendantOfView(candidate.get()))
        return true;
    // A candidate that takes touches but loses the hit test to an unrelated view is covered.
    if (candidate->isUserInteractionEnabled()) return false;
    std::vector<std::shared_ptr<View>> order;
    shownViews(w, order);
    auto at = [&](const std::shared_ptr<View>& v) { return std::find(order.begin(), order.end(), v) - order.begin(); };
    // For a text that takes no touches, the hit view must come before it in drawing order, so
    // beneath it: a card under its label qualifies, while a toast drawn after the label covers it.
    return at(hit) < at(candidate);
}

bool ScreenInput::showsText(const std::string& text) {
    if (world_.isBackground()) return false;
    if (auto layout = alertLayout()) {
        // Texts beneath an alert still count after this check, so a text behind the alert is
        // reported as showing.
        if (layout->title() == text || layout->message() == text) return true;
        const auto& buttons = layout->buttons();
        if (std::any_of(buttons.begin(), buttons.end(), [&](const auto& b) { return b.title == text; })) return true;
    }
    auto w = window();
    return w && !onScreenShowing(w, text).empty();
}

std::string ScreenInput::whyNotTappable(const std::string& text) {
    if (world_.isBackground()) return "the app is in the background (key foreground brings it back)";
    if (auto layout = alertLayout()) {
        std::string buttons;
        // The titles are quoted and separated by commas, as in 'OK', 'Cancel'.
        for (const auto& b : layout->buttons()) buttons += (buttons.empty() ? "'" : ", '") + b.title + "'";
        return "an alert is up and takes every touch; its buttons: " + buttons;
    }
    auto w = window();
    if (!w) return "no window is shown";
    std::string why;
    auto views = onScreenShowing(w, text);
    if (views.empty()) {
        why = "'" + text + "' is not on screen";
    } else {
        // The frontmost match is the one explained; when the hit test finds nothing at its centre,
        // nothing there takes touches.
        const auto& [candidate, centre] = views.back();
        auto hit = w->hitTest(centre);
        why = hit ? "'" + text + "' is covered by " + describe(hit) : "'" + text + "' takes no touches there";
    }
    std::vector<std::shared_ptr<View>> shown;
    shownViews(w, shown);
    std::vector<std::string> texts;
    for (const auto& v : shown) {
        std::string t = ownText(*v);
        Point centre = v->convertPointToView(v->bounds().center(), nullptr);
        // Each distinct text is listed once, in drawing order, from the first shown view that has
        // it and whose centre is on screen.
        if (t.empty() || !w->bounds().contains(centre) || std::find(texts.begin(), texts.end(), t) != texts.end())
            continue;
        texts.push_back(t);
    }
    constexpr std::size_t kListed = 30;
    std::string list;
    for (std::size_t i = 0; i < texts.size() && i < kListed; ++i) list += (i ? ", '" : "'") + texts[i] + "'";
    // At most 30 texts are listed, followed by ', ...' when more were found.
    if (texts.size() > kListed) list += ", ...";
    return why + "; on screen: " + (list.empty() ? "no text" : list);
}
