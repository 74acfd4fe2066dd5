#pragma once
#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/CollectionViewCell.h"

// An item of the points grid, from the nib "CollectionViewCell"; the screen reaches its parts by
// their tags. It remembers which item it was last given, so that a picture that arrives late and an
// exchange tapped on it go to that item.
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

    // The item record the cell shows, and a count of the items it has been given.
    platform::Json item;
    std::uint64_t showing = 0;
};
