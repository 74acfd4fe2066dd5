/*
 * Declares the busy indicator view: a style that picks its size when it is built, an optional
 * colour, and the animating and hides-when-stopped flags that together decide whether it is
 * hidden.
 */
#pragma once
#include "platform/ui/View.h"

namespace platform {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// The spinning busy mark (the phone's UIActivityIndicatorView); hidden while stopped unless told.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    std::string className() const override { return "UIActivityIndicatorView"; }

    ActivityIndicatorViewStyle style() const { return style_; }
    // Stores the style only; the frame chosen in the constructor stays the same.
    void setStyle(ActivityIndicatorViewStyle s) { style_ = s; }
    std::optional<Color> color() const { return color_; }
    // An empty value means no colour has been set.
    void setColor(std::optional<Color> c) { color_ = c; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);

private:
    ActivityIndicatorViewStyle style_;
    std::optional<Color> color_;
    bool animating_ = false;
    // True by default, so an indicator stays hidden until it is started.
    bool hidesWhenStopped_ = true;
};

}  // namespace platform
