#pragma once
#include <vector>

#include "platform/ui/View.h"

// A view whose backing layer is a gradient: its colours run from top to bottom.
class GradientView : public platform::View {
public:
    GradientView() : View(platform::Rect{}) {}
    std::string className() const override { return "GradientView"; }

    platform::Layer& gradientLayer() { return layer(); }
    void setColors(std::vector<platform::Color> colors) { layer().setGradientColors(std::move(colors)); }
};
