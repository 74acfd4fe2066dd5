/*
 * Builds a side-menu row in code: a 20-point picture at x 25, a 150-point title at x 60 spanning
 * the 52-point height, and an arrow. All three are added as subviews in that order.
 */
#include "menu/MenuCell.h"

using platform::Color;
using platform::Rect;

MenuCell::MenuCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : platform::TableViewCell(style, std::move(reuseIdentifier)) {
    icon = std::make_shared<platform::ImageView>(Rect{25, 16, 20, 20});
    title = std::make_shared<platform::Label>(Rect{60, 0, 150, kHeight});
    title->setTextColor(Color::rgba(51 / 255.0, 51 / 255.0, 51 / 255.0, 1.0));
    title->setTextAlignment(platform::TextAlignment::Left);
    title->setFont(platform::Font::systemFont(15));
    setBackgroundColor(Color::clear());
    // The arrow sits three quarters across the cell, level with the picture.
    arrowIV = std::make_shared<platform::ImageView>(platform::Image::named("task_img_designator"));
    arrowIV->setFrame({0, 0, 13, 20});
    // Uses the cell's frame width at construction. Example: a 320-wide cell puts the arrow's
    // centre at 240 − 21 − 6.5 = 212.5, at the icon's centre y of 26.
    arrowIV->setCenter({frame().width() * 0.75 - 21 - arrowIV->frame().width() / 2, icon->center().y});
    setSelectedBackgroundView(std::make_shared<platform::View>());
    addSubview(icon);
    addSubview(title);
    addSubview(arrowIV);
}
