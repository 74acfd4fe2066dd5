/*
 * Gives PagePlaceholder a white page, its title when one is set, and a back button that pops it
 * from a navigation stack holding more than one screen, and otherwise dismisses it without
 * animation.
 */
#include "app/Placeholders.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"

void PagePlaceholder::viewDidLoad() {
    view()->setBackgroundColor(platform::Color::white());
    if (!pageTitle_.empty()) setTitle(pageTitle_);
    navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Image::named("map_ico_return"), platform::BarButtonItemStyle::Plain, self<PagePlaceholder>(),
        &PagePlaceholder::back));
}

void PagePlaceholder::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
}

void PagePlaceholder::back() {
    auto nav = navigationController();
    // With only this screen on the stack, popping is impossible, so it was presented and is
    // dismissed.
    if (nav && nav->viewControllers().size() > 1) nav->popViewControllerAnimated(true);
    else dismissViewControllerAnimated(false);
}
