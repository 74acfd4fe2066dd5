/*
 * Keeps a marker view and its callout bubble in step with the map. Each setter that moves or
 * resizes the marker asks the map it sits on to place it again. Each change of selection, image or
 * bubble runs updateCallout, which adds the bubble as a subview only while isCalloutShown holds,
 * after which placeCallout sets it above the marker. Hit tests try the bubble first, so its
 * buttons answer although it lies outside the marker's bounds. A tap on the marker asks the map to
 * select its annotation.
 */
#include "platform/geo/AnnotationView.h"

#include <algorithm>

#include "platform/geo/MapView.h"

namespace platform {

AnnotationView::AnnotationView(std::string reuseIdentifier) : reuseIdentifier_(std::move(reuseIdentifier)) {}

void AnnotationView::setAnnotation(std::shared_ptr<Annotation> annotation) {
    annotation_ = std::move(annotation);
    if (auto map = mapView()) map->placeAnnotationView(*this);
}

void AnnotationView::setImage(Image image) {
    image_ = std::move(image);
    Size size = image_.size();
    Point c = center();
    // Keeps the centre where it was: a 20×30 image at centre (100, 200) gives the frame (90, 185,
    // 20, 30).
    setFrame({c.x - size.width / 2, c.y - size.height / 2, size.width, size.height});
    if (auto map = mapView()) map->placeAnnotationView(*this);
    updateCallout();
}

void AnnotationView::setCenterOffset(Point offset) {
    centerOffset_ = offset;
    if (auto map = mapView()) map->placeAnnotationView(*this);
}

void AnnotationView::setSelected(bool selected, bool animated) {
    (void)animated;
    selected_ = selected;
    updateCallout();
}

void AnnotationView::setPaopaoView(std::shared_ptr<CalloutView> bubble) {
    // The bubble is detached only while this view still holds it; a bubble another view has taken
    // is left there.
    if (paopaoView_ && paopaoView_->superview().get() == this) paopaoView_->removeFromSuperview();
    paopaoView_ = std::move(bubble);
    updateCallout();
}

void AnnotationView::updateCallout() {
    if (!paopaoView_) return;
    if (!isCalloutShown()) {
        if (paopaoView_->superview().get() == this) paopaoView_->removeFromSuperview();
        return;
    }
    paopaoView_->attachCustomView();
    if (paopaoView_->superview().get() != this) addSubview(paopaoView_);
    placeCallout();
}

void AnnotationView::placeCallout() {
    if (!isCalloutShown() || paopaoView_->superview().get() != this) return;
    Size bubble = paopaoView_->frame().size;
    // Above the marker, centred on it, but slid sideways to stay within the map where the map is
    // wide enough, as the map keeps an open bubble in sight.
    double x = (frame().width() - bubble.width) / 2;
    // The clamp runs only when the bubble fits the map's width, since otherwise its upper bound
    // would fall below zero. With a map 320 wide, a marker at x 300 that is 20 wide, and a bubble
    // 100 wide: x = −40, the left edge is clamp(260, 0, 220) = 220, and x becomes −80.
    if (auto map = mapView(); map && bubble.width <= map->bounds().width()) {
        const double left = std::clamp(frame().x() + x, 0.0, map->bounds().width() - bubble.width);
        x = left - frame().x();
    }
    paopaoView_->setFrame({x, -bubble.height, bubble.width, bubble.height});
}

std::shared_ptr<View> AnnotationView::hitTest(Point point) {
    // The bubble lies outside the marker's own bounds, yet takes touches (its button).
    if (isCalloutShown() && !isHidden() && isUserInteractionEnabled()) {
        Point inBubble = paopaoView_->convertPointFromView(point, this);
        if (auto hit = paopaoView_->hitTest(inBubble)) return hit;
    }
    return View::hitTest(point);
}

void AnnotationView::touchesEnded(const Touches& touches, const Event& event) {
    auto map = mapView();
    if (!map || !annotation_) return View::touchesEnded(touches, event);
    map->selectAnnotation(annotation_, true);
}

PinAnnotationView::PinAnnotationView(std::string reuseIdentifier) : AnnotationView(std::move(reuseIdentifier)) {
    setFrame({0, 0, kPinWidth, kPinHeight});
}

}  // namespace platform
