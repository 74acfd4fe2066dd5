#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

namespace platform {

class GestureRecognizer;
class GraphicsContext;
class LayoutConstraint;
class ViewController;
class Window;

enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
    TopLeft, TopRight, BottomLeft, BottomRight
};

enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1u << 0,
    AutoresizingFlexibleWidth = 1u << 1,
    AutoresizingFlexibleRightMargin = 1u << 2,
    AutoresizingFlexibleTopMargin = 1u << 3,
    AutoresizingFlexibleHeight = 1u << 4,
    AutoresizingFlexibleBottomMargin = 1u << 5,
};

// A rectangle of the screen and its state (the phone's UIView). Views hold state only; nothing
// here draws: platform/render walks the tree. Views are held by std::shared_ptr; a view holds its
// subviews strongly and its superview weakly.
class View : public Responder {
public:
    View();
    explicit View(Rect frame);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The phone's class name ("UIView", "UITableViewCellContentView", ...), which the app compares.
    virtual std::string className() const { return "UIView"; }
    std::shared_ptr<View> sharedView() { return self<View>(); }

    // ---- geometry (frame in the superview's coordinates; bounds origin is the scroll offset)
    Rect frame() const { return frame_; }
    virtual void setFrame(Rect frame);
    Rect bounds() const { return {boundsOrigin_, frame_.size}; }
    void setBounds(Rect bounds);
    Point center() const { return frame_.center(); }
    void setCenter(Point center);
    AffineTransform transform() const { return layer_.transform().affine(); }
    void setTransform(const AffineTransform& t) { layer_.setTransform(Transform3D::makeAffine(t)); }
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }

    // ---- state
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view when its tag matches, else the first match in its subtree, depth first.
    std::shared_ptr<View> viewWithTag(int tag);
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(std::optional<Color> color);
    // The tint set here or inherited from the superviews; the system tint at the root.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color) {
        tintColor_ = color;
        tintColorDidChange();
    }
    bool clipsToBounds() const { return layer_.masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_.setMasksToBounds(clips); }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    // Shown on screen: this view and all its superviews are visible and it sits in a window.
    bool isVisibleOnScreen() const;

    // ---- hierarchy
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    // Adding a view that has a superview detaches it from that one first.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    bool isDescendantOfView(const View* ancestor) const;
    // The window this view is in, or none.
    std::shared_ptr<Window> window() const;
    // The screen whose root view this is, or none.
    std::shared_ptr<ViewController> owningViewController() const { return viewController_.lock(); }

    // ---- touches
    // The deepest visible, interactive view under `point` (in this view's coordinates); hidden
    // views, views with alpha below 0.01 and views that take no touches are passed over.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // Point conversion between this view and `other` (the window's coordinates for none).
    Point convertPointToView(Point point, const View* other) const;
    Point convertPointFromView(Point point, const View* other) const;
    Rect convertRectToView(Rect rect, const View* other) const;
    Rect convertRectFromView(Rect rect, const View* other) const;
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }
    std::shared_ptr<Responder> nextResponder() const override;
    // Resigns the first responder if it lies in this view's subtree; true when nothing holds focus
    // there any more.
    bool endEditing(bool force);

    // ---- layout
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs the layout pass over this subtree where it is needed (frames set inside an animation
    // block are animated).
    void layoutIfNeeded();
    // The view's layout step: runs the layout function (reading its constraints) by default.
    virtual void layoutSubviews();
    void setLayoutFunction(std::function<void(View&)> layout) { layoutFunction_ = std::move(layout); }
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
    std::shared_ptr<LayoutConstraint> constraintWithIdentifier(const std::string& identifier) const;
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    virtual Size intrinsicContentSize() const { return {-1, -1}; }

    // ---- content drawn by the view itself (drawRect-style views)
    virtual bool drawsContent() const { return false; }
    virtual void drawRect(GraphicsContext& context, Rect rect);
    void setNeedsDisplay() { ++displayGeneration_; }
    unsigned displayGeneration() const { return displayGeneration_; }

    // ---- animation blocks (the phone's animateWithDuration:...)
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool)> completion = {});
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                        std::function<void(bool)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& changes);

    // ---- life-cycle hooks for subclasses
    virtual void awakeFromNib() {}
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View& subview) { (void)subview; }
    virtual void tintColorDidChange() {}
    virtual void willRemoveSubview(View& subview) { (void)subview; }

    // Objects that platform additions (pull-to-refresh, overlays) hang on a view by key.
    std::shared_ptr<void> associatedObject(const std::string& key) const;
    void setAssociatedObject(const std::string& key, std::shared_ptr<void> object);

protected:
    // Records an animatable change when inside an animation block.
    void willAnimate(const char* key, AnimatableValue from, AnimatableValue to) const;

private:
    friend class ViewController;
    friend class Window;
    void detach();
    void markSubtreeDirty();
    void layoutSubtree();
    void notifyMovedToWindow();
    void resizeSubviews(Size oldSize);

    Rect frame_;
    Point boundsOrigin_;
    Layer layer_;
    int tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1.0;
    std::optional<Color> backgroundColor_;
    std::optional<Color> tintColor_;
    bool userInteractionEnabled_ = true;
    bool opaque_ = true;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<View> superview_;
    std::weak_ptr<ViewController> viewController_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::function<void(View&)> layoutFunction_;
    bool needsLayout_ = true;
    bool subtreeNeedsLayout_ = true;
    unsigned displayGeneration_ = 0;
    std::map<std::string, std::shared_ptr<void>> associated_;
};

}  // namespace platform
