// 3D transforms keep the platform's order: Translate, Scale and Rotate put their step before the
// transform they are given, perspective lives in m34, and what is drawn flat is the 2D part.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/Bitmap.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"
#include "tests/support/TestProcess.h"

using platform::AffineTransform;
using platform::Transform3D;

namespace {

// Where a point of the layer's plane (z 0) lands, with the perspective divide.
platform::Point project(const Transform3D& t, platform::Point p) {
    double x = p.x * t.m11 + p.y * t.m21 + t.m41;
    double y = p.x * t.m12 + p.y * t.m22 + t.m42;
    double w = p.x * t.m14 + p.y * t.m24 + t.m44;
    return {x / w, y / w};
}

TEST(Transform3D, TranslateOfAScaleMovesFirstThenScales) {
    // The drawer's stretch: 1.2 wide, moved 28 along x before the scale.
    Transform3D t = Transform3D::translate(Transform3D::makeScale(1.2, 1, 1), 28, 0, 0);
    EXPECT_DOUBLE_EQ(t.m11, 1.2);
    EXPECT_DOUBLE_EQ(t.m22, 1.0);
    EXPECT_DOUBLE_EQ(t.m41, 28 * 1.2);
    EXPECT_TRUE(t.isAffine());
    auto p = project(t, {10, 5});
    EXPECT_DOUBLE_EQ(p.x, (10 + 28) * 1.2);
    EXPECT_DOUBLE_EQ(p.y, 5);

    // The other way round the translation is not scaled.
    Transform3D u = Transform3D::scale(Transform3D::makeTranslation(28, 0, 0), 1.2, 1, 1);
    EXPECT_DOUBLE_EQ(u.m41, 28);
    EXPECT_DOUBLE_EQ(project(u, {10, 5}).x, 10 * 1.2 + 28);
}

TEST(Transform3D, PerspectiveRotationFollowsThePlatformsMatrix) {
    Transform3D perspective;
    perspective.m34 = -1.0 / 800;
    const double angle = M_PI / 4;
    Transform3D t = Transform3D::rotate(perspective, angle, 0, 1, 0);
    EXPECT_NEAR(t.m11, std::cos(angle), 1e-12);
    EXPECT_NEAR(t.m13, -std::sin(angle), 1e-12);
    EXPECT_NEAR(t.m14, std::sin(angle) / 800, 1e-12);
    EXPECT_NEAR(t.m34, -std::cos(angle) / 800, 1e-12);
    EXPECT_FALSE(t.isAffine());
    // A point right of the pivot turns away and looks nearer the pivot: x' = x cos a / (1 + x sin a / 800).
    auto p = project(t, {100, 0});
    EXPECT_NEAR(p.x, 100 * std::cos(angle) / (1 + 100 * std::sin(angle) / 800), 1e-9);
    // Flat drawing keeps the 2D part only.
    EXPECT_EQ(t.affine(), (AffineTransform{t.m11, t.m12, t.m21, t.m22, t.m41, t.m42}));
}

TEST(Transform3D, AViewsLayerTransformIsDrawnFlatAboutItsAnchor) {
    testing_support::TestProcess process;
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, 40, 20});
    root->setBackgroundColor(platform::Color::white());
    auto bar = std::make_shared<platform::View>(platform::Rect{0, 0, 10, 20});
    bar->setBackgroundColor(platform::Color::black());
    root->addSubview(bar);
    // Twice as wide about its left edge, with a perspective that a flat drawing leaves out.
    bar->layer().setAnchorPoint({0, 0.5});
    Transform3D t = Transform3D::makeScale(2, 1, 1);
    t.m34 = -1.0 / 500;
    bar->layer().setTransform(t);
    platform::Renderer renderer(1.0);
    auto frame = renderer.renderView(*root);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixel(15, 10), frame->pixel(2, 10)) << "covered by the scaled bar";
    EXPECT_NE(frame->pixel(25, 10), frame->pixel(2, 10)) << "past the bar's doubled width";
}

}  // namespace
