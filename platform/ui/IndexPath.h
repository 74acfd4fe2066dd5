#pragma once
#include <compare>
#include <string>

namespace platform {

// A row's place in a table or an item's in a collection (the phone's NSIndexPath).
struct IndexPath {
    long section = 0;
    long row = 0;

    static IndexPath forRow(long row, long section) { return {section, row}; }
    long item() const { return row; }
    auto operator<=>(const IndexPath&) const = default;
    std::string description() const { return "{" + std::to_string(section) + "," + std::to_string(row) + "}"; }
};

}  // namespace platform
