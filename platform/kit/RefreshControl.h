#pragma once
#include <functional>
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace platform {

// Pull-to-refresh on a scroll view or table: the header above the content (pull down past it and
// let go) and the footer below it (pull up past the end and let go). Letting go in the pulled state
// starts refreshing: the control stays in view and its action runs at once; it stays refreshing
// until endRefreshing. Attached controls live on the scroll view.
class RefreshControl : public View {
public:
    enum class Kind { Header, Footer };
    enum class State { Idle, Pulling, Refreshing };
    static constexpr double kHeight = 54;

    // The control of that kind on `scrollView`, made and attached when missing; `action` replaces
    // the one it had.
    static std::shared_ptr<RefreshControl> attach(const std::shared_ptr<ScrollView>& scrollView, Kind kind,
                                                  std::function<void()> action);
    // The attached control, or none.
    static std::shared_ptr<RefreshControl> of(const std::shared_ptr<ScrollView>& scrollView, Kind kind);
    static void detach(const std::shared_ptr<ScrollView>& scrollView, Kind kind);

    explicit RefreshControl(Kind kind);
    ~RefreshControl() override;
    std::string className() const override { return kind_ == Kind::Header ? "RefreshHeader" : "RefreshFooter"; }

    Kind kind() const { return kind_; }
    State state() const { return state_; }
    bool isRefreshing() const { return state_ == State::Refreshing; }
    // Starts refreshing as a pull would (the action runs).
    void beginRefreshing();
    void endRefreshing();
    std::shared_ptr<Label> statusLabel() const { return label_; }

    void layoutSubviews() override;

private:
    void scrolled(ScrollView& sv, ScrollView::ScrollEvent event);
    void setState(State s);
    double pullDistance(ScrollView& sv) const;

    Kind kind_;
    State state_ = State::Idle;
    std::function<void()> action_;
    std::weak_ptr<ScrollView> scrollView_;
    int observer_ = 0;
    double insetAdded_ = 0;
    std::shared_ptr<Label> label_;
};

// The phone library's shorthands on a table.
inline void addHeaderWithCallback(const std::shared_ptr<ScrollView>& sv, std::function<void()> action) {
    RefreshControl::attach(sv, RefreshControl::Kind::Header, std::move(action));
}
inline void addFooterWithCallback(const std::shared_ptr<ScrollView>& sv, std::function<void()> action) {
    RefreshControl::attach(sv, RefreshControl::Kind::Footer, std::move(action));
}
// Target/action forms: the target is held weakly.
template <class T>
void addHeaderWithTarget(const std::shared_ptr<ScrollView>& sv, const std::shared_ptr<T>& target, void (T::*action)()) {
    std::weak_ptr<T> weak = target;
    addHeaderWithCallback(sv, [weak, action] {
        if (auto t = weak.lock()) ((*t).*action)();
    });
}
template <class T>
void addFooterWithTarget(const std::shared_ptr<ScrollView>& sv, const std::shared_ptr<T>& target, void (T::*action)()) {
    std::weak_ptr<T> weak = target;
    addFooterWithCallback(sv, [weak, action] {
        if (auto t = weak.lock()) ((*t).*action)();
    });
}
void headerBeginRefreshing(const std::shared_ptr<ScrollView>& sv);
void headerEndRefreshing(const std::shared_ptr<ScrollView>& sv);
void footerBeginRefreshing(const std::shared_ptr<ScrollView>& sv);
void footerEndRefreshing(const std::shared_ptr<ScrollView>& sv);
bool isHeaderRefreshing(const std::shared_ptr<ScrollView>& sv);
bool isFooterRefreshing(const std::shared_ptr<ScrollView>& sv);

}  // namespace platform
