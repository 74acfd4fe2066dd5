#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geo/Annotation.h"
#include "platform/geo/AnnotationView.h"
#include "platform/geo/Overlay.h"
#include "platform/geo/UserLocationService.h"
#include "platform/ui/View.h"

namespace platform {

class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // The view for a marker; none gives a plain red pin.
    virtual std::shared_ptr<AnnotationView> viewForAnnotation(MapView& map, const std::shared_ptr<Annotation>& annotation) {
        (void)map;
        (void)annotation;
        return nullptr;
    }
    virtual void didSelectAnnotationView(MapView& map, const std::shared_ptr<AnnotationView>& view) {
        (void)map;
        (void)view;
    }
    // How an overlay is drawn; none leaves it undrawn.
    virtual std::shared_ptr<OverlayView> viewForOverlay(MapView& map, const std::shared_ptr<Overlay>& overlay) {
        (void)map;
        (void)overlay;
        return nullptr;
    }
};

// The map: a centre, a zoom level, markers with their views, overlays and the user-location layer.
// A model like every view: the renderer draws the ground as a plain grid. Every marker counts as
// visible, so its view is asked for when the marker is added. Annotation views are subviews of the
// map, placed on their marker's point.
//
// Projection: at zoom level z one point of the screen covers 2^(20 - z) map points (GeoMath's world
// is 2^28 map points wide), the map's centre coordinate sits in the middle of its bounds.
class MapView : public View {
public:
    static constexpr double kMinZoomLevel = 3;
    static constexpr double kMaxZoomLevel = 21;

    MapView();
    explicit MapView(Rect frame);
    std::string className() const override { return "MapView"; }

    std::weak_ptr<MapViewDelegate> delegate;

    // ---- region
    double zoomLevel() const { return zoomLevel_; }
    void setZoomLevel(double level);  // clamped to [kMinZoomLevel, kMaxZoomLevel]
    Coordinate centerCoordinate() const { return center_; }
    void setCenterCoordinate(Coordinate center, bool animated = false);
    double mapPointsPerPoint() const;
    // The place's point in this view's coordinates, and back.
    Point pointForCoordinate(Coordinate coordinate) const;
    Coordinate coordinateForPoint(Point point) const;
    // The zoom level at which `rect` just fills the bounds inset by `padding` (within the map's
    // range of levels), and showing it there, in the middle of the inset area.
    double zoomLevelToFit(const MapRect& rect, EdgeInsets padding = {}) const;
    void setVisibleMapRect(const MapRect& rect, EdgeInsets padding = {});

    // ---- markers
    void addAnnotation(const std::shared_ptr<Annotation>& annotation);
    void addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
    void removeAnnotation(const std::shared_ptr<Annotation>& annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
    const std::vector<std::shared_ptr<Annotation>>& annotations() const { return annotations_; }
    std::shared_ptr<AnnotationView> viewForAnnotation(const std::shared_ptr<Annotation>& annotation) const;
    // A view that waits for reuse under `identifier`, or none.
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);
    // Selects the marker (its bubble opens) and tells the delegate; the previous one is deselected.
    void selectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated);
    void deselectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated);

    // ---- overlays (styles only)
    void addOverlay(const std::shared_ptr<Overlay>& overlay);
    void removeOverlay(const std::shared_ptr<Overlay>& overlay);
    void removeOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays);
    const std::vector<std::shared_ptr<Overlay>>& overlays() const { return overlays_; }
    std::shared_ptr<OverlayView> viewForOverlay(const std::shared_ptr<Overlay>& overlay) const;

    // ---- the user-location layer
    void updateLocationData(const UserLocation& userLocation);
    const std::optional<UserLocation>& userLocation() const { return userLocation_; }
    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows) { showsUserLocation_ = shows; }

    // ---- appearance hooks the screen forwards
    void viewWillAppear() { appeared_ = true; }
    void viewWillDisappear() { appeared_ = false; }
    bool isAppeared() const { return appeared_; }

    void setFrame(Rect frame) override;
    void layoutSubviews() override;
    // Places one marker's view (after its image or offset changed).
    void placeAnnotationView(AnnotationView& view) const;

private:
    void placeAll();

    Coordinate center_{30.67, 104.06};
    double zoomLevel_ = 12;
    std::vector<std::shared_ptr<Annotation>> annotations_;
    std::map<const Annotation*, std::shared_ptr<AnnotationView>> views_;
    std::multimap<std::string, std::shared_ptr<AnnotationView>> reusable_;
    std::vector<std::shared_ptr<Overlay>> overlays_;
    std::map<const Overlay*, std::shared_ptr<OverlayView>> overlayViews_;
    std::optional<UserLocation> userLocation_;
    bool showsUserLocation_ = false;
    bool appeared_ = false;
};

}  // namespace platform
