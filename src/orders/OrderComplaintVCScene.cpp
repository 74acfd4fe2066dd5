// The scene "OrderComplaintVC": the form area (bgView, its top the constraint bgViewTop) under the
// bar, clipping what lies above it; in it the banner's holder, the four option rows, the text
// field and the bottom button wired to submit:. Behind them a bare control wired to hideKeyboard:
// takes the taps on the form's empty places.
#include "orders/OrderComplaintVC.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/LayoutConstraint.h"
#include "util/ViewGeometry.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kInset = 10;
constexpr double kOptionsTop = OrderComplaintVC::kBannerHeight + 10;
constexpr double kOptionsHeight = 4 * OrderComplaintVC::kOptionHeight;
constexpr double kTextTop = kOptionsTop + kOptionsHeight + 10;
constexpr double kTextHeight = 110;
constexpr double kButtonTop = kTextTop + kTextHeight + 16;

}  // namespace

void OrderComplaintVC::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    const double w = screen.width;
    auto root = std::make_shared<platform::View>(Rect{0, 0, w, screen.height});
    root->setBackgroundColor(Color::rgb255(238, 238, 238));

    bgView = std::make_shared<platform::View>(Rect{0, kFormTop, w, screen.height - kFormTop});
    bgView->setBackgroundColor(Color::rgb255(238, 238, 238));
    bgView->setClipsToBounds(true);
    root->addSubview(bgView);

    auto background = std::make_shared<platform::Control>(bgView->bounds());
    background->addTarget(me(), &OrderComplaintVC::hideKeyboard, platform::ControlEventTouchUpInside);
    bgView->addSubview(background);

    QbtnSuperView = std::make_shared<platform::View>(Rect{0, 0, w, kBannerHeight});
    QbtnSuperView->setBackgroundColor(Color::white());
    bgView->addSubview(QbtnSuperView);

    tableView = std::make_shared<platform::TableView>(Rect{0, kOptionsTop, w, kOptionsHeight});
    tableView->setScrollEnabled(false);
    tableView->setBackgroundColor(Color::white());
    bgView->addSubview(tableView);

    textView = std::make_shared<WKTextView>(Rect{kInset, kTextTop, w - 2 * kInset, kTextHeight});
    textView->setFont(platform::Font::systemFont(14));
    textView->setBackgroundColor(Color::white());
    textView->setTextContainerInset({8, 6, 8, 6});
    textView->layer().setCornerRadius(4);
    // Woken as the storyboard wakes its views: the field becomes its own delegate.
    textView->awakeFromNib();
    bgView->addSubview(textView);

    submitButton = platform::Button::buttonWithType(platform::ButtonType::Custom);
    submitButton->setFrame({kInset, kButtonTop, w - 2 * kInset, 44});
    submitButton->setTitle("关闭", platform::ControlStateNormal);
    submitButton->setTitleColor(Color::white(), platform::ControlStateNormal);
    submitButton->titleLabel()->setFont(platform::Font::systemFont(17));
    submitButton->setBackgroundColor(Color::systemTint());
    submitButton->layer().setCornerRadius(4);
    submitButton->addTarget(me(), &OrderComplaintVC::submit, platform::ControlEventTouchUpInside);
    bgView->addSubview(submitButton);

    bgViewTop = platform::LayoutConstraint::make("bgViewTop", kFormTop, root);
    std::weak_ptr<OrderComplaintVC> weak = me();
    root->setLayoutFunction([weak](platform::View&) {
        if (auto screen = weak.lock()) setTopS(*screen->bgView, screen->bgViewTop->constant());
    });
    setView(root);
}
