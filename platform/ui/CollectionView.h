#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

namespace platform {

class CollectionView;

// The phone's UICollectionViewDataSource.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual long numberOfSectionsInCollectionView(const std::shared_ptr<CollectionView>&) { return 1; }
    virtual long collectionViewNumberOfItemsInSection(const std::shared_ptr<CollectionView>&, long section) = 0;
    virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(
        const std::shared_ptr<CollectionView>&, const IndexPath& indexPath) = 0;
};

// The phone's UICollectionViewDelegate.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool collectionViewShouldHighlightItemAtIndexPath(const std::shared_ptr<CollectionView>&, const IndexPath&) {
        return true;
    }
    virtual bool collectionViewShouldSelectItemAtIndexPath(const std::shared_ptr<CollectionView>&, const IndexPath&) {
        return true;
    }
    virtual void collectionViewDidSelectItemAtIndexPath(const std::shared_ptr<CollectionView>&, const IndexPath&) {}
    virtual void collectionViewDidDeselectItemAtIndexPath(const std::shared_ptr<CollectionView>&, const IndexPath&) {}
    virtual void collectionViewWillDisplayCell(const std::shared_ptr<CollectionView>&,
                                               const std::shared_ptr<CollectionViewCell>&, const IndexPath&) {}
    virtual void collectionViewDidEndDisplayingCell(const std::shared_ptr<CollectionView>&,
                                                    const std::shared_ptr<CollectionViewCell>&, const IndexPath&) {}
};

// The phone's UICollectionViewDelegateFlowLayout: a delegate that sizes and spaces the items of a
// flow layout. A value left unanswered (nullopt) takes the layout's own.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    virtual std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(const std::shared_ptr<CollectionView>&,
                                                                         CollectionViewLayout&, const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
        const std::shared_ptr<CollectionView>&, CollectionViewLayout&, long) {
        return std::nullopt;
    }
    virtual std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(
        const std::shared_ptr<CollectionView>&, CollectionViewLayout&, long) {
        return std::nullopt;
    }
    virtual std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
        const std::shared_ptr<CollectionView>&, CollectionViewLayout&, long) {
        return std::nullopt;
    }
};

// A grid of items in sections placed by a layout (the phone's UICollectionView). Counts and the
// layout are worked out when the data is reloaded or the width changes; cells are asked for when
// their items come into view in a layout pass and go back to their reuse queue when they leave it
// or the data is reloaded. A tap on an item highlights, selects and tells the delegate, unless the
// delegate refuses.
class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const std::string& reuseIdentifier)>;

    CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout);
    std::string className() const override { return "UICollectionView"; }
    std::shared_ptr<CollectionViewLayout> collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

    std::weak_ptr<CollectionViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> ds);
    std::weak_ptr<CollectionViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> d);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }

    // ---- cells
    void registerNib(const std::string& nibName, const std::string& reuseIdentifier);
    void registerClass(const std::string& reuseIdentifier, CellFactory factory);
    // A waiting cell of that identifier, else a new one from its registration; an identifier with
    // no registration is a UIKitError.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                              const IndexPath& indexPath);

    // ---- data
    void reloadData();
    long numberOfSections();
    long numberOfItemsInSection(long section);

    // ---- items on screen (a pending layout runs first)
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point p);
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);

    // ---- selection (in code: the delegate is not told)
    void selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool animated);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return selected_; }
    // A user's tap on an item: should-highlight, should-select, select and did-select, as the phone
    // does (an item that may not be highlighted is not selected by a tap either).
    void userSelectItemAtIndexPath(const IndexPath& indexPath);

    void setFrame(Rect frame) override;
    void layoutSubviews() override;

private:
    friend class CollectionViewCell;
    void cellTouchBegan(CollectionViewCell& cell);
    void cellTouchEnded(CollectionViewCell& cell);
    void prepare();
    void recycle(const IndexPath& ip);
    void recycleAll();
    void tile();
    bool validIndexPath(const IndexPath& ip) const;
    std::shared_ptr<CollectionView> me() { return self<CollectionView>(); }

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;

    std::map<std::string, std::string> nibs_;
    std::map<std::string, CellFactory> classes_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> pool_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    std::vector<long> counts_;  // items per section
    bool prepared_ = false;
    std::vector<IndexPath> selected_;
};

}  // namespace platform
