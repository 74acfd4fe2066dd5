// The scene "TreasuryAccount": on blue, the title bar's holder, the order total and the income
// under their captions, and the deposit banner's holder; under them the hairline where the day
// list starts, and the label that stands in for an empty list.
#include "platform/foundation/Device.h"
#include "wallet/TreasuryAccountVC.h"

using platform::Color;
using platform::Label;
using platform::Rect;

namespace {

const Color kBlue = Color::rgb255(29, 114, 254);

// White, centred labels for the totals and their captions on the blue summary.
std::shared_ptr<Label> whiteLabel(const Rect& frame, const platform::Font& font, const char* text = "") {
    auto l = std::make_shared<Label>(frame);
    l->setFont(font);
    l->setTextColor(Color::white());
    l->setTextAlignment(platform::TextAlignment::Center);
    l->setText(text);
    return l;
}

}  // namespace

void TreasuryAccountVC::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    // The order total takes the left half and the income the right half: on a 375-point screen
    // each is 187.5 wide.
    const double half = screen.width / 2;
    auto root = std::make_shared<platform::View>(Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(Color::rgb255(238, 238, 238));
    // The blue area's 214 points hold the title bar's holder (0–64), the totals and captions
    // (84–144) and the banner's holder (164–214).
    auto summary = std::make_shared<platform::View>(Rect{0, 0, screen.width, 214});
    summary->setBackgroundColor(kBlue);
    root->addSubview(summary);
    navBarSuperView = std::make_shared<platform::View>(Rect{0, 0, screen.width, 64});
    root->addSubview(navBarSuperView);

    orderCountLabel = whiteLabel({0, 84, half, 36}, platform::Font::boldSystemFont(26));
    incomeLabel = whiteLabel({half, 84, half, 36}, platform::Font::boldSystemFont(26));
    auto ordersCaption = whiteLabel({0, 124, half, 20}, platform::Font::systemFont(13), "订单总数");
    auto incomeCaption = whiteLabel({half, 124, half, 20}, platform::Font::systemFont(13), "总收入");
    for (const auto& part : {orderCountLabel, incomeLabel, ordersCaption, incomeCaption}) root->addSubview(part);

    qBtnSuperView = std::make_shared<platform::View>(Rect{0, 164, screen.width, 50});
    qBtnSuperView->setBackgroundColor(Color::rgb255(20, 95, 220));
    root->addSubview(qBtnSuperView);
    separateLine = std::make_shared<platform::ImageView>(platform::Image::named("task_img_line"));
    // The hairline sits at the bottom of the blue area; setUpList starts the table at its bottom
    // edge, 215.
    separateLine->setFrame({0, 214, screen.width, 1});
    root->addSubview(separateLine);

    // Centred in the area under the hairline: on a 667-point screen the middle is 215 + 226 = 441,
    // so the 30-point label runs from 426 to 456.
    NoIncomeLabel = std::make_shared<Label>(Rect{0, 215 + (screen.height - 215) / 2 - 15, screen.width, 30});
    NoIncomeLabel->setText("暂无收入记录");
    NoIncomeLabel->setTextAlignment(platform::TextAlignment::Center);
    NoIncomeLabel->setTextColor(Color::lightGray());
    root->addSubview(NoIncomeLabel);
    // The outlets are set here, before viewDidLoad uses them in setUpBars and setUpList.
    setView(root);
}
