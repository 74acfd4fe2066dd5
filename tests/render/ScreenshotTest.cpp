/*
 * Screenshot tests of single platform widgets: labels, buttons in each state, switches and
 * sliders, text fields, an alert, a toast, an order table and an action sheet. Each test builds
 * its views on a RenderScene screen and compares the result with one named reference picture.
 * Where an animation or fade is involved, it first moves the test process's clock by that
 * duration. A few tests also check values directly: the frame size, each button's current title,
 * and how many cells and views the table draws.
 */
#include <gtest/gtest.h>

#include "platform/kit/ProgressHUD.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "tests/render/OrderRows.h"
#include "tests/render/RenderScene.h"

using namespace platform;
using render_test::RenderScene;

namespace {

// Left alignment and one line are the defaults. The label is added to its parent before it is
// returned, so callers can keep styling it.
std::shared_ptr<Label> addLabel(View& parent, Rect frame, const std::string& text, Font font,
                                TextAlignment alignment = TextAlignment::Left, int lines = 1) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setNumberOfLines(lines);
    parent.addSubview(label);
    return label;
}

TEST(Screenshot, LabelsWithChineseText) {
    RenderScene scene("任务大厅");
    View& v = scene.view();
    v.setBackgroundColor(Color::rgb255(238, 238, 238));
    auto card = std::make_shared<View>(Rect{10, 74, 300, 120});
    card->setBackgroundColor(Color::white());
    card->layer().setCornerRadius(4);
    v.addSubview(card);
    addLabel(*card, {10, 8, 200, 21}, "成都市锦江区春熙路88号", Font::boldSystemFont(17));
    auto distance = addLabel(*card, {210, 8, 80, 21}, "", Font::systemFont(13), TextAlignment::Right);
    AttributedString far("距你1.25公里");
    TextAttributes orange;
    orange.foregroundColor = Color::rgb255(255, 128, 0);
    orange.font = Font::boldSystemFont(15);
    // Read as start 2 and length 4, the range covers "1.25": orange, bold and 15 points inside a
    // 13-point label.
    far.addAttributes(orange, {2, 4});
    distance->setAttributedText(far);
    auto note = addLabel(*card, {10, 36, 280, 40}, "备注：请在十二点前送达，到楼下请打电话，谢谢配合。餐品易洒请小心携带。",
                         Font::systemFont(14), TextAlignment::Left, 2);
    note->setTextColor(Color::rgb255(102, 102, 102));
    addLabel(*card, {10, 84, 280, 28}, "¥12.50 配送费", Font::systemFont(22), TextAlignment::Center)
        ->setTextColor(Color::rgb255(255, 80, 0));
    // This single-line label's text is longer than its 300-point width.
    addLabel(v, {10, 210, 300, 20}, "单行文字太长的时候会在末尾显示省略号而不是换行到第二行", Font::systemFont(15));
    addLabel(v, {10, 240, 300, 20}, "居中对齐 Center", Font::italicSystemFont(15), TextAlignment::Center);
    addLabel(v, {10, 270, 300, 20}, "右对齐 0123456789", Font::systemFont(15), TextAlignment::Right);
    auto shrink = addLabel(v, {10, 300, 150, 20}, "自动缩小字号以适应宽度", Font::systemFont(15));
    // At 150 points wide, this text only fits by shrinking its font.
    shrink->setAdjustsFontSizeToFitWidth(true);
    auto disabled = addLabel(v, {10, 330, 300, 20}, "不可用的标签", Font::systemFont(15));
    disabled->setEnabled(false);

    auto frame = scene.shot();
    // The 320×568-point screen is drawn at 2x, which gives 640×1136.
    EXPECT_EQ(frame->width(), 640);
    EXPECT_EQ(frame->height(), 1136);
    EXPECT_TRUE(scene.matchesReference("labels"));
}

TEST(Screenshot, ButtonsInTheirStates) {
    RenderScene scene("按钮");
    View& v = scene.view();
    struct Case {
        unsigned state;
        const char* title;
    };
    // No highlighted title is set, so the highlighted case expects the normal title. The selected
    // case expects the title set for the selected state.
    const Case cases[] = {{ControlStateNormal, "接单"}, {ControlStateHighlighted, "接单"},
                          {ControlStateDisabled, "等待分配"}, {ControlStateSelected, "派单成功，请联系商家取餐"}};
    double y = 80;
    for (const auto& c : cases) {
        auto b = std::make_shared<Button>(Rect{20, y, 280, 40});
        b->setTitle("接单", ControlStateNormal);
        b->setTitle("派单成功，请联系商家取餐", ControlStateSelected);
        b->setTitle("等待分配", ControlStateDisabled);
        b->setBackgroundImage(Image::named("login_btn_login_blue"), ControlStateNormal);
        b->setBackgroundImage(Image::named("task_btn_grey.png"), ControlStateDisabled);
        b->layer().setCornerRadius(4);
        b->setClipsToBounds(true);
        // All three flags are set on every button, so each case differs from the others in exactly
        // one state.
        b->setHighlighted(c.state == ControlStateHighlighted);
        b->setEnabled(c.state != ControlStateDisabled);
        b->setSelected(c.state == ControlStateSelected);
        v.addSubview(b);
        EXPECT_EQ(b->currentTitle(), c.title);
        y += 50;
    }
    auto system = Button::buttonWithType(ButtonType::System);
    system->setFrame({20, y, 135, 40});
    system->setTitle("联系客服", ControlStateNormal);
    v.addSubview(system);
    auto pressed = Button::buttonWithType(ButtonType::System);
    pressed->setFrame({165, y, 135, 40});
    pressed->setTitle("联系客服", ControlStateNormal);
    pressed->setHighlighted(true);
    v.addSubview(pressed);
    auto refresh = std::make_shared<Button>(Rect{20, y + 50, 54, 54});
    refresh->setImage(Image::named("task_btn_renovate.png"), ControlStateNormal);
    v.addSubview(refresh);
    // A picture the app names but that does not exist shows as a labelled box.
    auto missing = std::make_shared<ImageView>(Rect{90, y + 50, 60, 54});
    missing->setImage(Image::named("no_such_picture"));
    v.addSubview(missing);
    auto bordered = std::make_shared<Button>(Rect{160, y + 57, 140, 40});
    bordered->setTitle("上报异常", ControlStateNormal);
    bordered->setTitleColor(Color::rgb255(51, 51, 51), ControlStateNormal);
    bordered->layer().setBorderWidth(1);
    bordered->layer().setBorderColor(Color::rgb255(255, 128, 0));
    // A radius of 20, half the 40-point height, rounds the ends fully.
    bordered->layer().setCornerRadius(20);
    v.addSubview(bordered);

    EXPECT_TRUE(scene.matchesReference("buttons"));
}

TEST(Screenshot, SwitchesAndSliders) {
    RenderScene scene("设置");
    View& v = scene.view();
    v.setBackgroundColor(Color::rgb255(239, 239, 244));
    auto addSwitch = [&](double x, double y, bool on) {
        auto s = std::make_shared<Switch>(Rect{x, y, 0, 0});
        s->setOn(on);
        v.addSubview(s);
        return s;
    };
    addSwitch(20, 90, false);
    addSwitch(90, 90, true);
    addSwitch(160, 90, true)->setOnTintColor(Color::rgb255(255, 128, 0));
    addSwitch(230, 90, true)->setEnabled(false);
    // Half way across: the knob in the middle of a track half turned green.
    addSwitch(20, 140, false)->setOn(true, true);
    // Only the last switch animates. Moving half its toggle time puts it midway, and the sliders
    // added after it are drawn without animation.
    scene.process().advance(Switch::kToggleDuration / 2);
    auto addSlider = [&](double y, float value) {
        auto s = std::make_shared<Slider>(Rect{20, y, 280, 34});
        s->setValue(value);
        v.addSubview(s);
        return s;
    };
    addSlider(190, 0);
    addSlider(230, 0.5f);
    addSlider(270, 1);
    auto custom = addSlider(310, 0.3f);
    custom->setMinimumTrackTintColor(Color::rgb255(255, 128, 0));
    custom->setMaximumTrackTintColor(Color::rgb255(51, 51, 51));
    addSlider(350, 0.7f)->setEnabled(false);
    addSlider(390, 0.6f)->setThumbImage(Image::named("task_btn_renovate.png"), ControlStateNormal);

    EXPECT_TRUE(scene.matchesReference("controls"));
}

TEST(Screenshot, TextFieldsWithPlaceholderAndCaret) {
    RenderScene scene("服务者登录");
    View& v = scene.view();
    auto phone = std::make_shared<TextField>(Rect{20, 90, 280, 36});
    phone->setBorderStyle(TextBorderStyle::RoundedRect);
    phone->setPlaceholder("请输入手机号");
    v.addSubview(phone);
    auto password = std::make_shared<TextField>(Rect{20, 140, 280, 36});
    password->setBorderStyle(TextBorderStyle::RoundedRect);
    password->setSecureTextEntry(true);
    password->setText("demo1234");
    v.addSubview(password);
    auto name = std::make_shared<TextField>(Rect{20, 190, 280, 36});
    name->setBorderStyle(TextBorderStyle::Line);
    name->setClearButtonMode(TextFieldViewMode::WhileEditing);
    v.addSubview(name);
    // Pending work runs before the name field takes focus.
    scene.process().loop().runPending();
    ASSERT_TRUE(name->becomeFirstResponder());
    // Typing while the field is first responder shows the caret and, because the mode is
    // WhileEditing, the clear button.
    name->insertText("张三 Zhang");

    EXPECT_TRUE(scene.matchesReference("text_fields"));
}

TEST(Screenshot, AlertOverADimmedScreen) {
    RenderScene scene("任务大厅");
    addLabel(scene.view(), {20, 100, 280, 20}, "后面的内容变暗", Font::systemFont(15));
    // The empty weak pointer leaves the alert without a delegate. "取消" is the cancel button and
    // "确定" the only other button.
    auto alert = std::make_shared<AlertView>("提示", "确定要抢这个订单吗？抢单后请尽快到商家取餐。", std::weak_ptr<AlertViewDelegate>{},
                                             "取消", std::vector<std::string>{"确定"});
    alert->show();
    // The clock moves by the presentation time, so the alert and the dimming are complete in the
    // shot.
    scene.process().advance(QueuedAlert::kPresentDuration);
    EXPECT_TRUE(scene.matchesReference("alert"));
}

TEST(Screenshot, ToastWithIconAfterItsFade) {
    RenderScene scene("任务大厅");
    // The HUD is shown with true, so the clock moves by its fade time before the shot.
    auto hud = ProgressHUD::showHUDAddedTo(scene.viewPtr(), true);
    hud->setLabelText("抢单成功");
    hud->setMode(ProgressHUD::Mode::CustomView);
    hud->setCustomView(std::make_shared<ImageView>(Image::named("ProgressHUD.bundle/success.png")));
    scene.process().advance(ProgressHUD::kFadeDuration);
    EXPECT_TRUE(scene.matchesReference("toast"));
}

}  // namespace

namespace {

TEST(Screenshot, TableDrawsOnlyTheRowsInView) {
    RenderScene scene("任务大厅");
    auto rows = std::make_shared<render_test::OrderRows>(100);
    auto table = render_test::OrderRows::makeTable(rows, {0, 64, 320, 504});
    scene.view().addSubview(table);
    // An offset of 1130 is 30 points into row 10, since rows are 110 tall. The 504-point view then
    // reaches 1634, which with no content inset shows rows 10 to 14: five rows.
    table->setContentOffset({0, 10 * render_test::OrderRows::kRowHeight + 30});
    EXPECT_TRUE(scene.matchesReference("table"));
    // With five rows in view, six cells leave room for one cell beyond those seen.
    EXPECT_LE(table->visibleCells().size(), 6u);
    // The bars, the table, and a handful of rows with their parts: nowhere near 100 rows' worth.
    EXPECT_LT(scene.stats().viewsDrawn, 80);
}

TEST(Screenshot, ActionSheetAndBusyOverlay) {
    RenderScene scene("个人资料");
    // Shown with false, so the busy overlay is up at once. Only the sheet's presentation needs the
    // clock moved.
    auto busy = ProgressHUD::showHUDAddedTo(scene.viewPtr(), false);
    busy->setLabelText("正在查询订单资料");
    busy->setDimBackground(true);
    // The sheet has a cancel button, one destructive button and two other choices, and no
    // delegate.
    auto sheet = std::make_shared<ActionSheet>("选择头像", std::weak_ptr<ActionSheetDelegate>{}, "取消", "删除照片",
                                               std::vector<std::string>{"拍照", "从手机相册选择"});
    sheet->showInView(scene.viewPtr());
    scene.process().advance(QueuedAlert::kPresentDuration);
    EXPECT_TRUE(scene.matchesReference("action_sheet"));
}

}  // namespace
