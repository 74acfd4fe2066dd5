/*
 * Builds a horizontal tab bar that scrolls. create stacks five parts: a background, a scroll view
 * holding the tab buttons and the optional slider, a left hint and a right hint, and a foreground.
 * setItems measures the titles, sizes the scroll view, builds one button per item and selects the
 * first. A tap, or any call to setCurrentIndex, deselects the old tab, styles the new one, moves
 * the slider, centres the tab when auto-centring is on, and tells the delegate. buttons_ and
 * items_ run in parallel and currentIndex_ indexes both; scrolling refreshes the hints.
 */
#include "widgets/ICNavigationBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMeasure.h"

using platform::Button;
using platform::ImageView;
using platform::Rect;

namespace {

constexpr double kMoveDuration = 0.2;

double singleLineWidth(const std::string& text, const platform::Font& font) {
    // A practically unlimited width with one line gives the title's natural single-line width.
    return platform::TextMeasure::measure(text, font, 1e9, 1).width;
}

// A picture was given (a named picture that is missing still counts: it keeps its name).
bool isSet(const platform::Image& image) { return !image.isEmpty() || !image.name().empty(); }

// Runs `step` inside a 0.2 s animation block when `animated`, else at once.
void maybeAnimated(bool animated, const std::function<void()>& step) {
    if (animated) {
        platform::View::animate(kMoveDuration, step);
    } else {
        step();
    }
}

}  // namespace

// Sets only the frame and the auto-centre flag; create builds and adds the parts.
ICNavigationBar::ICNavigationBar(Key, Rect frame, bool autoCenter) : View(frame), autoCenterEnable_(autoCenter) {}

// The parts are added once the bar is shared: a view adopts subviews only through its shared self.
std::shared_ptr<ICNavigationBar> ICNavigationBar::create(Rect frame, bool autoCenter) {
    auto bar = std::make_shared<ICNavigationBar>(Key{}, frame, autoCenter);
    bar->background_ = std::make_shared<ImageView>();
    bar->scrollView_ = std::make_shared<platform::ScrollView>(bar->bounds());
    bar->scrollView_->setShowsHorizontalScrollIndicator(false);
    // The bar hears its own scroll view's scrolling through scrollViewDidScroll.
    bar->scrollView_->setScrollDelegate(bar);
    bar->leftHint_ = std::make_shared<ImageView>();
    bar->rightHint_ = std::make_shared<ImageView>();
    bar->foreground_ = std::make_shared<ImageView>();
    // Order of adding is order of drawing: the foreground lies on top and the hints lie above the
    // tabs.
    for (const std::shared_ptr<View>& part : {std::static_pointer_cast<View>(bar->background_),
                                              std::static_pointer_cast<View>(bar->scrollView_),
                                              std::static_pointer_cast<View>(bar->leftHint_),
                                              std::static_pointer_cast<View>(bar->rightHint_),
                                              std::static_pointer_cast<View>(bar->foreground_)}) {
        bar->addSubview(part);
    }
    bar->setHintWidth(15);
    return bar;
}

void ICNavigationBar::setHintWidth(float width) {
    hintWidth_ = width;
    layoutHintUI();
}

void ICNavigationBar::layoutHintUI() {
    const Rect bar = frame();
    const double height = bar.height() - 2 * sideYPadding_;
    // For example, a 320×44 bar with a vertical padding of 4 and 15-point hints gives a left hint
    // of {0, 4, 15, 36} and a right hint of {305, 4, 15, 36}.
    leftHint_->setFrame({0, sideYPadding_, hintWidth_, height});
    rightHint_->setFrame({bar.width() - hintWidth_, sideYPadding_, hintWidth_, height});
}

void ICNavigationBar::setHintImageVisibleAnim(bool animated) {
    maybeAnimated(animated, [this] {
        const double offset = scrollView_->contentOffset().x;
        const double visible = scrollView_->frame().width();
        const double content = scrollView_->contentSize().width;
        // The left hint shows once scrolled past the start. The right hint hides when the rest of
        // the content fits: a visible width of 200, content of 500 and an offset of 300 give 200 ≥
        // 200, so it hides.
        leftHint_->setAlpha(offset > 0 ? 1 : 0);
        rightHint_->setAlpha(visible >= content - offset ? 0 : 1);
    });
}

void ICNavigationBar::layoutForOrientation(Rect frame) {
    setFrame(frame);
    scrollView_->setFrame(bounds());
    // Scrolling is enabled when the content is at least as wide as the visible area.
    scrollView_->setScrollEnabled(scrollView_->frame().width() <= scrollView_->contentSize().width);
    layoutHintUI();
    setHintImageVisibleAnim(false);
}

void ICNavigationBar::scrollViewDidScroll(const std::shared_ptr<platform::ScrollView>&) { setHintImageVisibleAnim(true); }

void ICNavigationBar::setSliderEnable(bool enable, platform::Image image) {
    sliderEnable_ = enable;
    // A slider made earlier would otherwise stay behind, frozen under its old tab.
    if (slider_) slider_->removeFromSuperview();
    slider_.reset();
    if (!enable) return;
    // A new slider starts over the first tab's position, is unitWidth_ wide and full height. Its
    // tag lets clearAllItems keep it.
    slider_ = std::make_shared<ImageView>(Rect{hintWidth_, 0, unitWidth_, frame().height()});
    slider_->setImage(std::move(image));
    slider_->setTag(kSliderTag);
    scrollView_->addSubview(slider_);
}

void ICNavigationBar::clearAllItems() {
    items_.clear();
    buttons_.clear();
    // The subviews are copied first, so removing them does not disturb the loop.
    const auto parts = scrollView_->subviews();
    for (const auto& part : parts) {
        if (part->tag() != kSliderTag) part->removeFromSuperview();
    }
}

void ICNavigationBar::setItems(const std::vector<std::shared_ptr<ICNavigationItem>>& list, const platform::Font& font,
                               std::optional<platform::Color> textColor) {
    clearAllItems();
    std::vector<std::shared_ptr<ICNavigationItem>> items;
    for (const auto& item : list) {
        // Null items are dropped; an empty result leaves the bar cleared and font_ unchanged.
        if (item) items.push_back(item);
    }
    if (items.empty()) return;
    // font_ is kept so later title measurements match the buttons.
    font_ = font;

    std::vector<float> widths;
    float total = 0;
    for (const auto& item : items) {
        // Each tab is its title width plus unitPadding_ on both sides.
        widths.push_back(static_cast<float>(singleLineWidth(item->title, font) + 2 * unitPadding_));
        total += widths.back();
    }
    const Rect bar = frame();
    const double available = bar.width() - 2 * sideXPadding_;
    const double areaHeight = bar.height() - 2 * sideYPadding_;
    if (total <= available) {
        // When the tabs fit, the scroll view shrinks to their total width: a 320 bar with a side
        // padding of 10 has 300 available, and a total of 200 starts at 10 + 50 = 60 when centred.
        const double x = sideXPadding_ + (arranageCenter_ ? (available - total) / 2 : 0);
        scrollView_->setFrame({x, sideYPadding_, total, areaHeight});
    } else {
        scrollView_->setFrame({sideXPadding_, sideYPadding_, available, areaHeight});
    }
    const Rect area = scrollView_->frame();
    background_->setFrame({0, sideYPadding_, area.width() + 2 * sideXPadding_, area.height()});
    foreground_->setFrame({0, sideYPadding_, area.width() + 2 * sideXPadding_, area.height()});
    // The content is as wide as all the tabs, so the tabs scroll only when they overflow the
    // available width.
    scrollView_->setContentSize({total, area.height()});
    layoutHintUI();
    setHintImageVisibleAnim(false);

    float x = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        // Each item's index becomes its position after the null items were dropped.
        item->index = static_cast<std::int64_t>(i);
        auto button = std::make_shared<Button>(Rect{x, 0, widths[i], areaHeight});
        button->setBackgroundColor(platform::Color::clear());
        button->setShowsTouchWhenHighlighted(false);
        button->setAdjustsImageWhenHighlighted(false);
        button->setTitle(item->title, platform::ControlStateNormal);
        button->titleLabel()->setFont(font);
        if (textShadowEnable_) {
            button->setTitleShadowColor(platform::Color::black(), platform::ControlStateNormal);
            button->titleLabel()->setShadowOffset({0, -1});
        }
        // A colour passed to this call overrides textColor_ for this set of items.
        button->setTitleColor(textColor ? textColor : textColor_, platform::ControlStateNormal);
        button->setBackgroundImage(selectedItemImage_, platform::ControlStateSelected);
        // The handler runs on touch up inside, whatever its name says.
        button->addTarget(self<ICNavigationBar>(), &ICNavigationBar::navigationItemTouchDown,
                          platform::ControlEventTouchUpInside);
        scrollView_->addSubview(button);
        buttons_.push_back(button);
        items_.push_back(item);
        x += widths[i];
    }
    // Resetting to −1 keeps setCurrentIndex(0) from being turned away as the current tab, and
    // setDeSelected(−1) then does nothing.
    currentIndex_ = -1;
    setCurrentIndex(0, false);
}

void ICNavigationBar::navigationItemTouchDown(const std::shared_ptr<Button>& sender) {
    // The tapped tab is found by comparing pointers; a sender that is not one of the tabs is
    // ignored.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i] == sender) return setCurrentIndex(static_cast<float>(i), true);
    }
}

void ICNavigationBar::setDeSelected(std::int32_t index) {
    // Any index out of range, −1 included, is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= buttons_.size()) return;
    const auto& button = buttons_[index];
    button->setTitleColor(textColor_, platform::ControlStateNormal);
    button->setBackgroundImage(platform::Image(), platform::ControlStateNormal);
    button->setSelected(false);
}

void ICNavigationBar::setCurrentIndex(float index, bool animation) {
    // Turns away indices of −1 or less, the current tab, and indices past the end. A fractional
    // index such as 1.7 is truncated to 1.
    if (index <= -1 || index == static_cast<float>(currentIndex_) || index >= static_cast<float>(buttons_.size())) {
        return;
    }
    setDeSelected(currentIndex_);
    currentIndex_ = static_cast<std::int32_t>(index);
    const auto& button = buttons_[currentIndex_];
    button->setSelected(true);
    // The selected image and selected text colour apply only when they are set; otherwise the
    // styles from setItems stay.
    if (isSet(selectedItemImage_)) button->setBackgroundImage(selectedItemImage_, platform::ControlStateSelected);
    if (selectedTextColor_) button->setTitleColor(selectedTextColor_, platform::ControlStateNormal);

    // With animation, the move runs inside a 0.2 s block.
    if (sliderEnable_ || autoCenterEnable_) maybeAnimated(animation, [this] { moveToCurrent(); });
    // The delegate hears every accepted change, including the first selection made by setItems.
    if (delegate_) delegate_->navigationBarItemSelected(currentIndex_, *this);
}

double ICNavigationBar::titleWidth(std::size_t index) const {
    // Measures the tab's normal title, or an empty string when it has none, with the font setItems
    // stored.
    return singleLineWidth(buttons_[index]->titleForState(platform::ControlStateNormal).value_or(""), font_);
}

Rect ICNavigationBar::targetSliderFrameByIndex(std::int32_t index) const {
    // An empty rect when the slider is off or the index is out of range.
    if (!sliderEnable_ || index < 0 || static_cast<std::size_t>(index) >= buttons_.size()) return {};
    const Rect tab = buttons_[index]->frame();
    if (sliderStyle_ == 1) {
        const double width = titleWidth(index) + unitPadding_;
        // Style 1 fits the slider to the title plus unitPadding_, centred on the tab: a tab at x
        // 100, 80 wide, with a 40-point title and a padding of 10 gives a 50-wide slider at x 115.
        return {tab.x() + (tab.width() - width) / 2, tab.y(), width, tab.height()};
    }
    // Every other style insets the tab by 2 points on each side.
    return {tab.x() + 2, tab.y() + 2, tab.width() - 4, tab.height() - 4};
}

float ICNavigationBar::getXByIndex(float index) const {
    if (index <= 0 || index >= static_cast<float>(buttons_.size())) return 0;
    float x = 0;
    // Sums each earlier tab's title width plus 16; any index of 0 or less, or past the end, gives
    // 0.
    for (std::size_t i = 0; static_cast<float>(i) < index; ++i) x += static_cast<float>(titleWidth(i) + 16);
    return x;
}

void ICNavigationBar::moveToCurrent() {
    if (sliderEnable_ && slider_) slider_->setFrame(targetSliderFrameByIndex(currentIndex_));
    // Centring needs auto-centring on and a scroll view that can scroll.
    if (!autoCenterEnable_ || !scrollView_->isScrollEnabled()) return;
    const double centre = getXByIndex(static_cast<float>(currentIndex_)) + (titleWidth(currentIndex_) + 16) / 2;
    const double half = scrollView_->frame().width() / 2;
    const double content = scrollView_->contentSize().width;
    double offset;
    // The offset is clamped between the two ends. With a 200-wide view and 500 of content, half is
    // 100: a centre of 50 gives 0, a centre of 300 gives 200, and a centre of 450 gives 500 − 200
    // = 300.
    if (centre <= half) {
        offset = 0;
    } else if (centre + half <= content) {
        offset = centre - half;
    } else {
        offset = content - scrollView_->frame().width();
    }
    scrollView_->setContentOffset({offset, 0});
}
