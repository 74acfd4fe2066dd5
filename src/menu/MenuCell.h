#pragma once
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of the side menu: the row's picture, its title and an arrow. Made in code; a selected row
// looks like any other (its selected background is an empty view).
class MenuCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Drawer Cell";
    static constexpr double kHeight = 52;

    MenuCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "MenuCell"; }

    std::shared_ptr<platform::ImageView> icon;
    std::shared_ptr<platform::Label> title;
    std::shared_ptr<platform::ImageView> arrowIV;
};
