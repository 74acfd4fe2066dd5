/*
 * Shows the help list. The shared list is set up without pull controls and opened once, each page
 * is asked of the server by its number, and the row dates are hidden.
 */
#include "info/HelpCenterViewController.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"

void HelpCenterViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setUpBar("帮助中心");
    setUpTable(kTop, false);
    openList();
}

bool HelpCenterViewController::requestPage(std::int32_t page, AppManager::CallBack callBack) {
    auto manager = AppManager::sharedManager();
    return manager && manager->getHelpCenterListPage(platform::format("%d", page), std::move(callBack));
}

void HelpCenterViewController::showDate(platform::Label& dateLabel, const platform::Json&) const {
    dateLabel.setHidden(true);
}

void HelpCenterViewController::leftDrawerButtonPress() { dismissViewControllerAnimated(false); }
