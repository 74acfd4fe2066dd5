/*
 * Scrolls content larger than the view by moving its bounds origin, which doubles as the content
 * offset. Every offset change goes through setContentOffset, which calls didScroll to tell the
 * weakly held delegate and then the registered observers; size and inset changes send
 * DidResizeContent instead. A drag runs beginDragging, then dragBy for each move, then
 * endDragging, which animates the offset back between minimumContentOffset and
 * maximumContentOffset if a bouncing drag left it outside.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>

#include "platform/foundation/Process.h"

namespace platform {

namespace {
constexpr double kScrollAnimationDuration = 0.3;
}

void ScrollView::setContentSize(Size s) {
    // Compared before the store so observers hear DidResizeContent only on a real change, while
    // layout is requested either way.
    bool changed = !(s == contentSize_);
    contentSize_ = s;
    setNeedsLayout();
    if (changed) notify(ScrollEvent::DidResizeContent);
}

void ScrollView::setContentOffset(Point offset) {
    // An unchanged offset returns early, so neither the delegate nor the observers get a DidScroll
    // for nothing.
    if (offset == contentOffset()) return;
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
    didScroll();
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) return setContentOffset(offset);
    auto weak = weakSelf<ScrollView>();
    // The completion holds only a weak pointer, so a view released before the move ends is not
    // kept alive and its delegate is not told.
    View::animate(kScrollAnimationDuration, [&] { setContentOffset(offset); }, [weak](bool) {
        if (auto self = weak.lock())
            if (auto d = self->delegate_.lock()) d->scrollViewDidEndScrollingAnimation(self);
    });
}

void ScrollView::setContentInset(EdgeInsets inset) {
    bool changed = !(inset == contentInset_);
    contentInset_ = inset;
    setNeedsLayout();
    if (changed) notify(ScrollEvent::DidResizeContent);
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Example: top inset 20, bottom inset 50, content height 1000 and bounds height 600 give y from
// -20 to 450; with content height 300 the sum is -250, so the maximum falls back to the minimum
// -20.
Point ScrollView::maximumContentOffset() const {
    Point min = minimumContentOffset();
    Size size = bounds().size;
    return {std::max(min.x, contentSize_.width + contentInset_.right - size.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - size.height)};
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
    Rect visible = bounds();
    Point o = visible.origin;
    // Bottom edge first, then top edge, so a rect taller than the view ends with its top showing.
    // Example: a view at y 0 with height 600 and a rect from 700 to 800 give o.y 200.
    if (rect.maxY() > visible.maxY()) o.y = rect.maxY() - visible.height();
    if (rect.y() < o.y) o.y = rect.y();
    if (rect.maxX() > visible.maxX()) o.x = rect.maxX() - visible.width();
    if (rect.x() < o.x) o.x = rect.x();
    Point min = minimumContentOffset(), max = maximumContentOffset();
    o.x = std::clamp(o.x, min.x, max.x);
    o.y = std::clamp(o.y, min.y, max.y);
    setContentOffset(o, animated);
}

void ScrollView::beginDragging() {
    if (dragging_) return;
    dragging_ = true;
    auto keep = self<ScrollView>();
    if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(keep);
    notify(ScrollEvent::WillBeginDragging);
}

void ScrollView::dragBy(double dx, double dy) {
    Point o = contentOffset();
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // An axis moves only when the content overflows it or its always-bounce flag is set.
    bool canH = contentSize_.width > bounds().width() || alwaysBounceHorizontal_;
    bool canV = contentSize_.height > bounds().height() || alwaysBounceVertical_;
    if (canH) o.x -= dx;
    if (canV) o.y -= dy;
    // With bounces on, the offset may pass the range during the drag; endDragging brings it back.
    if (!bounces_) {
        o.x = std::clamp(o.x, min.x, max.x);
        o.y = std::clamp(o.y, min.y, max.y);
    }
    setContentOffset(o);
}

void ScrollView::endDragging() {
    if (!dragging_) return;
    dragging_ = false;
    auto keep = self<ScrollView>();
    if (auto d = delegate_.lock()) d->scrollViewDidEndDragging(keep, false);
    notify(ScrollEvent::DidEndDragging);
    // Settle back inside the range (observers may have changed the insets meanwhile).
    Point o = contentOffset();
    Point min = minimumContentOffset(), max = maximumContentOffset();
    Point settled{std::clamp(o.x, min.x, max.x), std::clamp(o.y, min.y, max.y)};
    if (!(settled == o)) setContentOffset(settled, true);
}

int ScrollView::addScrollObserver(ScrollObserver observer) {
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void ScrollView::removeScrollObserver(int id) {
    std::erase_if(observers_, [&](const auto& o) { return o.first == id; });
}

void ScrollView::notify(ScrollEvent event) {
    // Iterates a copy, so an observer that adds or removes observers during its call does not
    // disturb the loop.
    auto copy = observers_;
    for (auto& [id, fn] : copy) fn(*this, event);
}

void ScrollView::didScroll() {
    auto keep = self<ScrollView>();
    if (auto d = delegate_.lock()) d->scrollViewDidScroll(keep);
    notify(ScrollEvent::DidScroll);
    setNeedsLayout();
}

}  // namespace platform
