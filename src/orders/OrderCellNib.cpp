// The nib "OrderCell": a white card on the list's grey with the order number and payment time
// along its top, the merchant under them, the income at the right, and the two buttons for the
// merchant's number and the customers' numbers along its bottom.
#include "orders/OrderCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kMargin = 10;
constexpr double kInner = 10;

std::shared_ptr<platform::Label> makeLabel(int tag, double size, Color color) {
    auto label = std::make_shared<platform::Label>();
    label->setTag(tag);
    label->setFont(platform::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

std::shared_ptr<platform::Button> makeButton(int tag, const std::string& title) {
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setTag(tag);
    button->setTitle(title, platform::ControlStateNormal);
    button->setTitleColor(Color::systemTint(), platform::ControlStateNormal);
    button->titleLabel()->setFont(platform::Font::systemFont(13));
    button->layer().setBorderColor(Color::systemTint());
    button->layer().setBorderWidth(1);
    button->layer().setCornerRadius(4);
    return button;
}

}  // namespace

void OrderCell::registerNib() {
    platform::Nib::registerNib(kNibName, [](const std::shared_ptr<void>&) -> std::vector<std::shared_ptr<platform::View>> {
        auto cell = std::make_shared<OrderCell>(platform::TableViewCellStyle::Default, kNibName);
        cell->setFrame({0, 0, 320, kHeight});
        cell->setBackgroundColor(Color::clear());
        auto content = cell->contentView();
        auto card = std::make_shared<platform::View>();
        card->setBackgroundColor(Color::white());
        // A tap on the card is a tap on the row: it reaches the cell's content view.
        card->setUserInteractionEnabled(false);
        auto number = makeLabel(kNumberAndTimeTag, 13, Color::rgb255(153, 153, 153));
        auto merchant = makeLabel(kMerchantTag, 16, Color::rgb255(51, 51, 51));
        auto price = makeLabel(kPriceTag, 16, Color::red());
        price->setTextAlignment(platform::TextAlignment::Right);
        auto call = makeButton(kCallTag, "联系商家");
        auto phones = makeButton(kPhoneListTag, "顾客号码");
        for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{card, number, merchant, price, call, phones})
            content->addSubview(part);

        std::weak_ptr<platform::View> weakCard = card;
        content->setLayoutFunction([weakCard](platform::View& view) {
            auto c = weakCard.lock();
            if (!c) return;
            const double w = view.bounds().width();
            c->setFrame({kMargin, kMargin, w - 2 * kMargin, kHeight - kMargin});
            const double left = kMargin + kInner;
            const double right = w - kMargin - kInner;
            view.viewWithTag(kNumberAndTimeTag)->setFrame({left, 16, right - left, 18});
            view.viewWithTag(kMerchantTag)->setFrame({left, 38, right - left - 90, 22});
            view.viewWithTag(kPriceTag)->setFrame({right - 90, 38, 90, 22});
            view.viewWithTag(kPhoneListTag)->setFrame({right - 72, 66, 72, 26});
            view.viewWithTag(kCallTag)->setFrame({right - 72 - 8 - 72, 66, 72, 26});
        });
        return {cell};
    });
}
