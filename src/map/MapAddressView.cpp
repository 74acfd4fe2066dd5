/*
 * Runs the one address bar. viewFromNIB loads it once per process, registering the nib if needed,
 * and starts it leading to the shop with its button enabled. setAddress shows a shortened address
 * and records the route's ends. navClick offers navigation from the courier's or the shop's
 * address to the last address set.
 */
#include "map/MapAddressView.h"

#include "map/MapNavigationManager.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "session/UserInformationManager.h"

namespace {

// The one bar of the running app (the phone keeps it in a static).
struct SharedAddressView {
    std::shared_ptr<MapAddressView> view;
};

}  // namespace

std::shared_ptr<MapAddressView> MapAddressView::viewFromNIB() {
    auto shared = platform::Process::current().single<SharedAddressView>();
    // Later calls return the same bar without resetting its state or its button.
    if (!shared->view) {
        if (!platform::Nib::exists(kNibName)) registerNib();
        shared->view = platform::Nib::loadFirst<MapAddressView>(kNibName);
        shared->view->setNavState(0);
        shared->view->setIsClick(true);
    }
    return shared->view;
}

void MapAddressView::awakeFromNib() { setImage(platform::Image::named("navigation_allbg")); }

void MapAddressView::setStoreName(const std::string& name) { storeLabel->setText(name); }

// The cut applies only above kShownLength: a 25-unit address shows its first 19 units, while one
// of exactly 19 is shown whole.
void MapAddressView::setAddress(const std::string& address) {
    // Cut by whole characters: a character made of two UTF-16 units is never split.
    addressLabel->setText(platform::utf16Length(address) > kShownLength
                              ? platform::substringToIndex(address, kShownLength)
                              : address);
    endAddress_ = address;
    // In state 1 the start keeps the shop address from the last call made in state 0.
    if (navState_ == 0) storeAddress_ = address;
}

void MapAddressView::setIsClick(bool isClick) {
    isClick_ = isClick;
    btn->setEnabled(isClick);
}

void MapAddressView::navClick() {
    auto session = UserInformationManager::shardUIManager();
    // In state 0 the start is the courier's last stored full address, or empty if none was stored.
    const std::string start = navState_ != 0 ? storeAddress_ : session->currentFullLoc().value_or("");
    MapNavigationManager::showSheetWithCity(session->currentCity().value_or(""), start, endAddress_);
}
