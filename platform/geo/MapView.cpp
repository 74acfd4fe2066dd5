/*
 * Converts between coordinates and view points through GeoMath's map points at the current zoom,
 * and keeps each marker's view on its point. Every region change (zoom, centre, frame, layout,
 * visible rect) ends in placeAll, which repositions every marker view. Marker views are keyed by
 * annotation pointer in views_. The delegate supplies marker views and overlay styles when an item
 * is added. A removed marker view with a reuse identifier waits in reusable_ until it is dequeued.
 */
#include "platform/geo/MapView.h"

#include <algorithm>
#include <cmath>

#include "platform/geo/GeoMath.h"

namespace platform {

MapView::MapView() = default;

MapView::MapView(Rect frame) : View(frame) {}

void MapView::setZoomLevel(double level) {
    // NaN and infinite levels are ignored, because a NaN would pass straight through clamp
    // unchanged.
    if (!std::isfinite(level)) return;
    zoomLevel_ = std::clamp(level, kMinZoomLevel, kMaxZoomLevel);
    placeAll();
}

void MapView::setCenterCoordinate(Coordinate center, bool animated) {
    (void)animated;
    if (!GeoMath::isValid(center)) return;
    center_ = center;
    placeAll();
}

// Zoom 20 gives 1 map point per point; zoom 12 gives 2^8 = 256.
double MapView::mapPointsPerPoint() const { return std::exp2(20.0 - zoomLevel_); }

Point MapView::pointForCoordinate(Coordinate coordinate) const {
    MapPoint c = GeoMath::mapPointForCoordinate(center_);
    MapPoint p = GeoMath::mapPointForCoordinate(coordinate);
    double scale = mapPointsPerPoint();
    Rect b = bounds();
    // A map-point offset from the centre is divided by the scale and measured from the bounds'
    // middle: at zoom 12, a place 512 map points east of the centre lies 2 points right of midX.
    return {b.midX() + (p.x - c.x) / scale, b.midY() + (p.y - c.y) / scale};
}

Coordinate MapView::coordinateForPoint(Point point) const {
    MapPoint c = GeoMath::mapPointForCoordinate(center_);
    double scale = mapPointsPerPoint();
    Rect b = bounds();
    // The exact inverse of pointForCoordinate: a point offset from the middle, multiplied by the
    // scale, is added to the centre's map point.
    return GeoMath::coordinateForMapPoint({c.x + (point.x - b.midX()) * scale, c.y + (point.y - b.midY()) * scale});
}

double MapView::zoomLevelToFit(const MapRect& rect, EdgeInsets padding) const {
    const Rect b = bounds();
    const double width = b.width() - padding.left - padding.right;
    const double height = b.height() - padding.top - padding.bottom;
    // When the padding takes up the whole width or height, nothing can fit, so the widest level is
    // returned.
    if (width <= 0 || height <= 0) return kMinZoomLevel;
    // The larger ratio is used so that both sides fit. A 2560×1280 map-point rect in a 320×320
    // inset area gives max(8, 4) = 8 map points per point, which is zoom 20 − 3 = 17.
    const double perPoint = std::max(rect.width / width, rect.height / height);
    // A zero-size rect, or a NaN ratio, would need unlimited zoom, so the closest level is
    // returned.
    if (!(perPoint > 0)) return kMaxZoomLevel;
    return std::clamp(20.0 - std::log2(perPoint), kMinZoomLevel, kMaxZoomLevel);
}

void MapView::setVisibleMapRect(const MapRect& rect, EdgeInsets padding) {
    zoomLevel_ = zoomLevelToFit(rect, padding);
    // The inset area's middle lies this far from the bounds' middle, in points.
    const double dx = (padding.left - padding.right) / 2;
    const double dy = (padding.top - padding.bottom) / 2;
    const MapPoint middle = rect.center();
    const double scale = mapPointsPerPoint();
    // With padding left 40 and right 0, dx is 20. The centre shifts west by 20 points' worth of
    // map points, so the rect's middle lands at midX + 20, the middle of the inset area.
    const Coordinate centre = GeoMath::coordinateForMapPoint({middle.x - dx * scale, middle.y - dy * scale});
    // If the shifted centre is invalid, the old centre stays but the new zoom still applies.
    if (GeoMath::isValid(centre)) center_ = centre;
    placeAll();
}

void MapView::placeAnnotationView(AnnotationView& view) const {
    auto annotation = view.annotation();
    if (!annotation) return;
    Point p = pointForCoordinate(annotation->coordinate());
    Size size = view.frame().size;
    Point offset = view.centerOffset();
    // The view keeps its size and is centred on the marker's point, moved by its centre offset.
    view.setFrame({p.x + offset.x - size.width / 2, p.y + offset.y - size.height / 2, size.width, size.height});
    view.placeCallout();
}

void MapView::placeAll() {
    for (auto& [key, view] : views_) placeAnnotationView(*view);
}

void MapView::setFrame(Rect frame) {
    View::setFrame(frame);
    placeAll();
}

void MapView::layoutSubviews() {
    View::layoutSubviews();
    placeAll();
}

void MapView::addAnnotation(const std::shared_ptr<Annotation>& annotation) {
    // An annotation that is already on the map keeps its existing view and is not listed twice.
    if (!annotation || views_.count(annotation.get())) return;
    annotations_.push_back(annotation);
    std::shared_ptr<AnnotationView> view;
    if (auto d = delegate.lock()) view = d->viewForAnnotation(*this, annotation);
    // When there is no delegate, or it returns no view, the marker gets a plain pin.
    if (!view) view = std::make_shared<PinAnnotationView>();
    // The map's own record of its markers and views comes first: the delegate may have asked it.
    views_[annotation.get()] = view;
    // The view is bound to this map, and to the annotation, before it is added and placed.
    view->map_ = std::static_pointer_cast<MapView>(sharedView());
    // A dequeued view had its annotation cleared on removal, so it is rebound here. A view the
    // delegate already bound is left as it is.
    if (view->annotation() != annotation) view->annotation_ = annotation;
    addSubview(view);
    placeAnnotationView(*view);
    view->updateCallout();
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    for (const auto& a : annotations) addAnnotation(a);
}

void MapView::removeAnnotation(const std::shared_ptr<Annotation>& annotation) {
    if (!annotation) return;
    // The annotation leaves the list even if it never got a view.
    std::erase(annotations_, annotation);
    auto it = views_.find(annotation.get());
    if (it == views_.end()) return;
    auto view = it->second;
    views_.erase(it);
    view->removeFromSuperview();
    // The view is detached and deselected, then stripped of its annotation and map, so it can
    // serve another marker. A view without an identifier is simply dropped.
    view->setSelected(false);
    view->annotation_.reset();
    view->map_.reset();
    // This is a multimap, so several views can wait under the same identifier.
    if (!view->reuseIdentifier().empty()) reusable_.emplace(view->reuseIdentifier(), view);
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    // The list may be this map's own list, which shrinks on the way.
    auto copy = annotations;
    for (const auto& a : copy) removeAnnotation(a);
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const std::shared_ptr<Annotation>& annotation) const {
    auto it = views_.find(annotation.get());
    return it == views_.end() ? nullptr : it->second;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier) {
    auto it = reusable_.find(identifier);
    if (it == reusable_.end()) return nullptr;
    auto view = it->second;
    reusable_.erase(it);
    return view;
}

void MapView::selectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated) {
    auto view = viewForAnnotation(annotation);
    if (!view) return;
    // Keeps at most one marker selected: the others are deselected before this one is selected,
    // and the delegate hears only afterwards.
    for (auto& [key, other] : views_)
        if (other != view && other->isSelected()) other->setSelected(false, animated);
    view->setSelected(true, animated);
    if (auto d = delegate.lock()) d->didSelectAnnotationView(*this, view);
}

void MapView::deselectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated) {
    // Unlike selection, deselecting does not tell the delegate.
    if (auto view = viewForAnnotation(annotation)) view->setSelected(false, animated);
}

void MapView::addOverlay(const std::shared_ptr<Overlay>& overlay) {
    // Both the style map and the list are checked, so an overlay is never added twice.
    if (!overlay || overlayViews_.count(overlay.get()) ||
        std::find(overlays_.begin(), overlays_.end(), overlay) != overlays_.end())
        return;
    overlays_.push_back(overlay);
    std::shared_ptr<OverlayView> view;
    if (auto d = delegate.lock()) view = d->viewForOverlay(*this, overlay);
    // An overlay with no style from the delegate still appears in overlays() but has no view.
    if (view) overlayViews_[overlay.get()] = view;
}

void MapView::removeOverlay(const std::shared_ptr<Overlay>& overlay) {
    std::erase(overlays_, overlay);
    overlayViews_.erase(overlay.get());
}

void MapView::removeOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays) {
    // Copied for the same reason as in removeAnnotations: the caller may pass overlays(), which
    // shrinks during the loop.
    auto copy = overlays;
    for (const auto& o : copy) removeOverlay(o);
}

std::shared_ptr<OverlayView> MapView::viewForOverlay(const std::shared_ptr<Overlay>& overlay) const {
    auto it = overlayViews_.find(overlay.get());
    return it == overlayViews_.end() ? nullptr : it->second;
}

// The location is only stored; no view is repositioned.
void MapView::updateLocationData(const UserLocation& userLocation) { userLocation_ = userLocation; }

}  // namespace platform
