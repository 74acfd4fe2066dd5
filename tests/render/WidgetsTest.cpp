#include <gtest/gtest.h>

#include "platform/ui/ActivityIndicatorView.h"
#include "tests/render/RenderScene.h"
#include "widgets/ICProgressLabelView.h"
#include "widgets/QueryBtn.h"

using namespace platform;
using render_test::RenderScene;

namespace {

// The six banners as a courier meets them: the two hall links, the points line, the deposit on the
// vault's blue header and on the records, and the complaint help line.
TEST(WidgetScreenshot, QueryBannersInEachStyle) {
    RenderScene scene("提示条");
    View& v = scene.view();
    v.setBackgroundColor(Color::rgb255(238, 238, 238));
    double y = 74;
    for (unsigned style = QueryBtnStyleFarNotice; style <= QueryBtnStyleComplaintHelp; ++style) {
        auto strip = std::make_shared<View>(Rect{0, y, 320, 40});
        strip->setBackgroundColor(style == QueryBtnStyleDeposit ? Color::rgb255(29, 114, 254) : Color::white());
        auto banner = QueryBtn::viewFromNIBWithStyle(style);
        banner->setFrame(strip->bounds());
        if (style == QueryBtnStylePoints) banner->setIntegral("1280");
        if (style == QueryBtnStyleDeposit) banner->setIntegral("300.00(元)");
        strip->addSubview(banner);
        v.addSubview(strip);
        y += 56;
    }
    EXPECT_TRUE(scene.matchesReference("query_banners"));
}

// The status box with its spinner, and with each of its icons.
TEST(WidgetScreenshot, ProgressLabelBoxes) {
    RenderScene scene("上传");
    View& v = scene.view();
    const struct {
        int style;  // -1: the spinner
        const char* text;
    } boxes[] = {{-1, "正在上传"}, {0, "上传成功"}, {1, "上传失败，请重试"}};
    double y = 64;
    for (const auto& b : boxes) {
        auto area = std::make_shared<View>(Rect{0, y, 320, 168});
        auto box = ICProgressLabelView::initWithView(*area);
        if (b.style < 0) box->showWithIndicator(true, b.text);
        else box->showWithStyle(b.style, b.text);
        area->addSubview(box);
        v.addSubview(area);
        y += 168;
    }
    EXPECT_TRUE(scene.matchesReference("progress_label_boxes"));
}

}  // namespace
