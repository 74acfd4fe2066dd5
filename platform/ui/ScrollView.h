#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class ScrollView;

// The phone's UIScrollViewDelegate.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(const std::shared_ptr<ScrollView>&) {}
    virtual void scrollViewWillBeginDragging(const std::shared_ptr<ScrollView>&) {}
    virtual void scrollViewDidEndDragging(const std::shared_ptr<ScrollView>&, bool willDecelerate) {
        (void)willDecelerate;
    }
    virtual void scrollViewDidEndDecelerating(const std::shared_ptr<ScrollView>&) {}
    virtual void scrollViewDidEndScrollingAnimation(const std::shared_ptr<ScrollView>&) {}
};

// A view whose content is larger than itself (the phone's UIScrollView); the content offset is the
// bounds origin. The touch path drags it; hosts scroll it with the wheel.
class ScrollView : public View {
public:
    // DidResizeContent: the content size or the insets changed (rows added or removed, a control
    // that keeps itself in view), so what is placed at the content's edges moves with them.
    enum class ScrollEvent { DidScroll, WillBeginDragging, DidEndDragging, DidResizeContent };
    using ScrollObserver = std::function<void(ScrollView&, ScrollEvent)>;

    using View::View;
    std::string className() const override { return "UIScrollView"; }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: the offset is set at once and the move lives 0.3 s on the clock; the delegate is
    // told when it ends.
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets inset);
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(EdgeInsets e) { indicatorInsets_ = e; }
    std::weak_ptr<ScrollViewDelegate> scrollDelegate() const { return delegate_; }
    void setScrollDelegate(std::weak_ptr<ScrollViewDelegate> d) { delegate_ = std::move(d); }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e) { scrollEnabled_ = e; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool p) { paging_ = p; }
    bool showsHorizontalScrollIndicator() const { return showsH_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsH_ = s; }
    bool showsVerticalScrollIndicator() const { return showsV_; }
    void setShowsVerticalScrollIndicator(bool s) { showsV_ = s; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool s) { scrollsToTop_ = s; }
    bool isDragging() const { return dragging_; }
    void scrollRectToVisible(Rect rect, bool animated);

    // The offsets the content rests between (insets included).
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    // ---- dragging, fed by the touch path (and the desktop host)
    void beginDragging();
    // Moves the content with the finger by (dx, dy) (finger down = content down = offset up).
    void dragBy(double dx, double dy);
    // Ends the drag; the content settles back inside its range, animated.
    void endDragging();

    // Observers for platform additions (pull-to-refresh) that must not take the delegate's place.
    int addScrollObserver(ScrollObserver observer);
    void removeScrollObserver(int id);

protected:
    virtual void didScroll();
    void notify(ScrollEvent event);
    std::shared_ptr<ScrollViewDelegate> delegateIfAlive() const { return delegate_.lock(); }

private:
    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool paging_ = false;
    bool showsH_ = true;
    bool showsV_ = true;
    bool scrollsToTop_ = true;
    bool dragging_ = false;
    std::vector<std::pair<int, ScrollObserver>> observers_;
    int nextObserver_ = 1;
};

}  // namespace platform
