#pragma once
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

// The address bar shown in the bubble of every marker of the in-service map: the place's name,
// its address cut to fit, and a button that hands the route over to a navigation app. There is
// one for the whole application, so the bar shows what the latest order load set.
class MapAddressView : public platform::ImageView {
public:
    static constexpr const char* kNibName = "MapAddressView";
    // Addresses of this many UTF-16 units or more show only the units before the last.
    static constexpr std::size_t kShownLength = 19;

    // The shared bar, loaded from its nib on the first call.
    static std::shared_ptr<MapAddressView> viewFromNIB();
    static void registerNib();

    std::string className() const override { return "MapAddressView"; }
    void awakeFromNib() override;

    void setStoreName(const std::string& name);
    // Shows the address cut to fit and keeps it whole as the route's end; while leading to the
    // shop (navigation state 0) it is also the start of a later route from the shop.
    void setAddress(const std::string& address);
    // Set before setAddress: 0 leads from the courier's address to the shop, 1 from the shop's
    // address to the customer.
    void setNavState(unsigned long state) { navState_ = state; }
    unsigned long navState() const { return navState_; }
    void setIsClick(bool isClick);
    bool isClick() const { return isClick_; }
    const std::string& storeAddress() const { return storeAddress_; }
    const std::string& endAddress() const { return endAddress_; }

    // The button's action: offers the navigation apps for the route.
    void navClick();

    std::shared_ptr<platform::Button> btn;
    std::shared_ptr<platform::Label> storeLabel;
    std::shared_ptr<platform::Label> addressLabel;

private:
    std::string storeAddress_;
    std::string endAddress_;
    unsigned long navState_ = 0;
    bool isClick_ = true;
};
