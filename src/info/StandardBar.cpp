/*
 * Shows the bar at once, without animation, and resets its default-metrics background image; a
 * screen outside a navigation controller is left alone.
 */
#include "info/StandardBar.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

void showStandardBar(platform::ViewController& screen) {
    auto nav = screen.navigationController();
    if (!nav) return;
    nav->setNavigationBarHidden(false, false);
    nav->navigationBar()->setBackgroundImage(platform::Image::named(""), platform::BarMetrics::Default);
}
