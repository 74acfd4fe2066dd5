#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace platform {

class ViewController;

enum class BarStyle { Default = 0, Black = 1 };
enum class BarMetrics { Default = 0, Compact = 1 };

// The bar at the top of a navigation controller (the phone's UINavigationBar). It shows the top
// screen's item: a title and buttons made from the bar button items (tapping one runs its
// action), and a back button when there is a screen to go back to.
class NavigationBar : public View {
public:
    // The look every new bar starts with (the phone's appearance proxy), one per Process.
    struct Appearance {
        std::optional<Color> barTintColor;
        std::optional<Color> tintColor;
        std::optional<Color> titleColor;
        std::optional<Font> titleFont;
        Image backgroundImage;
    };
    static Appearance& appearance();

    NavigationBar();
    std::string className() const override { return "UINavigationBar"; }

    // The back button's title starts this far in: the back indicator (a chevron in the tint
    // colour, drawn by the renderer) stands before it.
    static constexpr double kBackIndicatorWidth = 18;

    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> c) { barTintColor_ = c; }
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle s) {
        barStyle_ = s;
        refresh();
    }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t) { translucent_ = t; }
    Image backgroundImageForBarMetrics(BarMetrics m) const;
    void setBackgroundImage(Image image, BarMetrics m);
    const Image& shadowImage() const { return shadowImage_; }
    void setShadowImage(Image i) { shadowImage_ = std::move(i); }
    std::optional<Color> titleColor() const { return titleColor_; }
    void setTitleColor(std::optional<Color> c) { titleColor_ = c; refresh(); }
    std::optional<Font> titleFont() const { return titleFont_; }
    void setTitleFont(std::optional<Font> f) { titleFont_ = f; refresh(); }

    // What the bar shows: the top item and, for the back button, the item below it.
    void showItems(std::weak_ptr<ViewController> top, std::weak_ptr<ViewController> below,
                   std::function<void()> back);
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    const std::vector<std::shared_ptr<Button>>& leftButtons() const { return leftButtons_; }
    const std::vector<std::shared_ptr<Button>>& rightButtons() const { return rightButtons_; }
    std::shared_ptr<Button> backButton() const { return backButton_; }
    void refresh();
    void layoutSubviews() override;
    void tintColorDidChange() override { refresh(); }

private:
    std::shared_ptr<Button> makeButton(const std::shared_ptr<BarButtonItem>& item);
    std::optional<Color> barTintColor_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::map<BarMetrics, Image> backgroundImages_;
    Image shadowImage_;
    std::optional<Color> titleColor_;
    std::optional<Font> titleFont_;
    std::weak_ptr<ViewController> top_;
    std::weak_ptr<ViewController> below_;
    std::function<void()> back_;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<Button>> leftButtons_, rightButtons_;
    std::vector<std::shared_ptr<View>> customViews_;
    std::vector<std::shared_ptr<View>> leftLayout_, rightLayout_;
    std::shared_ptr<Button> backButton_;
};

}  // namespace platform
