#pragma once
#include <string>
#include <vector>

class DesktopWorld;

// Keys that show the screens no code path opens, the way they are meant to be seen: each drawer
// demonstration screen in the pane drawer container (presented over the app, drawers on the left
// and right, or on all four sides), the sign-in screen pushed with the courier's sign-ins from
// the sandbox, the payment web view on the sandbox's payment page, whose own script raises its
// result, the SMS-only login, and the hall's map of a row's shop. Each returns a line saying what
// happened.
class DemoKeys {
public:
    // "bounce", "stylers", "gestures", "dynamics", "controls", "longtable", "map", "web", in turn.
    static const std::vector<std::string>& demoNames();
    // The named screen in a fresh container, in place of the one shown.
    static std::string openDemo(const std::string& name);
    // The next screen of the list; after the last, the container goes.
    static std::string nextDemo();
    // Left and right drawers, or all four, for the screens opened from now on.
    static std::string toggleSides();
    // Pushes the sign-in screen, or takes it away when it is on top (it has no back button).
    static std::string toggleSignIn(DesktopWorld& world);
    // Presents the payment web view on the payment page, or takes it away when it is shown. The
    // page says its result a second after it has loaded: paid the first time, short of balance
    // the next, in turn. The "aliPayDone" announcement is printed as it comes.
    static std::string togglePayment();
    // Pushes the SMS-only login over the screen shown; a login there returns to it.
    static std::string openSmsOnlyLogin();
    // From the order hall, the shop of its first row on a map (the hall's "mapDetail" way).
    static std::string openShopMap();
};
