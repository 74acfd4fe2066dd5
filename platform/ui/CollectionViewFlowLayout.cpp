/*
 * Lays out flow items down the content. prepareLayout walks every section, fills lines greedily,
 * and records each item's frame in index-path order, each line's vertical span and the content
 * size. The two queries binary-search those arrays, so they only give current answers after
 * prepareLayout has run for the present data and width.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>

#include "platform/ui/CollectionView.h"

namespace platform {
namespace {
// Widths that add up to the line's width within rounding still fit in it.
constexpr double kFitTolerance = 1e-9;
}  // namespace

void CollectionViewFlowLayout::prepareLayout(CollectionView& collectionView) {
    items_.clear();
    lines_.clear();
    auto self = collectionView.self<CollectionView>();
    // Delegate answers are used only when the delegate is a CollectionViewDelegateFlowLayout; with
    // any other delegate, or none, every value is the layout's own property.
    auto flow = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(collectionView.delegate().lock());
    const double width = collectionView.bounds().width();
    double y = 0;
    for (long s = 0; s < collectionView.numberOfSections(); ++s) {
        const EdgeInsets inset =
            (flow ? flow->collectionViewLayoutInsetForSectionAtIndex(self, *this, s) : std::nullopt).value_or(sectionInset_);
        const double lineSpacing =
            (flow ? flow->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(self, *this, s) : std::nullopt)
                .value_or(lineSpacing_);
        const double itemSpacing =
            (flow ? flow->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(self, *this, s) : std::nullopt)
                .value_or(interitemSpacing_);
        const double left = inset.left;
        // Clamped at zero so insets wider than the view cannot give a negative width; each item
        // then sits alone on its line.
        const double available = std::max(0.0, width - inset.left - inset.right);
        y += inset.top;
        const long count = collectionView.numberOfItemsInSection(s);
        std::vector<Size> sizes;
        for (long i = 0; i < count; ++i) {
            auto size = flow ? flow->collectionViewLayoutSizeForItemAtIndexPath(self, *this, {s, i}) : std::nullopt;
            Size sz = size.value_or(itemSize_);
            // Negative sizes from the delegate or the property become zero.
            sizes.push_back({std::max(0.0, sz.width), std::max(0.0, sz.height)});
        }
        bool firstLine = true;
        for (long i = 0; i < count;) {
            // As many items as fit, and always at least one.
            long end = i + 1;
            double used = sizes[i].width;
            // With 320 available, widths of 100 and spacing 10, the running widths are 100, 210
            // and 320, which fits; a fourth would reach 430, so the line takes three.
            while (end < count && used + itemSpacing + sizes[end].width <= available + kFitTolerance) {
                used += itemSpacing + sizes[end].width;
                ++end;
            }
            if (!firstLine) y += lineSpacing;
            firstLine = false;
            double lineHeight = 0;
            double itemsWidth = 0;
            for (long k = i; k < end; ++k) {
                lineHeight = std::max(lineHeight, sizes[k].height);
                itemsWidth += sizes[k].width;
            }
            const long n = end - i;
            // Spare width becomes equal gaps: three items of 100 in 320 leave 20 over two gaps, 10
            // each, so the last item ends flush at the right inset. A lone item of 100 is centred
            // at left plus 110.
            const double gap = n > 1 ? (available - itemsWidth) / static_cast<double>(n - 1) : 0;
            double x = n > 1 ? left : left + (available - itemsWidth) / 2;
            // Its first and end are the positions in items_ its items are about to be pushed to.
            Line line{y, y + lineHeight, items_.size(), items_.size() + static_cast<std::size_t>(n)};
            for (long k = i; k < end; ++k) {
                const Size& sz = sizes[k];
                // Centred in the line's height: a 40-high item on a 60-high line sits 10 below the
                // line's top.
                items_.push_back({{s, k}, {x, y + (lineHeight - sz.height) / 2, sz.width, sz.height}});
                x += sz.width + gap;
            }
            lines_.push_back(line);
            y += lineHeight;
            i = end;
        }
        y += inset.bottom;
    }
    // Width is the view's width; with no sections the height is 0.
    contentSize_ = {width, y};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(Rect rect) const {
    std::vector<CollectionViewLayoutAttributes> out;
    // Lines run down the content in order: skip those above the rect, stop below it.
    auto it = std::lower_bound(lines_.begin(), lines_.end(), rect.minY(),
                               [](const Line& line, double top) { return line.bottom <= top; });
    for (; it != lines_.end() && it->top < rect.maxY(); ++it)
        for (std::size_t k = it->first; k < it->end; ++k)
            if (items_[k].frame.intersects(rect)) out.push_back(items_[k]);
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const {
    // Works because prepareLayout pushes items section by section and item by item, which is
    // index-path order.
    auto it = std::lower_bound(items_.begin(), items_.end(), indexPath,
                               [](const CollectionViewLayoutAttributes& a, const IndexPath& ip) { return a.indexPath < ip; });
    if (it == items_.end() || it->indexPath != indexPath) return std::nullopt;
    return *it;
}

}  // namespace platform
