#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {
class View;
class Window;
}  // namespace platform
class DesktopWorld;

// What a person does to the phone, in the screen's points: a finger (the mouse), the wheel,
// typing, and the keys that stand in for the world. The window and the headless script both come
// through here. While an alert or sheet is up, touches go to its buttons and fields only, as on the
// phone; while the app is in the background, nothing reaches it.
class ScreenInput {
public:
    explicit ScreenInput(DesktopWorld& world) : world_(world) {}

    void fingerDown(platform::Point p);
    void fingerMove(platform::Point p);
    void fingerUp(platform::Point p);
    void tap(platform::Point p);
    // A finger drawn from one point to another in even steps (a swipe, a pan, a pull).
    void drag(platform::Point from, platform::Point to);
    // The wheel: the scroll view under the pointer moves its content by `dy` points (positive
    // shows what lies further down), within its range.
    void wheel(platform::Point p, double dy);
    // Types each character into the focused text field or text view; false when none has focus.
    bool type(const std::string& text);
    // Editing keys ("return", "backspace"), the world's ("network", "move", "push", "background",
    // "foreground", "navapps"), those showing the screens no code path opens ("demo", "sides", "sign",
    // "payment" and each demonstration screen by name, see DemoKeys), "sms" (the
    // last SMS code arrives and is typed) and "smslogin" (the SMS-only login, which nothing opens);
    // the line saying what happened, or none for an unknown name.
    std::optional<std::string> key(const std::string& name);
    // Taps the visible, tappable view showing exactly `text` (frontmost first), or the button of
    // that title of the alert or sheet that is up; false when there is none.
    bool tapText(const std::string& text);
    // Whether a view showing exactly `text` is on screen, also under an alert or another view
    // that covers it, or the alert or sheet that is up has that title, message or button title.
    bool showsText(const std::string& text);
    // Why tapText(text) found nothing to tap, for people: what covers the text (a toast, a busy
    // overlay, an alert) or that it is not on screen, and the texts that are.
    std::string whyNotTappable(const std::string& text);

    // The names key() knows, for messages.
    static const std::vector<std::string>& keyNames();

private:
    std::shared_ptr<platform::Window> window() const;
    static bool reaches(const std::shared_ptr<platform::Window>& w, const std::shared_ptr<platform::View>& candidate,
                        platform::Point centre);
    DesktopWorld& world_;
    bool alertTouch_ = false;
    bool ignoring_ = false;
};
