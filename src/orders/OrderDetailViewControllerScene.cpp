// The scene "OrderDetailViewController": under the bar a scroll view whose base view holds white
// blocks on grey: the order (number, payment time, completion time), the merchant (name with the
// call button wired to phone:, address), the income (basic income, the subsidy lines, the total),
// the remark row and the customers' lines. The base view's height, the subsidy and customer block
// heights and the customer block's top are constraints that the page sets.
#include "orders/OrderDetailViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"
#include "util/ViewGeometry.h"

using platform::Color;
using platform::Label;
using platform::Rect;
using platform::View;

namespace {

// Height reserved for the navigation bar: the scroll view starts here and is this much shorter
// than the screen.
constexpr double kBarBottom = 64;
constexpr double kGap = 10;
constexpr double kRow = 40;
constexpr double kInset = 10;
constexpr double kOrderTop = kGap;
// Each two-row block is 2 × 40 + 1 = 81 high, with 10-point gaps between blocks. The merchant
// block sits at 10 + 81 + 10 = 101 and the income block at 192. The subsidy block sits at 192 + 41
// = 233, under the one-row income block.
constexpr double kMerchantTop = kOrderTop + 2 * kRow + 1 + kGap;
constexpr double kIncomeTop = kMerchantTop + 2 * kRow + 1 + kGap;
constexpr double kRewardsTop = kIncomeTop + kRow + 1;
constexpr double kRemarkTop = kGap;  // below the total

const Color kGrey = Color::rgb255(238, 238, 238);
// kCaption matches the label helper's default colour; kFaint marks secondary text.
const Color kCaption = Color::rgb255(51, 51, 51);
const Color kFaint = Color::rgb255(153, 153, 153);

// A white block at the base view's width, placed at the origin; the default 81 fits two rows and
// their separator. Either the caller or the layout function moves it into place.
std::shared_ptr<View> block(View& base, double height = 2 * kRow + 1) {
    auto view = std::make_shared<View>(Rect{0, 0, widthS(base), height});
    view->setBackgroundColor(Color::white());
    base.addSubview(view);
    return view;
}

// Adds the label to holder before returning it, so a label whose pointer is not kept is still
// shown.
std::shared_ptr<Label> label(View& holder, Rect frame, const std::string& text, double size = 15,
                             Color color = Color::rgb255(51, 51, 51)) {
    auto l = std::make_shared<Label>(frame);
    l->setText(text);
    l->setFont(platform::Font::systemFont(size));
    l->setTextColor(color);
    holder.addSubview(l);
    return l;
}

}  // namespace

// Builds the whole scene in code and assigns every outlet that initalizeInterface fills. The four
// constraints only carry numbers, which the layout functions below read.
void OrderDetailViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    const double w = screen.width;
    auto root = std::make_shared<View>(Rect{0, 0, w, screen.height});
    root->setBackgroundColor(kGrey);

    scrollView = std::make_shared<platform::ScrollView>(Rect{0, kBarBottom, w, screen.height - kBarBottom});
    scrollView->setBackgroundColor(kGrey);
    scrollView->setAlwaysBounceVertical(true);
    root->addSubview(scrollView);
    // Starts one screen tall; its real height comes from baseViewHeight in the root's layout
    // function.
    baseView = std::make_shared<View>(Rect{0, 0, w, screen.height - kBarBottom});
    baseView->setBackgroundColor(kGrey);
    scrollView->addSubview(baseView);

    // The order: number with the payment time at its right, then the completion time.
    auto order = block(*baseView);
    setTopS(*order, kOrderTop);
    orderIDLabel = label(*order, {kInset, 0, w - 2 * kInset, kRow}, "订单编号");
    // A right-aligned, 120-point label over the right end of the number row, in 13-point faint
    // text.
    ReleaseTimeLabel = label(*order, {w - kInset - 120, 0, 120, kRow}, "", 13, kFaint);
    ReleaseTimeLabel->setTextAlignment(platform::TextAlignment::Right);
    addSeparator(*order, kRow);
    finishTimeLabel = label(*order, {kInset, kRow + 1, w - 2 * kInset, kRow}, "完成时间");

    // The merchant: picture, name and the call button; the address under them.
    auto merchant = block(*baseView);
    setTopS(*merchant, kMerchantTop);
    auto shop = std::make_shared<platform::ImageView>(Rect{kInset, 10, 20, 20});
    shop->setImage(platform::Image::named("details_img_shop"));
    shop->setContentMode(platform::ContentMode::ScaleAspectFit);
    merchant->addSubview(shop);
    // Leaves 40 points on the left for the shop picture, and 100 on the right for the 80-point
    // call button and its margin.
    merchantNameLabel = label(*merchant, {40, 0, w - 40 - 100, kRow}, "");
    auto call = platform::Button::buttonWithType(platform::ButtonType::Custom);
    call->setFrame({w - kInset - 80, 5, 80, 30});
    call->setTitle("联系商家", platform::ControlStateNormal);
    call->setTitleColor(Color::systemTint(), platform::ControlStateNormal);
    call->titleLabel()->setFont(platform::Font::systemFont(14));
    call->layer().setBorderColor(Color::systemTint());
    call->layer().setBorderWidth(1);
    call->layer().setCornerRadius(4);
    // A tap on the button calls phone on this page.
    call->addTarget(me(), &OrderDetailViewController::phone, platform::ControlEventTouchUpInside);
    merchant->addSubview(call);
    addSeparator(*merchant, kRow);
    merchantAddressLabel = label(*merchant, {40, kRow + 1, w - 40 - kInset, kRow}, "", 14, kFaint);

    // The income: basic income, the subsidy lines, the total.
    auto income = block(*baseView, kRow + 1);
    setTopS(*income, kIncomeTop);
    label(*income, {kInset, 0, 100, kRow}, "基础收入");
    baseIncomeLabel = label(*income, {w - kInset - 150, 0, 150, kRow}, "", 15, Color::red());
    baseIncomeLabel->setTextAlignment(platform::TextAlignment::Right);
    addSeparator(*income, kRow);
    // Starts at height 0 and clips, so subsidy lines stay hidden until rewardsViewHeight grows.
    rewardsView = block(*baseView, 0);
    rewardsView->setClipsToBounds(true);
    // Has no separator of its own; the hairline above it comes from the income block or the last
    // subsidy line.
    totalView = block(*baseView, kRow);
    label(*totalView, {kInset, 0, 100, kRow}, "总收入");
    totalLabel = label(*totalView, {w - kInset - 150, 0, 150, kRow}, "", 17, Color::red());
    totalLabel->setTextAlignment(platform::TextAlignment::Right);

    // The remark row.
    hintView = block(*baseView, kRemarkRowHeight - kGap);
    label(*hintView, {kInset, 0, 100, kRow}, "备注");
    addSeparator(*hintView, kRow);
    hintLabel = label(*hintView, {kInset, kRow + 1, w - 2 * kInset, kRow + 2}, "", 14, kCaption);
    // Wraps to at most two lines within its 42-point height.
    hintLabel->setNumberOfLines(2);

    customDetailView = block(*baseView, 0);
    customDetailView->setClipsToBounds(true);

    // Named constraints with starting values. customViewTop starts at 103, the value for a shown
    // remark, and showRemark adjusts it.
    rewardsViewHeight = platform::LayoutConstraint::make("rewardsViewHeight", 0, baseView);
    customDetailViewHeight = platform::LayoutConstraint::make("customDetailViewHeight", 0, baseView);
    customViewTop = platform::LayoutConstraint::make("customViewTop", kCustomViewTopWithRemark, baseView);
    baseViewHeight = platform::LayoutConstraint::make("baseViewHeight", screen.height - kBarBottom, root);

    // The layout closures are held by views this page owns, so they capture a weak pointer and do
    // nothing once the page is gone.
    std::weak_ptr<OrderDetailViewController> weak = me();
    baseView->setLayoutFunction([weak](View& base) {
        auto page = weak.lock();
        if (!page) return;
        const double width = widthS(base);
        // Blocks are stacked top-down from the constraint constants on each pass; each frame
        // starts at the previous block's bottom, so this order is required.
        page->rewardsView->setFrame({0, kRewardsTop, width, page->rewardsViewHeight->constant()});
        page->totalView->setFrame({0, bottomS(*page->rewardsView), width, kRow});
        const double totalBottom = bottomS(*page->totalView);
        // The remark block is placed even when hidden; it takes no room only because customViewTop
        // drops to 10 in that case.
        page->hintView->setFrame({0, totalBottom + kRemarkTop, width, kRemarkRowHeight - kGap});
        page->customDetailView->setFrame(
            {0, totalBottom + page->customViewTop->constant(), width, page->customDetailViewHeight->constant()});
    });
    root->setLayoutFunction([weak](View& view) {
        auto page = weak.lock();
        if (!page) return;
        // The same height becomes the scroll content height, so the scrolling range follows what
        // initalizeInterface computed.
        const double height = page->baseViewHeight->constant();
        page->baseView->setFrame({0, 0, widthS(view), height});
        page->scrollView->setContentSize({widthS(view), height});
    });
    setView(root);
}
