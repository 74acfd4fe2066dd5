/*
 * Tests the free functions that read and change a view's frame: getters for each edge, corner and
 * size, setters that move one edge or change one dimension, and fitInSize, which shrinks a frame
 * into a bound while keeping its aspect ratio and origin. All setter cases start from the same
 * 50,20,100x44 frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/View.h"
#include "tests/support/TestProcess.h"
#include "util/ViewGeometry.h"

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::View;

TEST(ViewGeometry, ReadsThePartsOfTheFrame) {
    testing_support::TestProcess app;
    View view(Rect(50, 20, 100, 44));
    EXPECT_EQ(originS(view), (Point{50, 20}));
    EXPECT_EQ(sizeS(view), (Size{100, 44}));
    EXPECT_EQ(leftS(view), 50);
    EXPECT_EQ(topS(view), 20);
    EXPECT_EQ(widthS(view), 100);
    EXPECT_EQ(heightS(view), 44);
    // right is left plus width, 50 + 100 = 150, and bottom is top plus height, 20 + 44 = 64.
    EXPECT_EQ(rightS(view), 150);
    EXPECT_EQ(bottomS(view), 64);
    EXPECT_EQ(topRightS(view), (Point{150, 20}));
    EXPECT_EQ(bottomLeftS(view), (Point{50, 64}));
    EXPECT_EQ(bottomRightS(view), (Point{150, 64}));
}

TEST(ViewGeometry, EachSetterChangesOnlyItsPart) {
    testing_support::TestProcess app;
    struct Case {
        const char* name;
        void (*change)(View&);
        Rect expected;
    };
    // Edge setters move the frame and keep its size: setRightS(320) gives x = 320 - 100 = 220 and
    // setBottomS(568) gives y = 568 - 44 = 524; scaleBy changes only the size.
    const Case cases[] = {
        {"setOriginS", [](View& v) { setOriginS(v, {5, 6}); }, Rect(5, 6, 100, 44)},
        {"setSizeS", [](View& v) { setSizeS(v, {7, 8}); }, Rect(50, 20, 7, 8)},
        {"setLeftS", [](View& v) { setLeftS(v, 9); }, Rect(9, 20, 100, 44)},
        {"setTopS", [](View& v) { setTopS(v, 64); }, Rect(50, 64, 100, 44)},
        {"setWidthS", [](View& v) { setWidthS(v, 320); }, Rect(50, 20, 320, 44)},
        {"setHeightS", [](View& v) { setHeightS(v, 0); }, Rect(50, 20, 100, 0)},
        {"setRightS", [](View& v) { setRightS(v, 320); }, Rect(220, 20, 100, 44)},
        {"setBottomS", [](View& v) { setBottomS(v, 568); }, Rect(50, 524, 100, 44)},
        {"moveBy", [](View& v) { moveBy(v, {-10, 5}); }, Rect(40, 25, 100, 44)},
        {"scaleBy", [](View& v) { scaleBy(v, 2); }, Rect(50, 20, 200, 88)},
    };
    for (const auto& c : cases) {
        View view(Rect(50, 20, 100, 44));
        c.change(view);
        EXPECT_EQ(view.frame(), c.expected) << c.name;
    }
}

TEST(ViewGeometry, FitInSizeShrinksKeepingAspectAndNeverGrows) {
    testing_support::TestProcess app;
    struct Case {
        Size from;
        Size into;
        Size expected;
    };
    // The scale is the smaller of the two bound ratios, never above 1: 200x100 into 100x100 gives
    // 0.5 and so 100x50, 400x400 into 100x200 gives 0.25 and so 100x100, and 50x50 stays as it is;
    // a zero side leaves only the other ratio.
    const Case cases[] = {
        {{200, 100}, {100, 100}, {100, 50}},
        {{50, 200}, {100, 100}, {25, 100}},
        {{50, 50}, {100, 100}, {50, 50}},
        {{300, 0}, {100, 100}, {100, 0}},   // height 0: scaled by width only
        {{0, 300}, {100, 100}, {0, 100}},
        {{400, 400}, {100, 200}, {100, 100}},
        {{100, 100}, {100, 100}, {100, 100}},
    };
    for (const auto& c : cases) {
        // The origin 12,34 is kept in every case; only the size changes.
        View view(Rect({12, 34}, c.from));
        fitInSize(view, c.into);
        EXPECT_EQ(view.frame(), Rect({12, 34}, c.expected)) << c.from.width << "x" << c.from.height;
    }
}
