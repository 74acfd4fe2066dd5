/*
 * Implements the view tree. Geometry setters record animatable changes, and size changes reach the
 * subviews through their autoresizing masks. Hierarchy edits keep subviews strong and the
 * superview weak, and fire the life-cycle hooks in a fixed order. Hit testing and point conversion
 * travel between a view and its window through each frame, bounds origin, anchor point and layer
 * transform. Layout is lazy: setNeedsLayout marks the view and its ancestors and schedules a pass,
 * and layoutSubtree later runs layoutSubviews only on marked views.
 */
#include "platform/ui/View.h"

#include <algorithm>

#include "platform/foundation/Process.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

View::View() : layer_(*this) {}

View::View(Rect frame) : frame_(frame), layer_(*this) {}

View::~View() {
    // Tells the process's animator, if there is one, to forget this view before it goes away.
    if (auto animator = Animator::ofCurrentProcess()) animator->forget(*this);
    // Subviews that are still held elsewhere lose their link to this view.
    for (auto& sub : subviews_) sub->superview_.reset();
}

void View::willAnimate(const char* key, AnimatableValue from, AnimatableValue to) const {
    // Outside an animation block nothing is recorded, and the new value takes effect at once.
    if (Animator::isRecording()) Animator::shared()->record(*this, key, std::move(from), std::move(to));
}

// ---- geometry ------------------------------------------------------------------------------

void View::setFrame(Rect frame) {
    // An equal frame records nothing and does not trigger layout.
    if (frame == frame_) return;
    willAnimate("frame", frame_, frame);
    Size oldSize = frame_.size;
    frame_ = frame;
    // A move that keeps the size neither resizes nor relayouts the subviews.
    if (!(oldSize == frame.size)) {
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
}

void View::setBounds(Rect bounds) {
    // The bounds origin is the scroll offset; changing it leaves the frame alone.
    if (!(bounds.origin == boundsOrigin_)) {
        willAnimate("bounds", this->bounds(), bounds);
        boundsOrigin_ = bounds.origin;
    }
    if (!(bounds.size == frame_.size)) {
        // A size change keeps the center. Example: frame (0,0,100,50) has center (50,25), so a new
        // size of 60x20 gives the frame (20,15,60,20).
        Point c = center();
        setFrame({c.x - bounds.size.width / 2, c.y - bounds.size.height / 2, bounds.size.width, bounds.size.height});
    }
}

void View::setCenter(Point c) {
    setFrame({c.x - frame_.size.width / 2, c.y - frame_.size.height / 2, frame_.size.width, frame_.size.height});
}

void View::resizeSubviews(Size oldSize) {
    if (!autoresizesSubviews_) return;
    double dw = frame_.size.width - oldSize.width, dh = frame_.size.height - oldSize.height;
    // Each flexible part takes a share of the change in proportion to its current size.
    auto share = [](double delta, double lead, double mid, double trail, bool fl, bool fm, bool ft,
                    double& origin, double& length) {
        // Example: the parent's width grows from 100 to 140, so delta is 40. A subview with x=10,
        // width 60 and a trailing margin of 30 has a flexible width and right margin, so total is
        // 90 and its width grows by 40*60/90, about 26.7.
        double total = (fl ? lead : 0) + (fm ? mid : 0) + (ft ? trail : 0);
        int count = int(fl) + int(fm) + int(ft);
        if (count == 0) return;
        auto part = [&](bool flexible, double size) {
            if (!flexible) return 0.0;
            // When every flexible part is zero, the change is split evenly; with two flexible
            // parts and a delta of 40, each gets 20.
            return total > 0 ? delta * size / total : delta / count;
        };
        origin += part(fl, lead);
        // The trailing share is never applied directly; the trailing margin simply absorbs what
        // origin and length did not take.
        length += part(fm, mid);
    };
    for (auto& sub : subviews_) {
        unsigned m = sub->autoresizingMask_;
        // Subviews with no mask keep their frame exactly.
        if (m == AutoresizingNone) continue;
        Rect f = sub->frame_;
        share(dw, f.x(), f.width(), oldSize.width - f.x() - f.width(), m & AutoresizingFlexibleLeftMargin,
              m & AutoresizingFlexibleWidth, m & AutoresizingFlexibleRightMargin, f.origin.x, f.size.width);
        share(dh, f.y(), f.height(), oldSize.height - f.y() - f.height(), m & AutoresizingFlexibleTopMargin,
              m & AutoresizingFlexibleHeight, m & AutoresizingFlexibleBottomMargin, f.origin.y, f.size.height);
        // setFrame resizes this subview's own children in turn when its size changed.
        sub->setFrame(f);
    }
}

// ---- state ---------------------------------------------------------------------------------

std::shared_ptr<View> View::viewWithTag(int tag) {
    // The view checks itself before its subviews, so a tag shared with descendants returns the
    // outermost match; with the default tag of 0, viewWithTag(0) on an untagged view returns that
    // view.
    if (tag_ == tag) return std::static_pointer_cast<View>(weak_from_this().lock());
    for (const auto& sub : subviews_)
        if (auto found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // Hiding forces any focused view in this subtree to resign.
    if (hidden) endEditing(true);
}

void View::setAlpha(double alpha) {
    // Clamping happens before the equality check; 1.5 becomes 1.0 and is a no-op if the alpha is
    // already 1.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    willAnimate("alpha", alpha_, alpha);
    alpha_ = alpha;
}

void View::setBackgroundColor(std::optional<Color> color) {
    if (color == backgroundColor_) return;
    // A missing color is animated as clear.
    willAnimate("backgroundColor", backgroundColor_.value_or(Color::clear()), color.value_or(Color::clear()));
    backgroundColor_ = color;
}

Color View::tintColor() const {
    // The nearest explicit tint on this view or an ancestor wins.
    for (const View* v = this; v; v = v->superview_.lock().get())
        if (v->tintColor_) return *v->tintColor_;
    return Color::systemTint();
}

bool View::isVisibleOnScreen() const {
    const View* top = this;
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        // Uses the same 0.01 alpha threshold as hitTest.
        if (v->hidden_ || v->alpha_ < 0.01) return false;
        top = v;
    }
    // Only a hierarchy rooted in a window counts as on screen.
    return dynamic_cast<const Window*>(top) != nullptr;
}

// ---- hierarchy -----------------------------------------------------------------------------

void View::detach() {
    auto parent = superview_.lock();
    if (!parent) return;
    // Keeps this view alive while the erase below drops the parent's reference, which may be the
    // last one.
    auto keep = std::static_pointer_cast<View>(weak_from_this().lock());
    parent->willRemoveSubview(*this);
    auto& list = parent->subviews_;
    // Matching is by identity, so every entry for this view is removed.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& v) { return v.get() == this; }), list.end());
    superview_.reset();
}

void View::addSubview(const std::shared_ptr<View>& view) {
    insertSubview(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    // Rejects null, the view itself, and any ancestor of this view, since inserting one would make
    // a cycle.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    auto oldWindow = view->window();
    // Reordering inside the same parent fires no hooks and marks nothing for layout.
    bool sameParent = view->superview().get() == this;
    if (sameParent) {
        auto& list = subviews_;
        auto it = std::find(list.begin(), list.end(), view);
        std::size_t old = static_cast<std::size_t>(it - list.begin());
        list.erase(it);
        // The index counted the view before it was erased. Example: moving A in [A,B,C] to index 3
        // erases it to give [B,C], the index becomes 2, and A goes to the end.
        if (index > old) --index;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), view);
        return;
    }
    // The hook runs while the view still sits under its old parent; detach fires no
    // didMoveToSuperview, so the hooks fire once, for the new parent only.
    view->willMoveToSuperview(this);
    view->detach();
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
    view->superview_ = std::static_pointer_cast<View>(weak_from_this().lock());
    didAddSubview(*view);
    view->didMoveToSuperview();
    // Marks the inserted view and its new ancestors for layout.
    view->markSubtreeDirty();
    setNeedsLayout();
    // Only a change of window sends didMoveToWindow through the moved subtree.
    if (view->window() != oldWindow) view->notifyMovedToWindow();
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // A sibling that is not a subview makes this an append on top.
    if (it == subviews_.end()) return addSubview(view);
    insertSubview(view, static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    // The +1 places the view directly above the sibling; insertSubview lowers the index if the
    // view was already below it in this list.
    insertSubview(view, static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    // Views that are not this view's own subviews are ignored.
    if (!view || view->superview().get() != this) return;
    insertSubview(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (!view || view->superview().get() != this) return;
    insertSubview(view, 0);
}

void View::removeFromSuperview() {
    auto parent = superview_.lock();
    if (!parent) return;
    auto keep = std::static_pointer_cast<View>(weak_from_this().lock());
    // Read before detaching, because window() returns nothing afterwards.
    bool hadWindow = window() != nullptr;
    // Focus inside the subtree is resigned, by force if needed, before the subtree leaves.
    endEditing(true);
    willMoveToSuperview(nullptr);
    detach();
    didMoveToSuperview();
    parent->setNeedsLayout();
    if (hadWindow) notifyMovedToWindow();
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    // The copy lets hooks add or remove subviews without breaking the loop.
    auto subs = subviews_;
    for (auto& s : subs) s->notifyMovedToWindow();
}

bool View::isDescendantOfView(const View* ancestor) const {
    if (!ancestor) return false;
    for (const View* v = this; v; v = v->superview_.lock().get())
        if (v == ancestor) return true;
    return false;
}

std::shared_ptr<Window> View::window() const {
    std::shared_ptr<View> top = std::static_pointer_cast<View>(std::const_pointer_cast<Responder>(
        weak_from_this().lock()));
    // A view that no shared_ptr owns has no window.
    if (!top) return nullptr;
    while (auto parent = top->superview()) top = parent;
    return std::dynamic_pointer_cast<Window>(top);
}

// ---- touches -------------------------------------------------------------------------------

bool View::pointInside(Point p) const { return bounds().contains(p); }

std::shared_ptr<View> View::hitTest(Point p) {
    // This check runs before the subviews are tried, so a rejected view hides its whole subtree
    // from touches, including subviews that lie outside its bounds.
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_ || !pointInside(p)) return nullptr;
    auto subs = subviews_;
    // Going in reverse tries the topmost subview, the last in the list, first.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        Point q = (*it)->convertPointFromView(p, this);
        if (auto hit = (*it)->hitTest(q)) return hit;
    }
    return std::static_pointer_cast<View>(weak_from_this().lock());
}

namespace {

// A point in `v`'s bounds coordinates to its superview's (or the window's at the top).
Point toParent(const View& v, Point q) {
    Rect f = v.frame();
    Rect b = v.bounds();
    Point anchor = v.layer().anchorPoint();
    // Example with no transform: frame (10,20,100,50), bounds origin (0,30) and a centered anchor
    // give r = (-45,-15) for the point (5,40), which maps to (15,30) in the parent.
    Point a{anchor.x * f.width(), anchor.y * f.height()};
    Point r{q.x - b.x() - a.x, q.y - b.y() - a.y};
    const auto& t3 = v.layer().transform();
    if (!t3.isIdentity()) r = t3.affine().apply(r);
    return {f.x() + a.x + r.x, f.y() + a.y + r.y};
}

Point fromParent(const View& v, Point p) {
    Rect f = v.frame();
    Rect b = v.bounds();
    Point anchor = v.layer().anchorPoint();
    Point a{anchor.x * f.width(), anchor.y * f.height()};
    Point r{p.x - f.x() - a.x, p.y - f.y() - a.y};
    const auto& t3 = v.layer().transform();
    // This reverses toParent by applying the inverse of the layer's affine transform.
    if (!t3.isIdentity()) r = t3.affine().inverted().apply(r);
    return {r.x + a.x + b.x(), r.y + a.y + b.y()};
}

}  // namespace

Point View::convertPointToView(Point point, const View* other) const {
    // Up to the window's coordinates, then down to `other`.
    Point p = point;
    const View* v = this;
    while (v) {
        // Reaching `other` on the way up returns early, without passing through the window.
        if (v == other) return p;
        auto parent = v->superview_.lock();
        // A window's own coordinates are final; this loop stops there.
        if (!parent && dynamic_cast<const Window*>(v)) break;  // a window's own space is the screen's
        p = toParent(*v, p);
        v = parent.get();
    }
    if (!other) return p;
    // `other` is not an ancestor, so the point goes down from window coordinates.
    return other->convertPointFromView(p, nullptr);
}

Point View::convertPointFromView(Point point, const View* other) const {
    Point inWindow = other ? other->convertPointToView(point, nullptr) : point;
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview_.lock().get()) chain.push_back(v);
    Point p = inWindow;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The root window is skipped because its space is window space; a chain with no window
        // applies its root's frame too.
        if (it == chain.rbegin() && dynamic_cast<const Window*>(*it)) continue;
        p = fromParent(**it, p);
    }
    return p;
}

Rect View::convertRectToView(Rect rect, const View* other) const {
    Point a = convertPointToView(rect.origin, other);
    Point b = convertPointToView({rect.maxX(), rect.maxY()}, other);
    // Only two opposite corners are converted; min and abs keep the size non-negative when a
    // transform flips them.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect View::convertRectFromView(Rect rect, const View* other) const {
    Point a = convertPointFromView(rect.origin, other);
    Point b = convertPointFromView({rect.maxX(), rect.maxY()}, other);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recognizer is moved off any view it was on before.
    if (auto old = recognizer->view()) old->removeGestureRecognizer(recognizer);
    recognizer->view_ = std::static_pointer_cast<View>(weak_from_this().lock());
    gestures_.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gestures_.begin(), gestures_.end(), recognizer);
    if (it == gestures_.end()) return;
    (*it)->view_.reset();
    gestures_.erase(it);
}

std::shared_ptr<Responder> View::nextResponder() const {
    // A controller's root view passes events to its controller before its superview.
    if (auto vc = viewController_.lock()) return vc;
    return superview_.lock();
}

bool View::endEditing(bool force) {
    auto current = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
    // Nothing focused inside this subtree counts as success.
    if (!current || !current->isDescendantOfView(this)) return true;
    if (current->resignFirstResponder()) return true;
    if (force) {
        // Forcing clears the first responder even though it refused to resign.
        setFirstResponder(nullptr);
        return true;
    }
    return false;
}

// ---- layout --------------------------------------------------------------------------------

void View::markSubtreeDirty() {
    for (View* v = this; v; v = v->superview_.lock().get()) {
        // An ancestor that is already marked means everything above it is marked too, so the walk
        // stops there.
        if (v->subtreeNeedsLayout_ && v != this) break;
        v->subtreeNeedsLayout_ = true;
    }
    // Without a process, views stay marked and no pass is scheduled.
    if (Process::exists()) Window::scheduleLayoutPass();
}

void View::setNeedsLayout() {
    needsLayout_ = true;
    markSubtreeDirty();
}

void View::layoutIfNeeded() {
    if (subtreeNeedsLayout_ || needsLayout_) layoutSubtree();
}

void View::layoutSubtree() {
    auto keep = weak_from_this().lock();
    if (needsLayout_) {
        // Clearing the flag before layoutSubviews means a setNeedsLayout made during it stays set
        // rather than being wiped out.
        needsLayout_ = false;
        auto vc = viewController_.lock();
        if (vc) vc->viewWillLayoutSubviews();
        layoutSubviews();
        if (vc) vc->viewDidLayoutSubviews();
    }
    // The children are visited from a copy, so layout code may add or remove subviews.
    subtreeNeedsLayout_ = false;
    auto subs = subviews_;
    for (auto& s : subs)
        if (s->subtreeNeedsLayout_ || s->needsLayout_) s->layoutSubtree();
}

void View::layoutSubviews() {
    if (layoutFunction_) layoutFunction_(*this);
}

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    if (!constraint) return;
    constraint->setOwner(std::static_pointer_cast<View>(weak_from_this().lock()));
    constraints_.push_back(constraint);
    setNeedsLayout();
}

std::shared_ptr<LayoutConstraint> View::constraintWithIdentifier(const std::string& identifier) const {
    for (const auto& c : constraints_)
        if (c->identifier() == identifier) return c;
    return nullptr;
}

Size View::sizeThatFits(Size) const { return frame_.size; }

void View::sizeToFit() {
    // The origin is kept, and only the size changes.
    Size s = sizeThatFits(frame_.size);
    setFrame({frame_.origin, s});
}

void View::drawRect(GraphicsContext&, Rect) {}

// ---- animation -----------------------------------------------------------------------------

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
    Animator::shared()->animate(duration, 0, 0, animations, std::move(completion));
}

void View::animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    Animator::shared()->animate(duration, delay, options, animations, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& changes) { Animator::performWithoutAnimation(changes); }

std::shared_ptr<void> View::associatedObject(const std::string& key) const {
    auto it = associated_.find(key);
    return it == associated_.end() ? nullptr : it->second;
}

void View::setAssociatedObject(const std::string& key, std::shared_ptr<void> object) {
    // A null object removes the key.
    if (object)
        associated_[key] = std::move(object);
    else
        associated_.erase(key);
}

}  // namespace platform
