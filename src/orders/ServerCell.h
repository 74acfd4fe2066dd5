#pragma once
#include <memory>

#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
}

// A list cell of the order screens with a round picture and a row of five hearts for a rating,
// from the nib "ServerCell". No list of the app shows it.
class ServerCell : public platform::TableViewCell {
public:
    static constexpr const char* kNibName = "ServerCell";
    static constexpr int kRoundViewTag = 100;
    static constexpr int kSelectTag = 105;
    static constexpr int kHearts = 5;

    static void registerNib();

    using platform::TableViewCell::TableViewCell;
    std::string className() const override { return "ServerCell"; }
    // Rounds the view with tag 100 to a circle.
    void awakeFromNib() override;

    // Five grey hearts, with the first `stars` of them red on top.
    void setStars(long stars);

    std::shared_ptr<platform::ImageView> selectImg;  // tag 105
};
