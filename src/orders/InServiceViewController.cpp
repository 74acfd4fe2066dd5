// The in-service screen's order half: loads and the state they lay out, the grab, the arrival and
// delivery confirmations sent after a fresh position fix, the add-on order, and the entries to the
// phone list, the complaint screen, the help page and the detail page.
#include "orders/InServiceViewController.h"

#include <utility>

#include "api/AppManager.h"
#include "api/ReturnValueCode.h"
#include "info/HelpDetailViewController.h"
#include "map/MapAddressView.h"
#include "orders/LinkRules.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "session/UserInformationManager.h"
#include "widgets/MessageHUD.h"

using platform::Json;

namespace {

// Reply codes that the matching OK handler treats as success; any other code goes to showRefusal.
constexpr std::int64_t kGrabbed = 30007;
constexpr std::int64_t kArrived = 30021;
constexpr std::int64_t kDelivered = 30013;
constexpr std::int64_t kAddOnAnswered = 30027;

// The content height used when the remark is empty and the hint label is hidden; kRemarkTop is the
// hint's top offset when it shows.
constexpr double kContentHeightWithoutRemark = 165;
constexpr double kRemarkTop = 41;
constexpr const char* kLoadFailure = "查询订单资料失败";

std::int64_t codeOf(const Json* reply) { return platform::integerValue(platform::lookup(reply, "code")); }

// Whether the request layer has already told the courier that this reply is a failure: it does
// for every hinted request that failed on the way or whose code is not marked as needing no toast.
bool requestLayerToasted(const Json* reply) {
    // A reply that never arrived counts as already told, so getOrderStatusOK adds no second
    // failure message.
    if (!reply) return true;
    auto message = ReturnValueCode::hintStringForCode(platform::lookup(reply, "code"));
    // Only a code whose hint ends in "!" counts as not toasted by the request layer, and only then
    // is our own failure message needed.
    return !(message && platform::hasSuffix(*message, "!"));
}

// The reply's "msg": the server's own words for the courier, or nothing.
std::string serverWords(const Json* reply) { return platform::stringValue(platform::lookup(reply, "msg")); }

std::shared_ptr<AppManager> api() { return AppManager::sharedManager(); }

}  // namespace

std::string InServiceViewController::fieldText(const Json* value) {
    if (platform::isText(value) || platform::isNumber(value)) return platform::description(value);
    return {};
}

std::string InServiceViewController::fieldText(const Json& record, std::string_view key) {
    return fieldText(platform::lookup(record, key));
}

InServiceViewController::InServiceViewController() {
    // The hall hands over the order of a tapped row under the first key; its segue "hallToStart"
    // under the second.
    for (const char* key : {"order_id", "issueId"})
        registerKey(
            key, [this](const Json& id) { setOrder_id(fieldText(&id)); }, [this] { return Json(order_id_); });
}

// ---- the screen ------------------------------------------------------------------------------

void InServiceViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    navigationItem().setHidesBackButton(true);
    // Start cleared: no jump to the detail page is pending, and the shop marker has not been
    // placed.
    ifGodetail = false;
    ifAddPoint = false;
    setTitle(kTitle);
    // A custom return item replaces the hidden back button and pops the screen through
    // leftDrawerButtonPress.
    navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Image::named("map_ico_return"), platform::BarButtonItemStyle::Plain, me(),
        &InServiceViewController::leftDrawerButtonPress));
    // The screen owns its location service and is its delegate, so every fix lands in
    // didUpdateUserLocation.
    locService = std::make_shared<platform::UserLocationService>();
    locService->delegate = std::static_pointer_cast<platform::UserLocationServiceDelegate>(me());
    setUpMap();
}

void InServiceViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Reset on each appearance so addPointAnnotation places the shop marker again for this
    // appearance, before the reload lays the screen out.
    ifAddPoint = false;
    mapWillAppear();
    refreshData();
}

void InServiceViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // The map is told only if setUpMap made one.
    if (mapview) mapview->viewWillDisappear();
}

// No completion: a plain reload takes no part in the push coalescing.
void InServiceViewController::refreshData() { requestOrder(nullptr); }

void InServiceViewController::refreshDataForPush() {
    // A stream of pushes for this order would otherwise send a request and lay the screen out
    // once each; what they ask for is the order as it stands after the last of them.
    if (pushedLoadOut_) {
        // Only remembers that one more is wanted, so any number of pushes arriving while a request
        // is out collapse into one follow-up.
        pushedLoadAgain_ = true;
        return;
    }
    pushedLoadOut_ = true;
    // The completion clears the in-flight flag before it starts the follow-up, so that follow-up
    // is not swallowed. For example, three pushes during one request give exactly two requests.
    const bool sent = requestOrder([](InServiceViewController& screen) {
        screen.pushedLoadOut_ = false;
        if (std::exchange(screen.pushedLoadAgain_, false)) screen.refreshDataForPush();
    });
    // Nothing went out, so no reply will clear the flags; without this reset every later push
    // would only set pushedLoadAgain_.
    if (!sent) pushedLoadOut_ = pushedLoadAgain_ = false;
}

bool InServiceViewController::requestOrder(std::function<void(InServiceViewController&)> loaded) {
    auto client = api();
    // Without a client nothing is sent, and the caller is told so.
    if (!client) return false;
    // The callback holds the screen weakly; if the screen is gone by then, the reply is dropped
    // and `loaded` never runs.
    std::weak_ptr<InServiceViewController> weak = me();
    return client->getOrderStatus(order_id_,
                                  [weak, loaded = std::move(loaded)](const platform::HttpError*, const Json* reply) {
                                      auto screen = weak.lock();
                                      if (!screen) return;
                                      screen->getOrderStatusOK(reply);
                                      if (loaded) loaded(*screen);
                                  });
}

// Only a non-empty object counts; shopDict starts as an empty object, so this is false until a
// reply has been laid out.
bool InServiceViewController::hasOrder() const { return shopDict.is_object() && !shopDict.empty(); }

bool InServiceViewController::isOnTop() const {
    auto nav = navigationController();
    // Compares by address with the top of the navigation stack; false when the screen has no
    // navigation controller.
    return nav && nav->topViewController().get() == this;
}

// ---- a load -----------------------------------------------------------------------------------

void InServiceViewController::getOrderStatusOK(const Json* reply) {
    const Json* order = platform::lookup(reply, "data");
    if (!platform::isObject(order) || order->empty()) {
        // Nothing to lay out: the screen keeps what the last load showed, so a courier's own order
        // never turns into one to grab because a reply went missing. The server's own words say
        // why (the order may be gone); without them the request layer's toast, or ours, says it failed.
        if (!serverWords(reply).empty()) {
            showRefusal(reply);
        } else if (!requestLayerToasted(reply)) {
            MessageHUD::showError(std::string(kLoadFailure), view(), kToastDelay);
        }
        return;
    }
    layOut(*order);
}

void InServiceViewController::layOut(const Json& order) {
    // Reset to "0" on every layout; decideState raises it to "1" or "2" on the courier's own
    // allocated order.
    mapStatus = "0";
    // Hidden on each load; decideState shows it again where a route applies.
    if (auto button = locButton.lock()) button->setHidden(true);
    shopDict = order;
    // A route asked for by an earlier load belongs to the state that load showed.
    routesearch->cancel();
    if (auto overlay = routeOverlay_.lock()) overlay->hide(true);

    // Only an after_single of exactly 1 asks; showAddOnQuestion keeps repeated loads from stacking
    // questions.
    if (platform::integerValue(platform::lookup(order, "after_single")) == 1) showAddOnQuestion(order);

    bgView->setNavState(0);
    bgView->setAddress(fieldText(order, "user_address"));
    bgView->setStoreName(fieldText(order, "shop_name"));
    addressLabel->setText(fieldText(order, "address"));

    // Set by a successful delivery; the segue runs only while this screen is on top, not while
    // another page covers it.
    if (ifGodetail && isOnTop()) performSegueWithIdentifier("doneToDetail", me());

    const Json* latitude = platform::lookup(order, "user_latitude");
    const Json* longitude = platform::lookup(order, "user_longitude");
    // Kept as raw JSON so floatValue reads them later for the distance; a missing field becomes
    // null.
    navLat = latitude ? *latitude : Json();
    navLoc = longitude ? *longitude : Json();
    auto session = UserInformationManager::shardUIManager();
    // The last fix stored in the session, or empty when there is none; didUpdateUserLocation
    // writes these.
    startLat = session->currentLatitude().value_or("");
    startLoc = session->currentLongitude().value_or("");

    shopNameLabel->setText(fieldText(order, "shop_name"));
    shopAddressLabel->setText(platform::format("地址 %@", fieldText(order, "user_address")));

    const Json* subsidies = platform::lookup(order, "subsidies");
    // A null subsidies field gives a grey notice. Any other value sets the label to the joined
    // list, so a non-null value that is not an array leaves the label empty.
    if (platform::isNull(subsidies)) {
        subsidyLabel->setText("此订单暂无补贴");
        subsidyLabel->setTextColor(platform::Color::lightGray());
    } else {
        std::string text;
        if (platform::isArray(subsidies)) {
            // Each item appends its title, its price, 元 and two spaces; for example,
            // [{"title":"A","price":2}] gives "A2元  ".
            for (const Json& item : *subsidies)
                text = platform::format("%@%@%@元  ", text, fieldText(item, "title"), fieldText(item, "price"));
        }
        subsidyLabel->setText(text);
    }

    arriveButton->setHidden(true);
    // order_total as text and server_price with two decimals: 3 and 12.5 give "3单总收入12.50元".
    incomeLabel->setText(platform::format("%@单总收入%.2f元", fieldText(order, "order_total"),
                                          platform::floatValue(platform::lookup(order, "server_price"))));

    const Json* remarks = platform::lookup(order, "remarks");
    // A null remark changes nothing, so the hint label and the constraints keep what the scene or
    // an earlier load set.
    if (!platform::isNull(remarks)) {
        const std::string remark = fieldText(remarks);
        if (remark.empty()) {
            hintLabel->setHidden(true);
            contentViewHeight->setConstant(kContentHeightWithoutRemark);
        } else {
            hintLabelTop->setConstant(kRemarkTop);
            hintLabel->setHidden(false);
            hintLabel->setText(platform::format(" 备注 %@", remark));
            // A screen 480 points high gets a map 180 points high; any other screen gets 265.
            const bool small = static_cast<int>(platform::Device::current()->screenSize().height) == 480;
            mapview->setFrame({0, 64, 320, small ? 180.0 : 265.0});
        }
    }

    // Runs after the texts are set, because on the delivery leg it overwrites the banner's store
    // name and address.
    decideState(order);
    view()->setNeedsLayout();
    // Distance from the stored fix to the customer's coordinates; submitOrder sends this value
    // when grabbing.
    dis = metresBetween(platform::floatValue(Json(startLat)), platform::floatValue(Json(startLoc)),
                        platform::floatValue(&navLat), platform::floatValue(&navLoc));
}

void InServiceViewController::decideState(const Json& order) {
    // Controls are looked up by tag in the current view tree; a tag with no view is skipped.
    auto shownByTag = [this](int tag, bool shown) {
        if (auto control = view()->viewWithTag(tag)) control->setHidden(!shown);
    };
    const std::int64_t isGrab = platform::integerValue(platform::lookup(order, "is_grab"));
    const int grabStatus = platform::intValue(platform::lookup(order, "grab_status"));
    const Json* goods = platform::lookup(order, "goods");
    // One delivery means goods is an array with exactly one element; this decides whether routes
    // are drawn or only the shop marker is placed.
    const bool oneDelivery = platform::isArray(goods) && goods->size() == 1;

    // Not grabbed yet: only the grab button shows, with no report item.
    if (isGrab == 0) {
        addPointAnnotation();
        shownByTag(kGrabButtonTag, true);
        for (int tag : {kWaitingViewTag, kDeliverButtonTag, kArriveButtonTag, kContactsViewTag}) shownByTag(tag, false);
        showReportItem(false);
        return;
    }
    // An is_grab other than 0 or 1 leaves every control as it was.
    if (isGrab != 1) return;
    // A grab_status of 1 or 2 shows only the waiting view.
    if (grabStatus == 1 || grabStatus == 2) {
        addPointAnnotation();
        shownByTag(kWaitingViewTag, true);
        for (int tag : {kGrabButtonTag, kDeliverButtonTag, kArriveButtonTag, kContactsViewTag}) shownByTag(tag, false);
        showReportItem(false);
        return;
    }
    // Any other status except 3 also changes nothing.
    if (grabStatus != 3) return;

    // The report item shows for every status-3 order, before the owner check.
    showReportItem(true);
    const Json courier(UserInformationManager::shardUIManager()->userID().value_or(""));
    // Both sides go through intValue, the session's id being wrapped as a JSON text first; a
    // missing id becomes an empty text.
    if (platform::intValue(platform::lookup(order, "server_id")) != platform::intValue(courier)) {
        // Another courier's order: nothing here is this courier's to do.
        for (int tag : {kGrabButtonTag, kWaitingViewTag, kDeliverButtonTag, kArriveButtonTag, kContactsViewTag})
            shownByTag(tag, false);
        return;
    }

    shownByTag(kContactsViewTag, true);
    // With one delivery, the locate button shows and a walking route to the shop is drawn;
    // otherwise only the shop marker is placed.
    if (oneDelivery) {
        if (auto button = locButton.lock()) button->setHidden(false);
        walkBtn();
    } else {
        addPointAnnotation();
    }
    // A store_time of zero leaves arrival as the only action.
    if (platform::intValue(platform::lookup(order, "store_time")) == 0) {
        mapStatus = "1";
        shownByTag(kArriveButtonTag, true);
        for (int tag : {kGrabButtonTag, kWaitingViewTag, kDeliverButtonTag}) shownByTag(tag, false);
        return;
    }

    if (auto button = locButton.lock()) button->setHidden(false);
    mapStatus = "1";
    // Past the shop with one delivery: the banner switches to the customer's address, a route to
    // the customer is drawn, and mapStatus becomes "2".
    if (oneDelivery) {
        mapStatus = "2";
        bgView->setStoreName("送货地址");
        bgView->setNavState(1);
        bgView->setAddress(fieldText(order, "address"));
        walkBtn2();
        shownByTag(kCustomerDistanceCaptionTag, true);
        shownByTag(kCustomerDistanceLabelTag, true);
    }
    shownByTag(kDeliverButtonTag, true);
    for (int tag : {kGrabButtonTag, kWaitingViewTag, kArriveButtonTag}) shownByTag(tag, false);
    // Set for every own order past arrival, though its caption and label are shown only for one
    // delivery.
    customerDistanceLabel->setText(platform::format("%@公里", fieldText(order, "distance")));
}

void InServiceViewController::showReportItem(bool shown) {
    // Rebuilt on each call; a null item removes it.
    navigationItem().setRightBarButtonItem(
        shown ? platform::BarButtonItem::withTitle("上报异常", platform::BarButtonItemStyle::Plain, me(),
                                                   &InServiceViewController::rightDrawerButtonPress)
              : nullptr);
}

void InServiceViewController::showAddOnQuestion(const Json& order) {
    // One question at a time: while it is open, or while its answer is on the way, later loads
    // that still see the add-on ask nothing more.
    if (addOnAnswerPending_) return;
    // The weak pointer lets a dismissed alert go; only a live, queued alert blocks a second
    // question.
    if (auto open = addOnAlert_.lock(); open && open->isQueued()) return;
    auto alert = std::make_shared<platform::AlertView>(
        "追单提示",
        platform::format("商家向你追加1单%@公里%@元，是否同意？", fieldText(order, "distance"),
                         fieldText(order, "basics_price")),
        std::static_pointer_cast<platform::AlertViewDelegate>(me()), "不同意", std::vector<std::string>{"同意"});
    // The tag is how alertViewClickedButtonAtIndex tells alerts apart: any tag other than the two
    // confirmations is taken as the add-on answer.
    alert->setTag(kAddOnAlertTag);
    alert->show();
    // Stored after show, so the next load can see that a question is open.
    addOnAlert_ = alert;
}

// ---- grab, arrival, delivery, add-on -----------------------------------------------------------

void InServiceViewController::submitOrder() {
    // Without a loaded order there is no distance to send.
    auto client = api();
    if (!hasOrder() || !client) return;
    std::weak_ptr<InServiceViewController> weak = me();
    // dis goes as "%f" text; for example, 1234.5 metres is sent as "1234.500000".
    client->submitOrder(order_id_, platform::format("%f", dis), [weak](const platform::HttpError*, const Json* reply) {
        if (auto screen = weak.lock()) screen->submitOrderOK(reply);
    });
}

void InServiceViewController::submitOrderOK(const Json* reply) {
    if (codeOf(reply) != kGrabbed) return showRefusal(reply);
    MessageHUD::showSuccess(std::string("抢单成功"), view(), kToastDelay);
    // Switches the outlets to the waiting state at once, without a reload; the next load's
    // decideState lays the screen out from the server's state.
    grabButton->setHidden(true);
    waitingView->setHidden(false);
    deliverButton->setHidden(true);
    arriveButton->setHidden(true);
}

void InServiceViewController::arrive() {
    confirm(kArrivalAlertTag, "确认到店", "请确认是否到店！发现违规操作一次警告，二次封号！");
}

void InServiceViewController::jobDone() { confirm(kDeliveryAlertTag, "确认送达", "请确保所有订单配送完成！"); }

// Button 0 cancels and button 1 confirms; the tag routes the answer in
// alertViewClickedButtonAtIndex.
void InServiceViewController::confirm(int alertTag, const std::string& title, const std::string& message) {
    auto alert = std::make_shared<platform::AlertView>(
        title, message, std::static_pointer_cast<platform::AlertViewDelegate>(me()), "取消", std::vector<std::string>{"确定"});
    alert->setTag(alertTag);
    alert->show();
}

void InServiceViewController::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert,
                                                            long buttonIndex) {
    const int tag = alert->tag();
    if (tag == kArrivalAlertTag || tag == kDeliveryAlertTag) {
        // Only the confirming button goes on; cancel leaves locType untouched.
        if (buttonIndex != 1) return;
        // The confirmation names what this one fix is for; the fix handler spends it.
        locType = tag == kArrivalAlertTag ? kFixSendsArrival : kFixSendsDelivery;
        // The request itself is sent from didUpdateUserLocation once a fix arrives.
        locService->startUserLocationService();
        return;
    }
    auto client = api();
    // A second answer while one is out is dropped, as is any answer when there is no client.
    if (addOnAnswerPending_ || !client) return;
    // Index 1 is the agreeing button; the choice is kept for DoAddedOrderOK.
    ifAgreeAdd = buttonIndex == 1;
    addOnAnswerPending_ = true;
    std::weak_ptr<InServiceViewController> weak = me();
    const bool sent = client->DoAddedOrder(order_id_, ifAgreeAdd ? "1" : "0",
                                           [weak](const platform::HttpError*, const Json* reply) {
                                               if (auto screen = weak.lock()) screen->DoAddedOrderOK(reply);
                                           });
    // A request that never went out gets no reply to clear the flag, so it is cleared here.
    if (!sent) addOnAnswerPending_ = false;
}

void InServiceViewController::startFixFor(const std::string& purpose) {
    // A waiting arrival or delivery wins. For example, tapping locate after confirming an arrival
    // still sends the arrival on the next fix.
    if (locType != kFixSendsArrival && locType != kFixSendsDelivery) locType = purpose;
    locService->startUserLocationService();
}

void InServiceViewController::didUpdateUserLocation(const platform::UserLocation& userLocation) {
    // Each fix is one-shot: the service is stopped before anything else happens.
    locService->stopUserLocationService();
    const auto& coordinate = userLocation.location.coordinate;
    auto session = UserInformationManager::shardUIManager();
    // Stored as "%f" texts, so 31.2 becomes "31.200000"; layOut reads them back as startLat and
    // startLoc.
    session->setCurrentLatitude(platform::format("%f", coordinate.latitude));
    session->setCurrentLongitude(platform::format("%f", coordinate.longitude));
    platform::UserDefaults::standardUserDefaults()->synchronize();
    auto client = api();
    // The new position is reported whatever the fix was for, and its reply is ignored.
    if (client) client->changeGPSWithCallBack([](const platform::HttpError*, const Json*) {});

    // The purpose is taken and reset before anything is sent, so a later fix cannot send the same
    // confirmation twice.
    const std::string purpose = locType;
    locType = kFixDoesNothingMore;
    std::weak_ptr<InServiceViewController> weak = me();
    if (client && purpose == kFixSendsArrival) {
        client->arrive(order_id_, [weak](const platform::HttpError*, const Json* reply) {
            if (auto screen = weak.lock()) screen->arriveOK(reply);
        });
    } else if (client && purpose == kFixSendsDelivery) {
        client->FinishOrder(order_id_, [weak](const platform::HttpError*, const Json* reply) {
            if (auto screen = weak.lock()) screen->FinishOrderOK(reply);
        });
    } else if (purpose == kFixCentresMap) {
        centreMapOn(userLocation.location);
    }
    // The courier's marker is shown only once a layout has set mapStatus.
    if (mapStatus) showUserLocation(userLocation);
}

void InServiceViewController::didFailToLocateUserWithError(const platform::GeoError&) {
    MessageHUD::showMessag(std::string(kLocationFailure), view(), kLocationFailureDelay);
    // The fix that failed was the one the courier confirmed: nothing is sent later on its behalf,
    // and confirming again asks for a new one.
    locService->stopUserLocationService();
    locType = kFixDoesNothingMore;
}

void InServiceViewController::arriveOK(const Json* reply) {
    if (codeOf(reply) != kArrived) return showRefusal(reply);
    MessageHUD::showSuccess(std::string("到店标记成功"), view(), kToastDelay);
    // A success reloads the order, so the screen is laid out from the new state.
    refreshData();
}

void InServiceViewController::FinishOrderOK(const Json* reply) {
    if (codeOf(reply) != kDelivered) return showRefusal(reply);
    MessageHUD::showSuccess(std::string("订单已完成"), view(), kToastDelay);
    // Asks the next layout to open the detail page; layOut does so only while the screen is on
    // top.
    ifGodetail = true;
    refreshData();
}

void InServiceViewController::DoAddedOrderOK(const Json* reply) {
    // Cleared before the code check, so after a refused answer a later load can ask the question
    // again.
    addOnAnswerPending_ = false;
    if (codeOf(reply) != kAddOnAnswered) return showRefusal(reply);
    // Leaves the screen only when the courier declined and the server accepted the answer.
    if (!ifAgreeAdd) {
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    }
}

void InServiceViewController::showRefusal(const Json* reply) {
    const std::string msg = serverWords(reply);
    // With no server words nothing is shown, so at most the request layer's own toast appears.
    if (msg.empty()) return;
    MessageHUD::showError(msg, view(), kToastDelay);
}

// ---- other entries ----------------------------------------------------------------------------

void InServiceViewController::call() {
    // LinkRules decides whether the phone text makes a tel link; nothing opens when it gives none.
    if (auto url = LinkRules::telURL(fieldText(shopDict, "user_phone")))
        platform::Application::sharedApplication()->openURL(*url);
}

void InServiceViewController::goPhonePage() {
    const Json* goods = platform::lookup(shopDict, "goods");
    // The whole goods list goes to the phone page through prepareForSegue; it is null when the
    // order has none.
    selectedOrderPhone = goods ? *goods : Json();
    performSegueWithIdentifier("goPhonePage", me());
}

void InServiceViewController::goHelpPage() {
    auto nav = navigationController();
    if (!nav) return;
    auto board = platform::Storyboard::storyboardWithName("Storyboard");
    // Nothing is pushed unless the storyboard gives a HelpDetailViewController.
    auto page = std::dynamic_pointer_cast<HelpDetailViewController>(board->instantiateViewControllerWithIdentifier("helpPage"));
    if (!page) return;
    page->setSelectMsgId(kHelpTopic);
    nav->pushViewController(page, true);
}

// Goes through startFixFor, so locating cannot replace a confirmed arrival or delivery that still
// waits for its fix.
void InServiceViewController::locBtn() { startFixFor(kFixCentresMap); }

void InServiceViewController::leftDrawerButtonPress() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void InServiceViewController::rightDrawerButtonPress() {
    auto nav = navigationController();
    if (!nav) return;
    nav->pushViewController(
        platform::Storyboard::storyboardWithName("Storyboard")->instantiateViewControllerWithIdentifier("OrderComplaintVC"),
        true);
}

void InServiceViewController::prepareForSegue(platform::StoryboardSegue& segue, const std::any&) {
    const auto& destination = segue.destinationViewController();
    if (segue.identifier() == "goPhonePage") {
        // Handed over by key; the phone page reads it under orderPhone.
        destination->setValueForKey(selectedOrderPhone, "orderPhone");
    } else if (segue.identifier() == "doneToDetail") {
        // The order's id from the last laid-out reply, or null if it is missing; ifBackToHall goes
        // as the text "1".
        const Json* id = platform::lookup(shopDict, "order_id");
        destination->setValueForKey(id ? *id : Json(), "orderID");
        destination->setValueForKey("1", "ifBackToHall");
    }
}
