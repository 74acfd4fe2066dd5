/*
 * Keeps pull-to-refresh controls on their scroll view as associated objects, one key per kind, so
 * a scroll view holds at most one header and one footer. attach builds and wires a control once.
 * Its scroll observer moves it between Idle and Pulling by pull distance, and letting go while
 * Pulling starts refreshing, which widens the content inset by kHeight and runs the action.
 * endRefreshing takes that inset back and settles the offset.
 */
#include "platform/kit/RefreshControl.h"

namespace platform {
namespace {

// Separate keys let a header and a footer live on the same scroll view.
const char* keyFor(RefreshControl::Kind kind) {
    return kind == RefreshControl::Kind::Header ? "refresh.header" : "refresh.footer";
}

}  // namespace

std::shared_ptr<RefreshControl> RefreshControl::of(const std::shared_ptr<ScrollView>& sv, Kind kind) {
    if (!sv) return nullptr;
    return std::static_pointer_cast<RefreshControl>(sv->associatedObject(keyFor(kind)));
}

std::shared_ptr<RefreshControl> RefreshControl::attach(const std::shared_ptr<ScrollView>& sv, Kind kind,
                                                       std::function<void()> action) {
    if (!sv) return nullptr;
    auto control = of(sv, kind);
    if (!control) {
        control = std::make_shared<RefreshControl>(kind);
        control->scrollView_ = sv;
        std::weak_ptr<RefreshControl> weak = control;
        // Held weakly so the scroll view's observer doesn't keep the control alive; once it is
        // gone the callback does nothing.
        control->observer_ = sv->addScrollObserver([weak](ScrollView& s, ScrollView::ScrollEvent e) {
            if (auto c = weak.lock()) c->scrolled(s, e);
        });
        control->label_ = std::make_shared<Label>();
        control->label_->setFont(Font::boldSystemFont(13));
        control->label_->setTextColor(Color::rgb255(90, 90, 90));
        control->label_->setTextAlignment(TextAlignment::Center);
        control->addSubview(control->label_);
        // Runs after the label exists, since setState leaves the text alone while there is no
        // label.
        control->setState(State::Idle);
        sv->setAssociatedObject(keyFor(kind), control);
        sv->addSubview(control);
    }
    // A repeated attach keeps the control, its state and its observer, and only swaps the action.
    control->action_ = std::move(action);
    control->setNeedsLayout();
    return control;
}

void RefreshControl::detach(const std::shared_ptr<ScrollView>& sv, Kind kind) {
    auto control = of(sv, kind);
    if (!control) return;
    control->endRefreshing();
    sv->removeScrollObserver(control->observer_);
    control->removeFromSuperview();
    sv->setAssociatedObject(keyFor(kind), nullptr);
}

RefreshControl::RefreshControl(Kind kind) : kind_(kind) { setBackgroundColor(Color::clear()); }

RefreshControl::~RefreshControl() = default;

void RefreshControl::setState(State s) {
    state_ = s;
    if (!label_) return;
    // Indexed by State's order (Idle, Pulling, Refreshing), so each array needs one text per state
    // in that order.
    static const char* header[] = {"下拉可以刷新", "松开立即刷新", "正在刷新..."};
    static const char* footer[] = {"上拉可以加载更多数据", "松开立即加载更多数据", "正在加载..."};
    label_->setText((kind_ == Kind::Header ? header : footer)[static_cast<int>(s)]);
}

double RefreshControl::pullDistance(ScrollView& sv) const {
    EdgeInsets inset = sv.contentInset();
    Point o = sv.contentOffset();
    // With a top inset of 64 and an offset of -130 the pull is 66, past kHeight (54), so a drag
    // makes it Pulling.
    if (kind_ == Kind::Header) return -(o.y + inset.top);
    // The content's end, or the viewport's bottom when the content is shorter, so a short list
    // still measures a pull from what shows.
    double contentBottom = std::max(sv.contentSize().height + inset.bottom, sv.bounds().height() - inset.top);
    return o.y + sv.bounds().height() - contentBottom;
}

void RefreshControl::scrolled(ScrollView& sv, ScrollView::ScrollEvent event) {
    // The footer stands at the content's end: rows added by a load move it at once, not at the
    // next scroll.
    if (event == ScrollView::ScrollEvent::DidResizeContent) return setNeedsLayout();
    // While refreshing, drags leave the state alone, so a refresh is not turned back to Idle; the
    // control still follows the scroll.
    if (isHidden() || state_ == State::Refreshing) {
        if (event == ScrollView::ScrollEvent::DidScroll) setNeedsLayout();
        return;
    }
    if (event == ScrollView::ScrollEvent::DidScroll && sv.isDragging()) {
        setState(pullDistance(sv) > kHeight ? State::Pulling : State::Idle);
        setNeedsLayout();
    } else if (event == ScrollView::ScrollEvent::DidEndDragging) {
        if (state_ == State::Pulling) beginRefreshing();
    }
}

void RefreshControl::beginRefreshing() {
    if (state_ == State::Refreshing) return;
    auto sv = scrollView_.lock();
    if (!sv) return;
    // Keeps the control alive through the action, even if the action detaches it.
    auto keep = self<RefreshControl>();
    setState(State::Refreshing);
    // Keep the control in view while it refreshes.
    EdgeInsets inset = sv->contentInset();
    // Remembered so endRefreshing removes exactly what was added here.
    insetAdded_ = kHeight;
    if (kind_ == Kind::Header)
        inset.top += insetAdded_;
    else
        inset.bottom += insetAdded_;
    sv->setContentInset(inset);
    if (action_) {
        // A copy, so the running function survives an attach inside the action that replaces
        // action_.
        auto action = action_;
        action();
    }
}

void RefreshControl::endRefreshing() {
    if (state_ != State::Refreshing) return;
    setState(State::Idle);
    auto sv = scrollView_.lock();
    if (!sv) return;
    EdgeInsets inset = sv->contentInset();
    if (kind_ == Kind::Header)
        inset.top -= insetAdded_;
    else
        inset.bottom -= insetAdded_;
    insetAdded_ = 0;
    sv->setContentInset(inset);
    // An offset left outside the new range by the removed inset animates back, unless a finger
    // still holds it.
    if (!sv->isDragging()) {
        Point o = sv->contentOffset();
        Point min = sv->minimumContentOffset(), max = sv->maximumContentOffset();
        Point settled{o.x, std::clamp(o.y, min.y, max.y)};
        if (!(settled == o)) sv->setContentOffset(settled, true);
    }
}

void RefreshControl::layoutSubviews() {
    View::layoutSubviews();
    auto sv = scrollView_.lock();
    if (!sv) return;
    double width = sv->bounds().width();
    double y = -kHeight;
    if (kind_ == Kind::Footer)
        y = std::max(sv->contentSize().height, sv->bounds().height() - sv->contentInset().top);
    Rect f{0, y, width, kHeight};
    if (!(frame() == f)) setFrame(f);
    label_->setFrame(bounds());
}

void headerBeginRefreshing(const std::shared_ptr<ScrollView>& sv) {
    if (auto c = RefreshControl::of(sv, RefreshControl::Kind::Header)) c->beginRefreshing();
}
void headerEndRefreshing(const std::shared_ptr<ScrollView>& sv) {
    if (auto c = RefreshControl::of(sv, RefreshControl::Kind::Header)) c->endRefreshing();
}
void footerBeginRefreshing(const std::shared_ptr<ScrollView>& sv) {
    if (auto c = RefreshControl::of(sv, RefreshControl::Kind::Footer)) c->beginRefreshing();
}
void footerEndRefreshing(const std::shared_ptr<ScrollView>& sv) {
    if (auto c = RefreshControl::of(sv, RefreshControl::Kind::Footer)) c->endRefreshing();
}
bool isHeaderRefreshing(const std::shared_ptr<ScrollView>& sv) {
    auto c = RefreshControl::of(sv, RefreshControl::Kind::Header);
    return c && c->isRefreshing();
}
bool isFooterRefreshing(const std::shared_ptr<ScrollView>& sv) {
    auto c = RefreshControl::of(sv, RefreshControl::Kind::Footer);
    return c && c->isRefreshing();
}

}  // namespace platform
