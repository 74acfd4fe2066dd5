#pragma once
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/CollectionViewCell.h"

// An item of the points grid, from the nib "CollectionViewCell"; the screen reaches its parts by
// their tags. It remembers which item it was last given, so that an exchange tapped on it goes to
// that item (its picture view holds the load of that item's picture alone).
class CollectionViewCell : public platform::CollectionViewCell {
public:
    static constexpr const char* kNibName = "CollectionViewCell";
    static constexpr int kStockTag = 99;
    static constexpr int kPictureTag = 100;
    static constexpr int kTitleTag = 101;
    static constexpr int kScoreTag = 102;
    static constexpr int kLevelTag = 103;
    static constexpr int kExchangeTag = 104;

    using platform::CollectionViewCell::CollectionViewCell;
    std::string className() const override { return "CollectionViewCell"; }
    static void registerNib();

    // The item record the cell shows.
    platform::Json item;
};
