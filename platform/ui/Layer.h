#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {

class View;

// An animation added to a layer under a key (the phone's CATransition and CABasicAnimation). It
// lives on the run loop's clock from the moment it is added until its duration has passed; the
// renderer plays it, tests read it.
struct LayerAnimation {
    enum class Kind { Transition, Basic };
    Kind kind = Kind::Transition;
    // Transition: "fade", "push", "moveIn", "reveal"; subtype "fromLeft", "fromRight", "fromTop",
    // "fromBottom" (the platform's names).
    std::string type = "fade";
    std::string subtype;
    // Basic: the animated key path ("transform.rotation.z", "opacity", ...) and its end points.
    std::string keyPath;
    double fromValue = 0;
    double toValue = 0;
    double repeatCount = 0;  // a huge value repeats for ever
    double duration = 0.25;  // the platform's default
    std::string timingFunction;  // empty: the platform's default
    double beginTime = 0;  // set when added

    static LayerAnimation transition(std::string type, std::string subtype, double duration);
};

namespace TransitionType {
inline constexpr const char* Fade = "fade";
inline constexpr const char* Push = "push";
inline constexpr const char* MoveIn = "moveIn";
inline constexpr const char* Reveal = "reveal";
}  // namespace TransitionType
namespace TransitionSubtype {
inline constexpr const char* FromLeft = "fromLeft";
inline constexpr const char* FromRight = "fromRight";
inline constexpr const char* FromTop = "fromTop";
inline constexpr const char* FromBottom = "fromBottom";
}  // namespace TransitionSubtype

// A view's backing layer (the phone's CALayer): the look that is not the view's own state.
// Owned by its view; reach it with view.layer().
class Layer {
public:
    explicit Layer(View& owner) : view_(owner) {}
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    View& view() const { return view_; }

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) { masksToBounds_ = m; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { borderWidth_ = w; }
    std::optional<Color> borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<Color> c) { borderColor_ = c; }

    std::optional<Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> c) { shadowColor_ = c; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o) { shadowOpacity_ = o; }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r) { shadowRadius_ = r; }

    // Where the view's transform pivots, in unit coordinates of its bounds; (0.5, 0.5) is the centre.
    Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(Point p) { anchorPoint_ = p; }
    const Transform3D& transform() const { return transform_; }
    void setTransform(const Transform3D& t);
    double zPosition() const { return zPosition_; }
    void setZPosition(double z) { zPosition_ = z; }

    // A gradient layer's colours, top to bottom unless the points say otherwise; empty for a
    // plain layer.
    const std::vector<Color>& gradientColors() const { return gradientColors_; }
    void setGradientColors(std::vector<Color> colors) { gradientColors_ = std::move(colors); }
    std::vector<double> gradientLocations() const { return gradientLocations_; }
    void setGradientLocations(std::vector<double> l) { gradientLocations_ = std::move(l); }
    Point gradientStartPoint() const { return gradientStart_; }
    Point gradientEndPoint() const { return gradientEnd_; }
    void setGradientPoints(Point start, Point end) {
        gradientStart_ = start;
        gradientEnd_ = end;
    }

    // Animations by key; adding under a key in use replaces the older one.
    void addAnimation(LayerAnimation animation, const std::string& key);
    // The running animation under `key`, or none once its duration has passed.
    const LayerAnimation* animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(const std::string& key);
    // Also cancels the view's property animations (their completions see finished = false).
    void removeAllAnimations();

private:
    void dropFinished() const;
    View& view_;
    double cornerRadius_ = 0;
    bool masksToBounds_ = false;
    double borderWidth_ = 0;
    std::optional<Color> borderColor_;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -3};
    double shadowOpacity_ = 0;
    double shadowRadius_ = 3;
    Point anchorPoint_{0.5, 0.5};
    Transform3D transform_;
    double zPosition_ = 0;
    std::vector<Color> gradientColors_;
    std::vector<double> gradientLocations_;
    Point gradientStart_{0.5, 0};
    Point gradientEnd_{0.5, 1};
    mutable std::vector<std::pair<std::string, LayerAnimation>> animations_;
};

}  // namespace platform
