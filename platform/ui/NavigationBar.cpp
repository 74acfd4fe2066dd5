/*
 * Builds the navigation bar's contents from the top screen's navigation item. A new bar copies the
 * per-Process appearance once, in its constructor. showItems binds the top and below screens and
 * the back callback, and subscribes to the top item's changes. Each refresh tears down every item
 * view and rebuilds them. layoutSubviews places the back button and left items from the left edge,
 * the right items from the right edge, and centres the title in what is left.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"
#include "platform/ui/ViewController.h"

namespace platform {
namespace {

// Items are spaced this far apart from each other and from the bar's edges.
constexpr double kBarHeight = 44;
constexpr double kItemSpacing = 8;

// layoutSubviews tells buttons the bar made, which it sizes, from custom views, which keep their
// own size, by this class name.
class NavigationButton : public Button {
public:
    std::string className() const override { return "UINavigationButton"; }
};

}  // namespace

// Bars made after a change to this appearance see it; existing bars do not, because the
// constructor copies its values.
NavigationBar::Appearance& NavigationBar::appearance() { return *Process::current().single<Appearance>(); }

NavigationBar::NavigationBar() : View(Rect{0, 20, Device::current()->screenSize().width, kBarHeight}) {
    const auto& a = appearance();
    barTintColor_ = a.barTintColor;
    titleColor_ = a.titleColor;
    titleFont_ = a.titleFont;
    if (a.tintColor) setTintColor(a.tintColor);
    // Only a non-empty appearance image is copied, and only under the default metrics.
    if (!a.backgroundImage.isEmpty()) backgroundImages_[BarMetrics::Default] = a.backgroundImage;
}

Image NavigationBar::backgroundImageForBarMetrics(BarMetrics m) const {
    auto it = backgroundImages_.find(m);
    // Missing metrics give an empty Image, with no fallback to Default.
    return it == backgroundImages_.end() ? Image() : it->second;
}

void NavigationBar::setBackgroundImage(Image image, BarMetrics m) { backgroundImages_[m] = std::move(image); }

void NavigationBar::showItems(std::weak_ptr<ViewController> top, std::weak_ptr<ViewController> below,
                              std::function<void()> back) {
    // Detaches from the old top item so that its later changes stop refreshing this bar.
    if (auto old = top_.lock()) old->navigationItem().setChangeHandler(nullptr);
    top_ = std::move(top);
    below_ = std::move(below);
    back_ = std::move(back);
    if (auto vc = top_.lock()) {
        // The handler holds the bar weakly, so the item does not keep the bar alive.
        std::weak_ptr<NavigationBar> weak = self<NavigationBar>();
        vc->navigationItem().setChangeHandler([weak] {
            if (auto bar = weak.lock()) bar->refresh();
        });
    }
    refresh();
}

std::shared_ptr<Button> NavigationBar::makeButton(const std::shared_ptr<BarButtonItem>& item) {
    auto b = std::make_shared<NavigationButton>();
    // An image counts if it has content or at least a name.
    if (!item->image().isEmpty() || !item->image().name().empty()) b->setImage(item->image(), ControlStateNormal);
    if (!item->title().empty()) b->setTitle(item->title(), ControlStateNormal);
    const auto& attributes = item->titleTextAttributes();
    // The title colour falls back from the item's text attributes to the item's tint, then to the
    // bar's tint.
    b->setTitleColor(attributes.color.value_or(item->tintColor().value_or(tintColor())), ControlStateNormal);
    if (attributes.font) b->titleLabel()->setFont(*attributes.font);
    b->setEnabled(item->isEnabled());
    std::weak_ptr<BarButtonItem> weakItem = item;
    // The item is captured weakly, so once the item is gone a tap does nothing.
    b->addAction(this, "barItem", [weakItem](const std::shared_ptr<Control>&) {
        if (auto i = weakItem.lock()) i->sendAction();
    }, ControlEventTouchUpInside);
    return b;
}

void NavigationBar::refresh() {
    // Does nothing until the bar is held by a shared_ptr, which self<> and the weak handlers below
    // need.
    if (!weak_from_this().lock()) return;
    // Every rebuild starts from empty: all earlier item views are detached and forgotten, and
    // buttons are made anew on each call.
    for (auto& b : leftButtons_) b->removeFromSuperview();
    for (auto& b : rightButtons_) b->removeFromSuperview();
    for (auto& v : customViews_) v->removeFromSuperview();
    if (backButton_) backButton_->removeFromSuperview();
    if (titleLabel_) titleLabel_->removeFromSuperview();
    leftButtons_.clear();
    rightButtons_.clear();
    leftLayout_.clear();
    rightLayout_.clear();
    customViews_.clear();
    backButton_.reset();
    titleLabel_.reset();

    auto top = top_.lock();
    // With no top screen the bar stays empty but is still marked for layout.
    if (!top) return setNeedsLayout();
    NavigationItem& item = top->navigationItem();
    if (item.titleView()) {
        addSubview(item.titleView());
        // The title view is tracked with the custom views so that the next refresh detaches it.
        customViews_.push_back(item.titleView());
    } else {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(item.title());
        titleLabel_->setFont(titleFont_.value_or(Font::boldSystemFont(17)));
        // A black bar writes its title in white unless told otherwise, as the phone's does.
        titleLabel_->setTextColor(titleColor_.value_or(barStyle_ == BarStyle::Black ? Color::white() : Color::black()));
        titleLabel_->setTextAlignment(TextAlignment::Center);
        addSubview(titleLabel_);
    }
    // Custom views go into the layout lists but not the button lists, so leftButtons() and
    // rightButtons() hold only buttons the bar made.
    auto place = [&](const std::shared_ptr<BarButtonItem>& bi, std::vector<std::shared_ptr<Button>>& list,
                     std::vector<std::shared_ptr<View>>& layout) {
        if (auto custom = bi->customView()) {
            addSubview(custom);
            customViews_.push_back(custom);
            layout.push_back(custom);
            return;
        }
        auto b = makeButton(bi);
        addSubview(b);
        list.push_back(b);
        layout.push_back(b);
    };
    auto below = below_.lock();
    // The back button shows only when there is a screen below, the item does not hide it, and the
    // item has either no left items or left items that supplement it.
    bool showBack = below && !item.hidesBackButton() && (item.leftBarButtonItems().empty() || item.leftItemsSupplementBackButton());
    if (showBack) {
        backButton_ = std::make_shared<NavigationButton>();
        // Title order: the below item's back item title, else the below item's title, else this
        // fixed default.
        std::string title = "返回";
        if (auto backItem = below->navigationItem().backBarButtonItem())
            title = backItem->title();
        else if (!below->navigationItem().title().empty())
            title = below->navigationItem().title();
        backButton_->setTitle(title, ControlStateNormal);
        backButton_->setTitleColor(tintColor(), ControlStateNormal);
        // The left inset keeps the title clear of the indicator drawn before it.
        backButton_->setContentEdgeInsets({0, kBackIndicatorWidth, 0, 0});
        std::weak_ptr<NavigationBar> weak = self<NavigationBar>();
        backButton_->addAction(this, "back", [weak](const std::shared_ptr<Control>&) {
            if (auto bar = weak.lock())
                if (bar->back_) bar->back_();
        }, ControlEventTouchUpInside);
        addSubview(backButton_);
    }
    for (const auto& bi : item.leftBarButtonItems()) place(bi, leftButtons_, leftLayout_);
    for (const auto& bi : item.rightBarButtonItems()) place(bi, rightButtons_, rightLayout_);
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    double h = bounds().height();
    double x = kItemSpacing;
    // Bar-made buttons fit a third of the bar's width, then are clamped to at least 30 wide and
    // between 30 and the bar height tall; a 20x20 fit in a 44-high bar becomes 30x30.
    auto sized = [&](const std::shared_ptr<View>& v) {
        Size s = v->sizeThatFits({bounds().width() / 3, h});
        return Size{std::max(s.width, 30.0), std::min(h, std::max(s.height, 30.0))};
    };
    if (backButton_) {
        Size s = sized(backButton_);
        backButton_->setFrame({x, (h - s.height) / 2, s.width, s.height});
        x += s.width + kItemSpacing;
    }
    for (auto& b : leftLayout_) {
        Size s = b->className() == "UINavigationButton" ? sized(b) : b->frame().size;
        b->setFrame({x, (h - s.height) / 2, s.width, s.height});
        x += s.width + kItemSpacing;
    }
    double right = bounds().width() - kItemSpacing;
    for (auto& b : rightLayout_) {
        Size s = b->className() == "UINavigationButton" ? sized(b) : b->frame().size;
        // Right items are placed right to left in list order, so the first item sits at the right
        // edge.
        right -= s.width;
        b->setFrame({right, (h - s.height) / 2, s.width, s.height});
        right -= kItemSpacing;
    }
    // Both sides are inset by the larger of the left and right extents, so the title stays
    // centred: width 320, left items end at 90 and right items start at 270, so side is 90 and the
    // title spans 90 to 230.
    double side = std::max(x, bounds().width() - right);
    Rect title{side, 0, std::max(0.0, bounds().width() - 2 * side), h};
    if (titleLabel_) titleLabel_->setFrame(title);
    if (auto top = top_.lock(); top && top->navigationItem().titleView()) {
        auto tv = top->navigationItem().titleView();
        Size s = tv->frame().size;
        // A title view keeps its own size and is centred in the whole bar, whatever the items take
        // up.
        tv->setFrame({(bounds().width() - s.width) / 2, (h - s.height) / 2, s.width, s.height});
    }
}

}  // namespace platform
