#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"

namespace platform {

class CollectionView;

// Where one item lies in the collection view's content.
struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    Rect frame;
    bool operator==(const CollectionViewLayoutAttributes&) const = default;
};

// Places a collection view's items (the phone's UICollectionViewLayout). The collection view
// prepares its layout after a reload or a change of width, then asks it for the content size and
// for the items in the part of the content it shows.
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;
    virtual void prepareLayout(CollectionView& collectionView) = 0;
    virtual Size collectionViewContentSize() const = 0;
    // In index-path order.
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(Rect rect) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const = 0;
};

enum class CollectionViewScrollDirection { Vertical, Horizontal };

// Items in lines, line after line down the content (the phone's UICollectionViewFlowLayout,
// scrolling vertically): each line takes as many items as fit across the section's width with at
// least the inter-item spacing between them; the spare width is shared out between the items (a
// lone item is centred); items are centred in their line's height; lines are the line spacing
// apart. Sizes, insets and spacings come from the delegate (CollectionViewDelegateFlowLayout) when
// it answers, else from these properties.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size s) { itemSize_ = s; }
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(EdgeInsets e) { sectionInset_ = e; }
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double s) { lineSpacing_ = s; }
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double s) { interitemSpacing_ = s; }
    // Only vertical scrolling is laid out; the direction is kept for the app to read.
    CollectionViewScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(CollectionViewScrollDirection d) { direction_ = d; }

    void prepareLayout(CollectionView& collectionView) override;
    Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(Rect rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;

private:
    struct Line {
        double top = 0, bottom = 0;
        std::size_t first = 0, end = 0;  // indexes into items_
    };
    Size itemSize_{50, 50};
    EdgeInsets sectionInset_;
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::Vertical;
    Size contentSize_;
    std::vector<CollectionViewLayoutAttributes> items_;  // index-path order
    std::vector<Line> lines_;
};

}  // namespace platform
