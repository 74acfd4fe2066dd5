/*
 * Builds each cell's stack of subviews: the background at index 0, the selected background above
 * it, and the content view above both, all resized to the cell's bounds on every layout. Selection
 * and highlight both reveal the selected background. Touches are handed to the owning collection
 * view, which decides whether to highlight and select.
 */
#include "platform/ui/CollectionViewCell.h"

#include "platform/ui/CollectionView.h"

namespace platform {

CollectionViewCell::CollectionViewCell(Rect frame) : View(frame) { setBackgroundColor(Color::clear()); }

void CollectionViewCell::ensureContentView() {
    // Skipped while no shared_ptr owns the cell yet, as in its constructor; a later call from
    // contentView or layoutSubviews then creates it.
    if (contentView_ || !weak_from_this().lock()) return;
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setBackgroundColor(Color::clear());
    contentView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // Counting the background views that exist puts the content view above them, so with both set
    // it goes in at index 2.
    std::size_t below = (backgroundView_ ? 1 : 0) + (selectedBackgroundView_ ? 1 : 0);
    insertSubview(contentView_, below);
}

std::shared_ptr<View> CollectionViewCell::contentView() {
    ensureContentView();
    return contentView_;
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(v);
    if (selectedBackgroundView_) {
        // Just above the background when there is one, so it always stays under the content view.
        insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
        // Hides the new view at once unless the cell is already selected or highlighted.
        showSelection();
    }
    setNeedsLayout();
}

void CollectionViewCell::showSelection() {
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

void CollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    showSelection();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    showSelection();
}

void CollectionViewCell::layoutSubviews() {
    View::layoutSubviews();
    ensureContentView();
    for (auto& v : {contentView_, backgroundView_, selectedBackgroundView_})
        if (v) v->setFrame(bounds());
}

void CollectionViewCell::touchesBegan(const Touches&, const Event&) {
    if (auto collection = collection_.lock()) collection->cellTouchBegan(*this);
}

// Moves are ignored, so dragging off the cell keeps its highlight.
void CollectionViewCell::touchesMoved(const Touches&, const Event&) {}

void CollectionViewCell::touchesEnded(const Touches&, const Event&) {
    if (auto collection = collection_.lock()) collection->cellTouchEnded(*this);
}

// A cancelled touch only drops the highlight; the collection view is not told, so nothing is
// selected.
void CollectionViewCell::touchesCancelled(const Touches&, const Event&) {
    if (highlighted_) setHighlighted(false);
}

}  // namespace platform
