/*
 * Shows the customer numbers of one order that arrive under the key "orderPhone". setOrderPhone
 * keeps the value only when it is a list. viewDidLoad copies it into phoneArray, or uses an empty
 * list and shows an error message, then reveals one prebuilt row per item. call dials the number
 * of the row whose button was tapped. The rows and their tags come from loadView, which must have
 * built them before viewDidLoad runs.
 */
#include "orders/OrderPhoneViewController.h"

#include "orders/LinkRules.h"
#include "orders/OrderRecordText.h"
#include "orders/ReturnBar.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/MessageHUD.h"

using platform::Json;

OrderPhoneViewController::OrderPhoneViewController() {
    // The getter reports an unset value as a default-constructed Json.
    registerKey("orderPhone", [this](const Json& goods) { setOrderPhone(goods); },
                [this] { return orderPhone_.value_or(Json()); });
}

void OrderPhoneViewController::setOrderPhone(const Json& goods) {
    // Any value that is not a list clears the stored goods, so viewDidLoad then shows the error.
    if (goods.is_array()) orderPhone_ = goods;
    else orderPhone_.reset();
}

void OrderPhoneViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setUpReturnBar(*this, "顾客号码", &OrderPhoneViewController::leftDrawerButtonPress);
    if (!orderPhone_) {
        phoneArray = Json::array();
        MessageHUD::showError(std::string(kNoNumbers), view(), kNoNumbersDelay);
    } else {
        phoneArray = *orderPhone_;
    }
    // Items past the last row have no place and are not shown.
    for (std::size_t i = 0; i < phoneArray.size(); ++i) {
        const int index = static_cast<int>(i);
        auto row = view()->viewWithTag(kRowTag + index);
        // Stops at the first missing row, so with five rows a sixth item is never shown.
        if (!row) break;
        row->setHidden(false);
        if (auto label = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kPhoneTag + index)))
            label->setText(OrderRecordText::shown(platform::lookup(phoneArray[i], "phone")));
    }
}

void OrderPhoneViewController::call(const std::shared_ptr<platform::Button>& sender) {
    // Button tag 300 + i maps back to item i; a tag below 300 gives a negative index, and the
    // method returns.
    const int index = sender->tag() - kCallTag;
    if (index < 0) return;
    const Json* item = platform::lookupIndex(&phoneArray, static_cast<std::size_t>(index));
    // The application opens a URL only when telURL returns one.
    if (auto url = LinkRules::telURL(OrderRecordText::shown(platform::lookup(item, "phone"))))
        platform::Application::sharedApplication()->openURL(*url);
}

void OrderPhoneViewController::leftDrawerButtonPress() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
