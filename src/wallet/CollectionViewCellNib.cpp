// The nib "CollectionViewCell": a white card with the item's picture, its name, the points and the
// level it needs, the exchange button (grey, or blue once selected), and the "有货" mark (tag 99)
// in the picture's corner.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "wallet/CollectionViewCell.h"

using platform::Color;
using platform::Font;
using platform::Label;
using platform::Rect;

namespace {

// Every text line of the card is centred and carries a tag, which is how the screen finds it
// later.
std::shared_ptr<Label> line(const Rect& frame, const Font& font, const Color& color, int tag) {
    auto l = std::make_shared<Label>(frame);
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(platform::TextAlignment::Center);
    l->setTag(tag);
    return l;
}

}  // namespace

void CollectionViewCell::registerNib() {
    // The builder ignores its argument and returns a single cell, 160×194 points.
    platform::Nib::registerNib(kNibName, [](const std::shared_ptr<void>&) -> std::vector<std::shared_ptr<platform::View>> {
        auto cell = std::make_shared<CollectionViewCell>(Rect{0, 0, 160, 194});
        auto content = cell->contentView();
        // The card is inset by 5 points on every side of the cell, and its rounded corners show on
        // the cell's background.
        auto card = std::make_shared<platform::View>(Rect{5, 5, 150, 184});
        card->setBackgroundColor(Color::white());
        card->layer().setCornerRadius(4);
        content->addSubview(card);

        auto picture = std::make_shared<platform::ImageView>(Rect{35, 8, 80, 80});
        picture->setTag(kPictureTag);
        picture->setContentMode(platform::ContentMode::ScaleAspectFit);
        // Added to the card after the picture, so it is drawn over the picture's top-left area.
        auto stock = line({6, 6, 36, 16}, Font::systemFont(10), Color::white(), kStockTag);
        stock->setText("有货");
        stock->setBackgroundColor(Color::rgb255(255, 102, 0));
        stock->layer().setCornerRadius(3);
        // Clipping makes the corner radius apply to the orange background.
        stock->setClipsToBounds(true);
        // The three lines stack at 92, 114 and 132 points, ending at 148, above the button at 152.
        auto title = line({6, 92, 138, 20}, Font::boldSystemFont(14), Color::rgb255(51, 51, 51), kTitleTag);
        auto score = line({6, 114, 138, 16}, Font::systemFont(12), Color::rgb255(255, 102, 0), kScoreTag);
        auto level = line({6, 132, 138, 16}, Font::systemFont(12), Color::rgb255(102, 102, 102), kLevelTag);

        auto exchange = platform::Button::buttonWithType(platform::ButtonType::Custom);
        exchange->setFrame({35, 152, 80, 26});
        exchange->setTag(kExchangeTag);
        exchange->setTitle("兑换", platform::ControlStateNormal);
        exchange->titleLabel()->setFont(Font::systemFont(15));
        exchange->setTitleColor(Color::white(), platform::ControlStateNormal);
        exchange->setBackgroundImage(platform::Image::named("task_btn_grey"), platform::ControlStateNormal);
        // The blue image appears only when the button's selected state is set. The grey one shows
        // otherwise.
        exchange->setBackgroundImage(platform::Image::named("login_btn_login_blue"), platform::ControlStateSelected);
        exchange->layer().setCornerRadius(4);
        // Clipping is needed for the rounded corners to cut the background images.
        exchange->setClipsToBounds(true);
        for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{picture, stock, title, score, level,
                                                                                      exchange})
            card->addSubview(part);
        return {cell};
    });
}
