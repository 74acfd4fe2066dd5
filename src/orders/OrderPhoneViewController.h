#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
}

// The customers' telephone numbers of one order, "顾客号码", one row per delivery, each with a
// button that dials it. Reached by the segue "goPhonePage" with the order's "goods" under the key
// "orderPhone"; it sends no request.
class OrderPhoneViewController : public platform::ViewController {
public:
    static constexpr const char* kSceneIdentifier = "OrderPhoneViewController";
    static constexpr const char* kNoNumbers = "商家没有输入有效的电话号码";
    static constexpr double kNoNumbersDelay = 4.0;
    // Row i is the view with tag 100 + i, holding its number (label 200 + i) and call button (300 + i).
    static constexpr int kRowTag = 100;
    static constexpr int kPhoneTag = 200;
    static constexpr int kCallTag = 300;
    static constexpr int kRows = 5;

    OrderPhoneViewController();
    std::string className() const override { return "OrderPhoneViewController"; }

    // The order's "goods": a list of records with "phone"; none (or anything but a list) when the
    // order gave none.
    const std::optional<platform::Json>& orderPhone() const { return orderPhone_; }
    void setOrderPhone(const platform::Json& goods);

    void loadView() override;  // the scene, OrderPhoneViewControllerScene.cpp
    void viewDidLoad() override;
    void call(const std::shared_ptr<platform::Button>& sender);
    void leftDrawerButtonPress();

    // The rows shown: orderPhone, or an empty list.
    platform::Json phoneArray = platform::Json::array();

private:
    std::optional<platform::Json> orderPhone_;
};
