/*
 * Tests the circle progress view by drawing it into a recording GraphicsContext and reading back
 * its operations. Every drawing has a full background ring, and a progress arc that starts at
 * twelve o'clock is added when progress is above zero. Each arc is stroked with its own colour and
 * line width. The tests also check the view's defaults.
 */
#include "widgets/ICCircleProgressView.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "platform/graphics/GraphicsContext.h"

namespace {

using Op = platform::GraphicsContext::Op;
constexpr double kPi = std::numbers::pi;

// The fields follow the order of an Arc operation's values: centre x, centre y, radius, start
// angle, end angle, clockwise.
struct Arc {
    double cx, cy, radius, start, end;
    bool clockwise;
};

std::vector<Arc> arcs(const platform::GraphicsContext& context) {
    std::vector<Arc> found;
    for (const auto& op : context.operations(Op::Arc)) {
        // A non-zero sixth value counts as clockwise.
        found.push_back({op.values[0], op.values[1], op.values[2], op.values[3], op.values[4], op.values[5] != 0});
    }
    return found;
}

TEST(ICCircleProgressViewTest, DrawsTheRingAndAnArcForTheProgress) {
    const struct {
        float progress;
        int arcCount;
        double arcEnd;
    } cases[] = {{0.0f, 1, 0}, {0.25f, 2, 0}, {1.0f, 2, 3 * kPi / 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        auto ring = std::make_shared<ICCircleProgressView>(platform::Rect{0, 0, 40, 40});
        ring->setProgress(c.progress);
        platform::GraphicsContext context;
        ring->drawRect(context, ring->bounds());

        const auto drawn = arcs(context);
        ASSERT_EQ(drawn.size(), std::size_t(c.arcCount));
        // Each arc has one stroke.
        EXPECT_EQ(context.operations(Op::StrokePath).size(), std::size_t(c.arcCount));
        const Arc& full = drawn[0];
        EXPECT_DOUBLE_EQ(full.cx, 20);
        EXPECT_DOUBLE_EQ(full.cy, 20);
        EXPECT_DOUBLE_EQ(full.radius, 19);  // half the width less half the 2-point line
        EXPECT_DOUBLE_EQ(full.start, -kPi / 2);
        EXPECT_DOUBLE_EQ(full.end, 3 * kPi / 2);
        EXPECT_TRUE(full.clockwise);
        if (c.arcCount == 2) {
            EXPECT_DOUBLE_EQ(drawn[1].start, -kPi / 2);  // twelve o'clock
            EXPECT_NEAR(drawn[1].end, c.arcEnd, 1e-12);
            EXPECT_TRUE(drawn[1].clockwise);
        }
    }
}

TEST(ICCircleProgressViewTest, StrokesEachArcInItsColourAndWidth) {
    auto ring = std::make_shared<ICCircleProgressView>(platform::Rect{0, 0, 40, 60});
    ring->setProgress(0.5f);
    ring->setLineWidth(4);
    ring->setProgressColor(platform::Color::rgba(1, 0, 0, 1));
    platform::GraphicsContext context;
    ring->drawRect(context, ring->bounds());

    const std::vector<Op> expected = {Op::SetStrokeColor, Op::SetLineWidth, Op::Arc, Op::StrokePath,
                                      Op::SetStrokeColor, Op::SetLineWidth, Op::Arc, Op::StrokePath};
    std::vector<Op> kinds;
    for (const auto& op : context.operations()) kinds.push_back(op.op);
    ASSERT_EQ(kinds, expected);
    const auto& ops = context.operations();
    // The first stroke colour belongs to the background ring.
    EXPECT_EQ(ops[0].values, (std::vector<double>{0, 0, 0, 0.5}));  // black at half alpha
    EXPECT_EQ(ops[1].values, (std::vector<double>{4}));
    EXPECT_EQ(ops[4].values, (std::vector<double>{1, 0, 0, 1}));
    // A tall view: the radius follows the width and the centre the middle of the height.
    EXPECT_EQ(ops[2].values[1], 30);
    // The radius is the width of 40 halved, less half the 4-point line: 20 − 2 = 18. The centre y
    // is half of 60.
    EXPECT_EQ(ops[2].values[2], 18);
}

TEST(ICCircleProgressViewTest, StartsClearWithItsDefaults) {
    ICCircleProgressView ring(platform::Rect{0, 0, 10, 10});
    EXPECT_EQ(ring.backgroundColor(), platform::Color::clear());
    EXPECT_EQ(ring.backColor(), platform::Color::black().withAlpha(0.5));
    EXPECT_EQ(ring.progressColor(), platform::Color::white());
    EXPECT_EQ(ring.lineWidth(), 2.0);
    EXPECT_EQ(ring.progress(), 0.0f);
    EXPECT_TRUE(ring.drawsContent());
}

}  // namespace
