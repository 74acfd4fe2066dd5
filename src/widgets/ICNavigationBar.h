#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "widgets/ICNavigationItem.h"

namespace platform {
class Button;
class ImageView;
}  // namespace platform
class ICNavigationBar;

class ICNavigationBarDelegate {
public:
    virtual ~ICNavigationBarDelegate() = default;
    virtual void navigationBarItemSelected(std::int32_t index, ICNavigationBar& bar) = 0;
};

// A row of text tabs in a horizontally scrolling strip, with an optional slider picture under the
// selected tab, fading hints at the ends while more tabs lie beyond them, and a delegate told of
// each selection.
class ICNavigationBar : public platform::View, public platform::ScrollViewDelegate {
    struct Key {};

public:
    static constexpr int kSliderTag = 100;

    // The strip, its scrolling area's delegate.
    static std::shared_ptr<ICNavigationBar> create(platform::Rect frame, bool autoCenter);
    ICNavigationBar(Key, platform::Rect frame, bool autoCenter);
    std::string className() const override { return "ICNavigationBar"; }

    // Replaces the tabs, one per item, and selects the first (telling the delegate). A missing text
    // colour falls back to navigationTextColor.
    void setItems(const std::vector<std::shared_ptr<ICNavigationItem>>& items, const platform::Font& font,
                  std::optional<platform::Color> textColor);
    // Removes the tabs; the slider stays.
    void clearAllItems();
    // Selects the tab at `index` (cut to a whole number); nothing for the current tab or one that
    // is not there.
    void setCurrentIndex(float index, bool animation);
    // The action of every tab.
    void navigationItemTouchDown(const std::shared_ptr<platform::Button>& sender);
    void setDeSelected(std::int32_t index);
    void setSliderEnable(bool enable, platform::Image image);
    // Where the slider goes under the tab at `index`; zero with the slider off.
    platform::Rect targetSliderFrameByIndex(std::int32_t index) const;
    // The left edge of the tab in the content.
    float getXByIndex(float index) const;
    void setHintImageVisibleAnim(bool animated);
    void layoutHintUI();
    void layoutForOrientation(platform::Rect frame);

    void scrollViewDidScroll(const std::shared_ptr<platform::ScrollView>& scrollView) override;

    // ---- parts (read-only)
    const std::vector<std::shared_ptr<ICNavigationItem>>& navigationBarItems() const { return items_; }
    const std::vector<std::shared_ptr<platform::Button>>& navigationBarButtons() const { return buttons_; }
    const std::shared_ptr<platform::ScrollView>& navigationBarScrollView() const { return scrollView_; }
    const std::shared_ptr<platform::ImageView>& navigationBarLeftHintImageView() const { return leftHint_; }
    const std::shared_ptr<platform::ImageView>& navigationBarRightHintImageView() const { return rightHint_; }
    const std::shared_ptr<platform::ImageView>& navigationBarBG() const { return background_; }
    const std::shared_ptr<platform::ImageView>& navigationBarFG() const { return foreground_; }
    const std::shared_ptr<platform::ImageView>& navigationBarSlider() const { return slider_; }

    // ---- settings
    const platform::Image& navigationSelectedItemImage() const { return selectedItemImage_; }
    void setNavigationSelectedItemImage(platform::Image image) { selectedItemImage_ = std::move(image); }
    std::optional<platform::Color> navigationSelectedTextColor() const { return selectedTextColor_; }
    void setNavigationSelectedTextColor(std::optional<platform::Color> c) { selectedTextColor_ = c; }
    std::optional<platform::Color> navigationTextColor() const { return textColor_; }
    void setNavigationTextColor(std::optional<platform::Color> c) { textColor_ = c; }
    const std::shared_ptr<ICNavigationBarDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ICNavigationBarDelegate> d) { delegate_ = std::move(d); }
    bool autoCenterEnable() const { return autoCenterEnable_; }
    void setAutoCenterEnable(bool on) { autoCenterEnable_ = on; }
    bool sliderEnable() const { return sliderEnable_; }
    bool textShadowEnable() const { return textShadowEnable_; }
    void setTextShadowEnable(bool on) { textShadowEnable_ = on; }
    bool arranageCenter() const { return arranageCenter_; }
    void setArranageCenter(bool on) { arranageCenter_ = on; }
    float hintWidth() const { return hintWidth_; }
    void setHintWidth(float width);
    float unitWidth() const { return unitWidth_; }
    void setUnitWidth(float width) { unitWidth_ = width; }
    float sideXPadding() const { return sideXPadding_; }
    void setSideXPadding(float p) { sideXPadding_ = p; }
    float sideYPadding() const { return sideYPadding_; }
    void setSideYPadding(float p) { sideYPadding_ = p; }
    float unitPadding() const { return unitPadding_; }
    void setUnitPadding(float p) { unitPadding_ = p; }
    std::int32_t selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(std::int32_t i) { selectedIndex_ = i; }
    std::int32_t sliderStyle() const { return sliderStyle_; }
    void setSliderStyle(std::int32_t s) { sliderStyle_ = s; }
    std::int32_t currentIndex() const { return currentIndex_; }

private:
    double titleWidth(std::size_t index) const;
    void moveToCurrent();

    std::vector<std::shared_ptr<ICNavigationItem>> items_;
    std::vector<std::shared_ptr<platform::Button>> buttons_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::ImageView> leftHint_, rightHint_, background_, foreground_, slider_;
    platform::Font font_;
    platform::Image selectedItemImage_;
    std::optional<platform::Color> selectedTextColor_;
    std::optional<platform::Color> textColor_;
    std::shared_ptr<ICNavigationBarDelegate> delegate_;
    bool autoCenterEnable_;
    bool sliderEnable_ = false;
    bool textShadowEnable_ = false;
    bool arranageCenter_ = false;
    float hintWidth_ = 15;
    float unitWidth_ = 0;
    float sideXPadding_ = 0;
    float sideYPadding_ = 0;
    float unitPadding_ = 8;
    std::int32_t selectedIndex_ = 0;
    std::int32_t sliderStyle_ = 0;
    std::int32_t currentIndex_ = 0;
};
