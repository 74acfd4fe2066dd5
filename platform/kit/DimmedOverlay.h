#pragma once
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class DimmedOverlay;

class DimmedOverlayDelegate {
public:
    virtual ~DimmedOverlayDelegate() = default;
    virtual void dimmedOverlayDidTapOutsideHoles(const std::shared_ptr<DimmedOverlay>&) {}
};

// A dimmed layer over a view with cut-out holes: the dim is drawn everywhere but in the holes, and
// touches in a hole go through to what lies beneath.
class DimmedOverlay : public View {
public:
    enum class HoleShape { Rect, RoundedRect, Circle };
    struct Hole {
        HoleShape shape = HoleShape::Rect;
        Rect rect;
        double cornerRadius = 0;
    };

    explicit DimmedOverlay(Rect frame);
    std::string className() const override { return "DimmedOverlay"; }

    std::weak_ptr<DimmedOverlayDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<DimmedOverlayDelegate> d) { delegate_ = std::move(d); }
    const Color& dimColor() const { return dimColor_; }
    void setDimColor(const Color& c) { dimColor_ = c; }

    void addHoleRect(Rect rect);
    void addHoleRoundedRect(Rect rect, double cornerRadius);
    void addHoleCircle(Point center, double radius);
    void removeHoles() { holes_.clear(); }
    const std::vector<Hole>& holes() const { return holes_; }

    bool pointInside(Point p) const override;
    void touchesEnded(const Touches& touches, const Event& event) override;

private:
    long holeAt(Point p) const;
    std::weak_ptr<DimmedOverlayDelegate> delegate_;
    Color dimColor_ = Color::black().withAlpha(0.5);
    std::vector<Hole> holes_;
};

}  // namespace platform
