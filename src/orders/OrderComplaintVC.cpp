// The complaint screen: its set-up, the tick rows, the help panel, the form's move for the
// keyboard and the bar buttons. The scene is OrderComplaintVCScene.cpp.
#include "orders/OrderComplaintVC.h"

#include "orders/ComplaintPopUpView.h"
#include "orders/FeedbackOptionCell.h"
#include "orders/LinkRules.h"
#include "orders/ReturnBar.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "util/ViewGeometry.h"
#include "widgets/QueryBtn.h"

void OrderComplaintVC::viewDidLoad() {
    ViewController::viewDidLoad();
    textView->setPlaceholder(kPlaceholder);
    // The screen is the field's delegate so that starting and ending an edit move the form.
    textView->setWkdelegate(std::static_pointer_cast<WKTextViewDelegate>(me()));

    // The help button is sized to fill the banner's holder that the scene made.
    qbtn = QueryBtn::viewFromNIBWithStyle(QueryBtnStyleComplaintHelp);
    qbtn->setFrame(QbtnSuperView->bounds());
    QbtnSuperView->addSubview(qbtn);

    // The nib must exist before the table registers it, so dequeueing by index path can build
    // FeedbackOptionCell rows.
    if (!platform::Nib::exists(FeedbackOptionCell::kNibName)) FeedbackOptionCell::registerNib();
    tableView->registerNib(FeedbackOptionCell::kNibName, FeedbackOptionCell::kNibName);
    tableView->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(me()));
    tableView->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(me()));
    tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);

    setUpReturnBar(*this, "订单异常", &OrderComplaintVC::leftDrawerButtonPress);
    navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withTitle("联系客服", platform::BarButtonItemStyle::Plain, me(),
                                           &OrderComplaintVC::rightDrawerButton),
        false);

    // Four options fill the four rows that the scene sized the table for, and the table does not
    // scroll.
    datasource = {"商家出餐速度太慢", "商家发单和实际配送地点情况不符", "无法联系到商家", "无法联系到客户"};

    const double screenWidth = platform::Device::current()->screenSize().width;
    popView = ComplaintPopUpView::viewFromNIB();
    // The panel starts a full height above the form's top. There, bgView's clipping keeps it out
    // of sight.
    setOriginS(*popView, {0, -heightS(*popView)});
    setWidthS(*popView, screenWidth);
    bgView->addSubview(popView);

    // The shade covers the form from the banner's bottom down. It starts hidden and at alpha 0,
    // and a tap on it goes to tapClick.
    shadeView = std::make_shared<platform::View>(platform::Rect{0, kBannerHeight, screenWidth, heightS(*bgView)});
    shadeView->setBackgroundColor(platform::Color::black());
    shadeView->setHidden(true);
    shadeView->setAlpha(0);
    bgView->addSubview(shadeView);
    shadeView->setUserInteractionEnabled(true);
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->addTarget(me(), &OrderComplaintVC::tapClick);
    shadeView->addGestureRecognizer(tap);

    // The panel is raised above the shade, and the banner's holder above both. This way the panel
    // slides out from under the banner and darkens only what lies below it.
    bgView->bringSubviewToFront(popView);
    bgView->bringSubviewToFront(QbtnSuperView);

    std::weak_ptr<OrderComplaintVC> weak = me();
    // The button holds the screen weakly, so the screen and its button do not keep each other
    // alive.
    qbtn->setClick([weak] {
        if (auto screen = weak.lock()) screen->togglePopUp();
    });
}

// ---- the tick rows ------------------------------------------------------------------------------

long OrderComplaintVC::tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>&, long) {
    return static_cast<long>(datasource.size());
}

std::optional<double> OrderComplaintVC::tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>&,
                                                                        const platform::IndexPath&) {
    return kOptionHeight;
}

std::shared_ptr<platform::TableViewCell> OrderComplaintVC::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<FeedbackOptionCell>(
        table->dequeueReusableCellWithIdentifier(FeedbackOptionCell::kNibName, indexPath));
    cell->setTitle(datasource.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

void OrderComplaintVC::tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                        const platform::IndexPath& indexPath) {
    // The row does not stay selected. The tick is kept on the cell itself, and the screen records
    // no choice.
    table->deselectRowAtIndexPath(indexPath, false);
    if (auto cell = std::dynamic_pointer_cast<FeedbackOptionCell>(table->cellForRowAtIndexPath(indexPath)))
        cell->setWkSelected(!cell->wkSelected());
}

// ---- the help panel -------------------------------------------------------------------------------

void OrderComplaintVC::togglePopUp() {
    // A tap during a fold is ignored until the fold's completion clears the flag.
    if (popMoving_) return;
    popMoving_ = true;
    const bool opening = qbtn->isClose();
    // Opening moves the panel's top to 40, just under the banner. Closing moves it back to minus
    // its own height.
    const double top = opening ? kBannerHeight : -heightS(*popView);
    const double alpha = opening ? kShadeAlpha : 0;
    auto pop = popView;
    auto shade = shadeView;
    platform::View::animate(
        kPopDuration,
        [pop, shade, top, alpha, opening] {
            setTopS(*pop, top);
            // The shade is shown before it fades in. When closing, it is hidden only after the
            // fade-out ends.
            if (opening) shade->setHidden(false);
            shade->setAlpha(alpha);
        },
        [weak = std::weak_ptr<OrderComplaintVC>(me()), opening](bool) {
            auto screen = weak.lock();
            if (!screen) return;
            screen->popMoving_ = false;
            // The banner's state is flipped only once the move has finished, so it matches where
            // the panel now is.
            screen->qbtn->setIsClose(!screen->qbtn->isClose());
            if (!opening) screen->shadeView->setHidden(true);
        });
}

void OrderComplaintVC::tapClick(const std::shared_ptr<platform::GestureRecognizer>&) {
    // Forwards to the banner's click handler, which viewDidLoad set to togglePopUp, so a shade tap
    // closes the open panel.
    if (qbtn->click()) qbtn->click()();
}

// ---- the form and the keyboard --------------------------------------------------------------------

void OrderComplaintVC::moveForm(double top) {
    // The root's layout function reads this constant into bgView's top. Laying out inside the
    // animation moves the form. For example, editing takes the top from 64 to -80, a move of 144
    // points.
    bgViewTop->setConstant(top);
    auto root = view();
    platform::View::animate(kFormMoveDuration, [root] { root->layoutIfNeeded(); });
}

void OrderComplaintVC::WKTextViewDidBeginEditing(const std::shared_ptr<WKTextView>&) { moveForm(kFormTopEditing); }

void OrderComplaintVC::WKTextViewDidEndEditing(const std::shared_ptr<WKTextView>&) { moveForm(kFormTop); }

// Ends editing anywhere in the view. The text field's end-of-editing callback then moves the form
// back to 64.
void OrderComplaintVC::touchesBegan(const platform::Touches&, const platform::Event&) { view()->endEditing(true); }

void OrderComplaintVC::hideKeyboard() { textView->resignFirstResponder(); }

// ---- bar and bottom buttons -----------------------------------------------------------------------

void OrderComplaintVC::rightDrawerButton() {
    // Dials the service number from the current settings. When no tel URL can be made from it,
    // nothing happens.
    if (auto url = LinkRules::telURL(platform::Settings::current()->servicePhone))
        platform::Application::sharedApplication()->openURL(*url);
}

void OrderComplaintVC::submit() {
    // Closing only pops the screen, and the ticks and text are not kept.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void OrderComplaintVC::leftDrawerButtonPress() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
