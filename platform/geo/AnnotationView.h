#pragma once
#include <memory>
#include <string>

#include "platform/geo/Annotation.h"
#include "platform/geo/CalloutView.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

class MapView;

// The view that shows one marker on the map. It is reused: a view whose marker left the map waits
// under its reuse identifier for the next marker. Its centre sits on the marker's place, moved by
// `centerOffset`. Setting an image sizes the view to it.
class AnnotationView : public View {
public:
    explicit AnnotationView(std::string reuseIdentifier = {});
    std::string className() const override { return "AnnotationView"; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    std::shared_ptr<Annotation> annotation() const { return annotation_; }
    void setAnnotation(std::shared_ptr<Annotation> annotation);

    const Image& image() const { return image_; }
    void setImage(Image image);
    Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(Point offset);

    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool can) { canShowCallout_ = can; }
    bool isDraggable() const { return draggable_; }
    void setDraggable(bool draggable) { draggable_ = draggable; }
    bool isSelected() const { return selected_; }
    // A selected view that may show a callout opens its bubble.
    void setSelected(bool selected, bool animated = false);

    // The bubble around a custom view (the address bar); none shows the plain title bubble.
    std::shared_ptr<CalloutView> paopaoView() const { return paopaoView_; }
    void setPaopaoView(std::shared_ptr<CalloutView> bubble);
    // The bubble is on screen: selected, allowed, and there is one.
    bool isCalloutShown() const { return selected_ && canShowCallout_ && paopaoView_ != nullptr; }

    std::shared_ptr<View> hitTest(Point point) override;
    // Taps select the marker on its map.
    void touchesEnded(const Touches& touches, const Event& event) override;

    // The map this view is on (set by the map).
    std::shared_ptr<MapView> mapView() const { return map_.lock(); }

private:
    friend class MapView;
    // Opens or closes the bubble as the view's state says; an opening bubble takes the custom view.
    void updateCallout();
    // Moves an open bubble along with its marker, leaving its custom view where it is.
    void placeCallout();

    std::string reuseIdentifier_;
    std::shared_ptr<Annotation> annotation_;
    Image image_;
    Point centerOffset_;
    bool canShowCallout_ = false;
    bool draggable_ = false;
    bool selected_ = false;
    std::shared_ptr<CalloutView> paopaoView_;
    std::weak_ptr<MapView> map_;
};

// The map's pin: a coloured pin that may drop in when it is added.
class PinAnnotationView : public AnnotationView {
public:
    enum PinColor : int { PinColorRed = 0, PinColorGreen = 1, PinColorPurple = 2 };
    // The size of a pin before any image is set.
    static constexpr double kPinWidth = 16;
    static constexpr double kPinHeight = 32;

    explicit PinAnnotationView(std::string reuseIdentifier = {});
    std::string className() const override { return "PinAnnotationView"; }

    int pinColor() const { return pinColor_; }
    void setPinColor(int color) { pinColor_ = color; }
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool drop) { animatesDrop_ = drop; }

private:
    int pinColor_ = PinColorRed;
    bool animatesDrop_ = false;
};

}  // namespace platform
