// The scene "inService": under the map (which the screen adds behind everything when it loads) a
// white order panel at the bottom with the shop's name and the contact buttons, the remark line,
// the shop's and the customer's addresses with the distance to the customer, the subsidies, the
// income with the help entry, and the action area where one of the grab button, the waiting view,
// the arrival button and the delivery button shows. The button that centres the map on the
// courier sits on the map's lower right corner. Every action control starts hidden: the first
// load decides what shows.
#include "orders/InServiceViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kMargin = 15;
constexpr double kRemarkHeight = 40;      // the remark line and its spacing
constexpr double kActionArea = 34;        // below the panel's rows, besides the content height
// This is the height of every action control. It is also the waiting text's height, so the text
// centres on the spinner placed at y 11, which is (42 − 20) / 2.
constexpr double kActionHeight = 42;
// These are the two constraints' starting constants. Layout takes the panel height from
// contentViewHeight: 165 + 34 = 199 without the remark and 239 with it.
constexpr double kStoryboardContentHeight = 165;
constexpr double kStoryboardRemarkTop = 41;

const Color kInk = Color::rgb255(51, 51, 51);
const Color kGrey = Color::rgb255(136, 136, 136);
const Color kBlue = Color::rgb255(0, 153, 255);
const Color kOrange = Color::rgb255(255, 140, 26);
const Color kGreen = Color::rgb255(46, 184, 92);

std::shared_ptr<platform::Label> label(double size, Color color, bool bold = false) {
    auto l = std::make_shared<platform::Label>();
    l->setFont(bold ? platform::Font::boldSystemFont(size) : platform::Font::systemFont(size));
    l->setTextColor(color);
    return l;
}

// Every action button starts hidden. The first load shows one of them, or the waiting view, in the
// shared action frame.
std::shared_ptr<platform::Button> actionButton(int tag, const std::string& title, Color colour) {
    auto b = platform::Button::buttonWithType(platform::ButtonType::Custom);
    b->setTag(tag);
    b->setTitle(title, platform::ControlStateNormal);
    b->setTitleColor(Color::white(), platform::ControlStateNormal);
    b->titleLabel()->setFont(platform::Font::boldSystemFont(17));
    b->setBackgroundColor(colour);
    b->layer().setCornerRadius(4);
    b->setClipsToBounds(true);
    b->setHidden(true);
    return b;
}

std::shared_ptr<platform::Button> outlinedButton(const std::string& title) {
    auto b = platform::Button::buttonWithType(platform::ButtonType::Custom);
    b->setTitle(title, platform::ControlStateNormal);
    b->setTitleColor(kBlue, platform::ControlStateNormal);
    b->titleLabel()->setFont(platform::Font::systemFont(13));
    b->layer().setCornerRadius(4);
    b->layer().setBorderWidth(1);
    b->layer().setBorderColor(kBlue);
    return b;
}

}  // namespace

// Order matters here. The panel is added before the centre button, so that button sits above it,
// and the map that setUpMap inserts at index 0 lies behind both.
void InServiceViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    auto root = std::make_shared<platform::View>(Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(Color::rgb255(238, 238, 238));

    auto panel = std::make_shared<platform::View>();
    panel->setBackgroundColor(Color::white());
    root->addSubview(panel);
    contentView = panel;

    shopNameLabel = label(16, kInk, true);
    panel->addSubview(shopNameLabel);

    // The two contact buttons are framed inside this container, so hiding the container hides
    // both.
    auto contacts = std::make_shared<platform::View>();
    contacts->setTag(kContactsViewTag);
    contacts->setHidden(true);
    callButton = outlinedButton("联系商家");
    callButton->addTarget(me(), &InServiceViewController::call, platform::ControlEventTouchUpInside);
    contacts->addSubview(callButton);
    phoneListButton = outlinedButton("联系顾客");
    phoneListButton->addTarget(me(), &InServiceViewController::goPhonePage, platform::ControlEventTouchUpInside);
    contacts->addSubview(phoneListButton);
    panel->addSubview(contacts);
    contactsView = contacts;

    // Whether this label is hidden decides the panel's height and pushes every row below it down
    // by 40.
    hintLabel = label(13, kOrange);
    hintLabel->setBackgroundColor(Color::rgb255(255, 246, 230));
    hintLabel->setHidden(true);
    panel->addSubview(hintLabel);

    shopAddressLabel = label(13, kGrey);
    panel->addSubview(shopAddressLabel);
    addressLabel = label(14, kInk);
    panel->addSubview(addressLabel);
    // The caption and the distance start hidden. While the distance shows, layout narrows the
    // address label by 110 to make room.
    customerDistanceCaption = label(12, kGrey);
    customerDistanceCaption->setTag(kCustomerDistanceCaptionTag);
    customerDistanceCaption->setText("距顾客");
    customerDistanceCaption->setHidden(true);
    panel->addSubview(customerDistanceCaption);
    customerDistanceLabel = label(13, kBlue);
    customerDistanceLabel->setTag(kCustomerDistanceLabelTag);
    customerDistanceLabel->setTextAlignment(platform::TextAlignment::Right);
    customerDistanceLabel->setHidden(true);
    panel->addSubview(customerDistanceLabel);
    subsidyLabel = label(13, kOrange);
    panel->addSubview(subsidyLabel);
    incomeLabel = label(14, kInk);
    panel->addSubview(incomeLabel);
    helpButton = platform::Button::buttonWithType(platform::ButtonType::Custom);
    helpButton->setTitle("奖励规则", platform::ControlStateNormal);
    helpButton->setTitleColor(kBlue, platform::ControlStateNormal);
    helpButton->titleLabel()->setFont(platform::Font::systemFont(13));
    helpButton->addTarget(me(), &InServiceViewController::goHelpPage, platform::ControlEventTouchUpInside);
    panel->addSubview(helpButton);

    grabButton = actionButton(kGrabButtonTag, "抢单", kBlue);
    grabButton->addTarget(me(), &InServiceViewController::submitOrder, platform::ControlEventTouchUpInside);
    panel->addSubview(grabButton);
    arriveButton = actionButton(kArriveButtonTag, "确认到店", kOrange);
    arriveButton->addTarget(me(), &InServiceViewController::arrive, platform::ControlEventTouchUpInside);
    panel->addSubview(arriveButton);
    deliverButton = actionButton(kDeliverButtonTag, "确认送达", kGreen);
    deliverButton->addTarget(me(), &InServiceViewController::jobDone, platform::ControlEventTouchUpInside);
    panel->addSubview(deliverButton);

    // The waiting view takes the same action frame as the buttons. Its spinner sits at x 60 and
    // its text at x 88.
    auto waiting = std::make_shared<platform::View>();
    waiting->setTag(kWaitingViewTag);
    waiting->setBackgroundColor(Color::rgb255(245, 245, 245));
    waiting->layer().setCornerRadius(4);
    waiting->setHidden(true);
    auto spinner = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorViewStyle::Gray);
    spinner->setFrame({60, 11, 20, 20});
    spinner->startAnimating();
    waiting->addSubview(spinner);
    auto waitingText = label(15, kGrey);
    waitingText->setText("已抢单，等待平台分配");
    waitingText->setFrame({88, 0, 200, kActionHeight});
    waiting->addSubview(waitingText);
    panel->addSubview(waiting);
    waitingView = waiting;

    // The centre button belongs to root, not to the panel, so layout can place it against the
    // map's bottom edge.
    auto centre = platform::Button::buttonWithType(platform::ButtonType::Custom);
    centre->setImage(platform::Image::named("task_ico_position"), platform::ControlStateNormal);
    centre->setBackgroundColor(Color::white());
    centre->layer().setCornerRadius(18);
    centre->layer().setBorderWidth(0.5);
    centre->layer().setBorderColor(Color::rgb255(204, 204, 204));
    centre->setHidden(true);
    centre->addTarget(me(), &InServiceViewController::locBtn, platform::ControlEventTouchUpInside);
    root->addSubview(centre);
    locButton = centre;

    // These constraints only carry values. The layout function reads their constants, so changing
    // one and laying out again moves the remark or resizes the panel.
    hintLabelTop = platform::LayoutConstraint::make("hintLabelTop", kStoryboardRemarkTop, root);
    contentViewHeight = platform::LayoutConstraint::make("contentViewHeight", kStoryboardContentHeight, root);
    root->addConstraint(hintLabelTop);
    root->addConstraint(contentViewHeight);

    // root keeps the closure, so the controller is captured weakly. Layout does nothing once the
    // controller is gone.
    std::weak_ptr<InServiceViewController> weak = me();
    root->setLayoutFunction([weak, panel, contacts, centre](platform::View& view) {
        auto s = weak.lock();
        if (!s) return;
        const double width = view.bounds().width();
        const double inner = width - 2 * kMargin;
        const bool remark = !s->hintLabel->isHidden();
        // For example, with the remark showing the panel is 165 + 40 + 34 = 239 points tall, and
        // it is pinned to the bottom of the view.
        const double height = s->contentViewHeight->constant() + (remark ? kRemarkHeight : 0) + kActionArea;
        panel->setFrame({0, view.bounds().height() - height, width, height});

        s->shopNameLabel->setFrame({kMargin, 10, inner - 150, 22});
        // The container is 146 points wide, which is 70 + 6 + 70, and is right-aligned with the
        // margin.
        contacts->setFrame({width - kMargin - 146, 6, 146, 28});
        s->callButton->setFrame({0, 0, 70, 28});
        s->phoneListButton->setFrame({76, 0, 70, 28});

        s->hintLabel->setFrame({kMargin, s->hintLabelTop->constant(), inner, 30});
        // Without the remark, the rows sit at y 41, 63, 85 and 107. The remark at y 41 and 30
        // points tall moves them to 81, 103, 125 and 147.
        double y = 41 + (remark ? kRemarkHeight : 0);
        s->shopAddressLabel->setFrame({kMargin, y, inner, 18});
        y += 22;
        const bool distance = !s->customerDistanceLabel->isHidden();
        s->addressLabel->setFrame({kMargin, y, distance ? inner - 110 : inner, 18});
        s->customerDistanceCaption->setFrame({width - kMargin - 106, y, 40, 18});
        s->customerDistanceLabel->setFrame({width - kMargin - 66, y, 66, 18});
        y += 22;
        s->subsidyLabel->setFrame({kMargin, y, inner, 18});
        y += 22;
        s->incomeLabel->setFrame({kMargin, y, inner - 70, 18});
        // The help button starts 4 points higher, so its 26-point height centres on the 18-point
        // income row.
        s->helpButton->setFrame({width - kMargin - 64, y - 4, 64, 26});

        // The action area starts 52 points above the panel's bottom. All four controls share this
        // frame, and only their visibility decides which one is seen.
        const Rect action{kMargin, height - kActionHeight - 10, inner, kActionHeight};
        for (const auto& control : {std::static_pointer_cast<platform::View>(s->grabButton), s->waitingView,
                                    std::static_pointer_cast<platform::View>(s->arriveButton),
                                    std::static_pointer_cast<platform::View>(s->deliverButton)})
            control->setFrame(action);

        // Until the map exists, the panel's top edge stands in for the map's bottom.
        const double mapBottom = s->mapview ? s->mapview->frame().maxY() : panel->frame().minY();
        // 46 is the 36-point button plus 10, so the button sits 10 points in from the right and 10
        // points above the map's bottom.
        centre->setFrame({width - 46, mapBottom - 46, 36, 36});
    });
    setView(root);
}
