/*
 * Cached item counts come from the data source in prepare, which also has the layout compute and
 * sets the content size. prepared_ turning false, on a new layout, data source, delegate or width,
 * makes the next layout pass or query prepare again. tile asks the layout for the elements in the
 * visible bounds, recycles cells that left and asks the data source for new ones, which dequeue
 * from per-identifier pools that recycle refills. Selection is a list of index paths applied to
 * cells as they appear, and touches on cells go through the delegate's highlight and select checks
 * before changing it.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>

#include "platform/ui/Nib.h"
#include "platform/ui/ViewController.h"

namespace platform {

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {
    // The phone's collection view is black until the app says otherwise.
    setBackgroundColor(Color::black());
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    // A null layout is ignored and the old one kept.
    if (!layout) return;
    layout_ = std::move(layout);
    prepared_ = false;
    setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> ds) {
    dataSource_ = std::move(ds);
    prepared_ = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> d) {
    delegate_ = d;
    // The same object also becomes the scroll view's delegate; an already expired pointer leaves
    // that empty.
    setScrollDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
    prepared_ = false;
    setNeedsLayout();
}

// ---- cells ---------------------------------------------------------------------------------

void CollectionView::registerNib(const std::string& nibName, const std::string& reuseIdentifier) {
    // Registering a nib drops any class for the same identifier, so the latest registration wins.
    nibs_[reuseIdentifier] = nibName;
    classes_.erase(reuseIdentifier);
}

void CollectionView::registerClass(const std::string& reuseIdentifier, CellFactory factory) {
    classes_[reuseIdentifier] = std::move(factory);
    nibs_.erase(reuseIdentifier);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& id,
                                                                                          const IndexPath&) {
    // operator[] makes an empty pool for an identifier seen for the first time.
    auto& waiting = pool_[id];
    if (!waiting.empty()) {
        // Pooled cells are reused last-in first-out, after prepareForReuse.
        auto cell = waiting.back();
        waiting.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    std::shared_ptr<CollectionViewCell> cell;
    if (auto it = nibs_.find(id); it != nibs_.end()) {
        cell = Nib::loadFirst<CollectionViewCell>(it->second);
        // A nib without a collection cell throws rather than trying a class, since a nib
        // registration has already removed the class.
        if (!cell) throw UIKitError("nib '" + it->second + "' registered for '" + id + "' holds no collection cell");
    } else if (auto c = classes_.find(id); c != classes_.end()) {
        cell = c->second(id);
    }
    // Throws when nothing is registered for the identifier, or when the factory returned null.
    if (!cell)
        throw UIKitError("could not dequeue a view of kind: UICollectionElementKindCell with identifier " + id +
                         " - must register a nib or a class for the identifier");
    // Tagging the cell with its identifier lets recycle put it back in this pool.
    cell->setReuseIdentifier(id);
    return cell;
}

// ---- data ----------------------------------------------------------------------------------

void CollectionView::prepare() {
    auto ds = dataSource_.lock();
    auto self = me();
    counts_.clear();
    // No data source gives zero sections, and negative counts from the data source become zero.
    long sections = ds ? std::max(0L, ds->numberOfSectionsInCollectionView(self)) : 0;
    for (long s = 0; s < sections; ++s) counts_.push_back(std::max(0L, ds->collectionViewNumberOfItemsInSection(self, s)));
    // prepared_ is set before prepareLayout, so a call the layout makes to numberOfSections or
    // numberOfItemsInSection does not run prepare again.
    prepared_ = true;
    layout_->prepareLayout(*this);
    setContentSize(layout_->collectionViewContentSize());
}

long CollectionView::numberOfSections() {
    if (!prepared_) prepare();
    return static_cast<long>(counts_.size());
}

long CollectionView::numberOfItemsInSection(long section) {
    if (!prepared_) prepare();
    // An out-of-range section reports zero items.
    if (section < 0 || section >= static_cast<long>(counts_.size())) return 0;
    return counts_[static_cast<std::size_t>(section)];
}

bool CollectionView::validIndexPath(const IndexPath& ip) const {
    return ip.section >= 0 && ip.section < static_cast<long>(counts_.size()) && ip.row >= 0 &&
           ip.row < counts_[static_cast<std::size_t>(ip.section)];
}

void CollectionView::recycle(const IndexPath& ip) {
    auto it = visible_.find(ip);
    if (it == visible_.end()) return;
    auto cell = it->second;
    visible_.erase(it);
    cell->removeFromSuperview();
    // The cell's link back is dropped, so a pooled cell no longer routes touches here.
    cell->collection_.reset();
    cell->setHighlighted(false);
    cell->setSelected(false);
    if (auto d = delegate_.lock()) d->collectionViewDidEndDisplayingCell(me(), cell, ip);
    // Cells without a reuse identifier are not pooled.
    if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

void CollectionView::recycleAll() {
    std::vector<IndexPath> shown;
    // Keys are copied first because recycle erases from visible_.
    for (auto& [ip, cell] : visible_) shown.push_back(ip);
    for (auto& ip : shown) recycle(ip);
}

void CollectionView::reloadData() {
    auto keep = me();
    recycleAll();
    // A reload clears the whole selection.
    selected_.clear();
    prepare();
    // An offset past the new end comes back inside, as the phone's collection view does on reload.
    Point o = contentOffset();
    Point max = maximumContentOffset();
    // Only the vertical offset is pulled back, and not while dragging. With max.y 200 and an
    // offset of 500 it becomes 200; content shorter than the view uses minimum y instead.
    if (!isDragging() && o.y > max.y) setContentOffset({o.x, std::max(max.y, minimumContentOffset().y)});
    setNeedsLayout();
}

void CollectionView::setFrame(Rect frame) {
    // Width is compared before the frame changes; only a width change marks the data for a new
    // prepare.
    bool widthChanged = frame.width() != this->frame().width();
    ScrollView::setFrame(frame);
    if (widthChanged) prepared_ = false;
}

// ---- layout --------------------------------------------------------------------------------

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // Every shown cell is recycled before a new prepare, since its index path may not exist in the
    // new data.
    if (!prepared_) {
        recycleAll();
        prepare();
    }
    tile();
}

void CollectionView::tile() {
    auto keep = me();
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    std::vector<CollectionViewLayoutAttributes> wanted;
    for (auto& a : layout_->layoutAttributesForElementsInRect(bounds()))
        if (validIndexPath(a.indexPath) && !a.frame.isEmpty()) wanted.push_back(a);
    std::vector<IndexPath> gone;
    for (auto& [ip, cell] : visible_) {
        bool stays =
            std::any_of(wanted.begin(), wanted.end(), [&key = ip](const auto& a) { return a.indexPath == key; });
        if (!stays) gone.push_back(ip);
    }
    for (auto& ip : gone) recycle(ip);
    // Without a data source nothing more happens, not even moving cells that stay.
    if (!ds) return;
    for (const auto& a : wanted) {
        // A cell already shown is only moved to its new frame.
        if (auto it = visible_.find(a.indexPath); it != visible_.end()) {
            it->second->setFrame(a.frame);
            continue;
        }
        auto cell = ds->collectionViewCellForItemAtIndexPath(keep, a.indexPath);
        if (!cell)
            throw UIKitError("the collection view's data source did not return a valid cell from "
                             "collectionView:cellForItemAtIndexPath:");
        // The data source may have asked for something that changed the items (a reload).
        if (!prepared_ || !validIndexPath(a.indexPath)) break;
        // The link back lets the cell report touches to cellTouchBegan and cellTouchEnded.
        cell->collection_ = keep;
        cell->setFrame(a.frame);
        // Selection is restored from selected_, since recycle cleared it.
        cell->setSelected(std::find(selected_.begin(), selected_.end(), a.indexPath) != selected_.end());
        addSubview(cell);
        cell->ensureContentView();
        visible_[a.indexPath] = cell;
        // The cell is in visible_ before willDisplay runs, so the delegate can look it up.
        if (d) d->collectionViewWillDisplayCell(keep, cell, a.indexPath);
    }
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip) {
    // Lays out first so pending changes show; items off screen give null.
    layoutIfNeeded();
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    layoutIfNeeded();
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    for (auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    layoutIfNeeded();
    std::vector<IndexPath> out;
    for (auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    for (auto& [ip, c] : visible_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
    if (!prepared_) prepare();
    // A 1×1 rect at the point; the first valid element whose frame holds the point wins.
    for (auto& a : layout_->layoutAttributesForElementsInRect({p.x, p.y, 1, 1}))
        if (validIndexPath(a.indexPath) && a.frame.contains(p)) return a.indexPath;
    return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(const IndexPath& ip) {
    if (!prepared_) prepare();
    if (!validIndexPath(ip)) return std::nullopt;
    return layout_->layoutAttributesForItemAtIndexPath(ip);
}

// ---- selection -----------------------------------------------------------------------------

void CollectionView::selectItemAtIndexPath(std::optional<IndexPath> ip, bool) {
    // In single selection every earlier selected cell is cleared first; no delegate calls are made
    // here.
    if (!allowsMultipleSelection_) {
        for (auto& old : selected_)
            if (auto it = visible_.find(old); it != visible_.end()) it->second->setSelected(false);
        selected_.clear();
    }
    // nullopt only clears, and in multiple selection it does nothing.
    if (!ip) return;
    // An index path is held once, however often it is selected.
    if (std::find(selected_.begin(), selected_.end(), *ip) == selected_.end()) selected_.push_back(*ip);
    if (auto it = visible_.find(*ip); it != visible_.end()) it->second->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& ip, bool) {
    std::erase(selected_, ip);
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(false);
}

void CollectionView::userSelectItemAtIndexPath(const IndexPath& ip) {
    if (!allowsSelection_) return;
    auto keep = me();
    auto d = delegate_.lock();
    // A refusal to highlight also blocks selection and deselection.
    if (d && !d->collectionViewShouldHighlightItemAtIndexPath(keep, ip)) return;
    bool isSelected = std::find(selected_.begin(), selected_.end(), ip) != selected_.end();
    // In multiple selection a tap on a selected item deselects it and tells the delegate.
    if (allowsMultipleSelection_ && isSelected) {
        deselectItemAtIndexPath(ip, false);
        if (d) d->collectionViewDidDeselectItemAtIndexPath(keep, ip);
        return;
    }
    if (d && !d->collectionViewShouldSelectItemAtIndexPath(keep, ip)) return;
    if (!allowsMultipleSelection_) {
        // Copied because deselectItemAtIndexPath edits selected_ while the loop runs; each other
        // item gets a didDeselect call.
        auto previous = selected_;
        for (auto& old : previous) {
            if (old == ip) continue;
            deselectItemAtIndexPath(old, false);
            if (d) d->collectionViewDidDeselectItemAtIndexPath(keep, old);
        }
    }
    // In single selection a tap on the selected item selects it again and sends didSelect again.
    selectItemAtIndexPath(ip, false);
    if (d) d->collectionViewDidSelectItemAtIndexPath(keep, ip);
}

void CollectionView::cellTouchBegan(CollectionViewCell& cell) {
    auto ip = indexPathForCell(cell);
    if (!ip || !allowsSelection_) return;
    auto d = delegate_.lock();
    if (d && !d->collectionViewShouldHighlightItemAtIndexPath(me(), *ip)) return;
    cell.setHighlighted(true);
}

void CollectionView::cellTouchEnded(CollectionViewCell& cell) {
    auto keepCell = cell.self<CollectionViewCell>();
    // Highlight is cleared whether or not the cell still maps to an index path; a cell no longer
    // visible selects nothing.
    cell.setHighlighted(false);
    if (auto ip = indexPathForCell(cell)) userSelectItemAtIndexPath(*ip);
}

}  // namespace platform
