/*
 * Builds and configures a row with a round picture, a name, a selection image and a row of hearts.
 * registerNib builds the cell in code with tagged subviews. awakeFromNib makes the tagged picture
 * round and keeps the selection image. setStars draws grey hearts and places coloured ones over
 * them.
 */
#include "orders/ServerCell.h"

#include <algorithm>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"

namespace {

constexpr double kFirstHeartX = 75;
constexpr double kHeartStep = 17;
constexpr platform::Size kHeart{15, 14};
constexpr double kHeartY = 40;

// Heart i sits at x = 75 + 17 i, so 15-point images leave a 2-point gap; heart 2 is at x 109.
void addHearts(platform::View& holder, long count, const char* picture) {
    for (long i = 0; i < count; ++i) {
        auto heart = std::make_shared<platform::ImageView>(
            platform::Rect{kFirstHeartX + kHeartStep * static_cast<double>(i), kHeartY, kHeart.width, kHeart.height});
        heart->setImage(platform::Image::named(picture));
        holder.addSubview(heart);
    }
}

}  // namespace

void ServerCell::awakeFromNib() {
    TableViewCell::awakeFromNib();
    if (auto round = viewWithTag(kRoundViewTag)) {
        // A radius of half the width turns a square picture into a circle: 24 for the 48-point
        // picture.
        round->layer().setCornerRadius(round->bounds().width() / 2);
        round->setClipsToBounds(true);
    }
    // Null when the tagged view is missing or is not an image view.
    selectImg = std::dynamic_pointer_cast<platform::ImageView>(viewWithTag(kSelectTag));
}

void ServerCell::setStars(long stars) {
    // Every call adds kHearts grey hearts, then coloured ones for stars clamped to 0 through
    // kHearts; the coloured hearts are added later, so they are drawn over the first grey ones.
    addHearts(*this, kHearts, "select_love_gray");
    addHearts(*this, std::clamp<long>(stars, 0, kHearts), "select_love");
}

void ServerCell::registerNib() {
    platform::Nib::registerNib(kNibName, [](const std::shared_ptr<void>&) -> std::vector<std::shared_ptr<platform::View>> {
        auto cell = std::make_shared<ServerCell>(platform::TableViewCellStyle::Default, kNibName);
        // 64 points high, which fits the 48-point picture with 8 points above and below.
        cell->setFrame({0, 0, 320, 64});
        auto content = cell->contentView();
        auto picture = std::make_shared<platform::ImageView>(platform::Rect{12, 8, 48, 48});
        picture->setTag(kRoundViewTag);
        picture->setImage(platform::Image::named("ic_default_ava"));
        content->addSubview(picture);
        auto name = std::make_shared<platform::Label>(platform::Rect{75, 12, 180, 22});
        name->setFont(platform::Font::systemFont(15));
        content->addSubview(name);
        auto select = std::make_shared<platform::ImageView>(platform::Rect{280, 22, 20, 20});
        select->setTag(kSelectTag);
        content->addSubview(select);
        return {cell};
    });
}
