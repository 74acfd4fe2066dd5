#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace platform

// A dark 260 by 40 box for one status line, with a spinner or an icon at its left.
class ICProgressLabelView : public platform::View {
public:
    static constexpr double kBoxWidth = 260;
    static constexpr double kBoxHeight = 40;

    // A plain view, without the box.
    explicit ICProgressLabelView(platform::Rect frame);
    // Covers `view`'s bounds, with the box centred across and, on screens under 500 points, a third
    // of the way down (else half way).
    static std::shared_ptr<ICProgressLabelView> initWithView(const platform::View& view);
    std::string className() const override { return "ICProgressLabelView"; }

    // With `indicator`, the spinner turns in place of the icon; a given text replaces the line.
    void showWithIndicator(bool indicator, const std::optional<std::string>& text);
    // The icon for `style` (0 confirm, 1 warning, others none) in place of the spinner.
    void showWithStyle(int style, const std::optional<std::string>& text);

    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }
    const std::shared_ptr<platform::ImageView>& leftImageView() const { return leftImageView_; }

private:
    std::shared_ptr<platform::Label> textLabel_;
    std::shared_ptr<platform::ActivityIndicatorView> indicatorView_;
    std::shared_ptr<platform::ImageView> leftImageView_;
};
