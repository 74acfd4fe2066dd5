// The application delegate's push side: the push client's life, its client id and the device
// token, and what each push message does on screen.
#include <cstdio>

#include "api/AppManager.h"
#include "app/AppDelegate.h"
#include "app/Screens.h"
#include "app/StoryboardScenes.h"
#include "orders/HallRefresh.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Storyboard.h"

// A running client makes a second call do nothing, so the first keys stay. Otherwise the keys are
// stored and the client id cleared before starting. A failed start leaves pushClient_ null and the
// status at StatusNone. The delegate is handed over as a weak pointer, so the client does not keep
// it alive.
void AppDelegate::startSdkWith(const std::string& appID, const std::string& appKey, const std::string& appSecret) {
    if (pushClient_) return;
    sdkStatus_ = platform::PushClient::StatusNone;
    appID_ = appID;
    appKey_ = appKey;
    appSecret_ = appSecret;
    if (appManager_) appManager_->setClientId(std::nullopt);

    auto client = platform::PushClient::current();
    if (!client || !client->startSdk(appID_, appKey_, appSecret_, kPushAppVersion, weak_from_this())) return;
    pushClient_ = client;
    sdkStatus_ = platform::PushClient::StatusStarted;
}

void AppDelegate::stopSdk() {
    if (!pushClient_) return;
    // The client is stopped before its reference drops, and the manager's client id is cleared
    // with it.
    pushClient_->stopSdk();
    pushClient_.reset();
    sdkStatus_ = platform::PushClient::StatusNone;
    if (appManager_) appManager_->setClientId(std::nullopt);
}

void AppDelegate::pushClientDidRegisterClient(const std::string& clientId) {
    // The id reaches the manager only when appManager_ has been made; the status changes either
    // way.
    sdkStatus_ = platform::PushClient::StatusRegistered;
    if (appManager_) appManager_->setClientId(clientId);
}

std::string AppDelegate::deviceTokenText(const std::vector<std::uint8_t>& token) {
    // The bytes' description: "<" hex digits in groups of four bytes ">".
    std::string described = "<";
    for (std::size_t i = 0; i < token.size(); ++i) {
        // A blank goes before bytes 4, 8, 12 and so on: bytes 01 23 ab cd 45 67 give "<0123abcd
        // 4567>", which the return turns into "0123abcd4567"; an empty token gives "<>" and then
        // "".
        if (i > 0 && i % 4 == 0) described += ' ';
        char byte[3];
        // Three chars hold two hex digits and the terminator; each byte gives exactly two
        // lower-case digits.
        std::snprintf(byte, sizeof byte, "%02x", token[i]);
        described += byte;
    }
    described += '>';
    return platform::replaceOccurrences(platform::trimCharacters(described, "<>"), " ", "");
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::Application&,
                                                                              const std::vector<std::uint8_t>& token) {
    // The token is kept even without a push client; it is handed over only when a client is
    // running.
    deviceToken_ = deviceTokenText(token);
    if (pushClient_) pushClient_->registerDeviceToken(*deviceToken_);
}

void AppDelegate::pushClientDidReceivePayload(const std::string& payloadId, const std::string&) {
    std::optional<std::string> bytes;
    // Without a started client the current one is asked; when neither exists, bytes stay empty and
    // the payload reads as empty.
    if (auto client = pushClient_ ? pushClient_ : platform::PushClient::current())
        bytes = client->retrivePayloadById(payloadId);
    // Bytes that are not a JSON object (or nest too deep) have nothing to read by key: such a
    // payload reads as empty.
    std::optional<platform::Json> payload = bytes ? platform::parseJson(*bytes) : std::nullopt;
    auto message = std::make_shared<PushMsgModel>(
        PushMsgModel::withDictionary(payload && payload->is_object() ? &*payload : nullptr));
    // The message is stored in model_ before routing, so model() already returns it when an alert
    // shows.
    model_ = message;
    routePush(*message);
}

void AppDelegate::routePush(const PushMsgModel& message) {
    switch (message.type) {
        case PushMsgTypePublish:
        case PushMsgTypePublishPartTime:
            // While the order alert shows, further order pushes are dropped. A visible hall is
            // refreshed instead of alerted, and the flag stays clear.
            if (isOrderAVShow_) return;
            if (auto hall = std::dynamic_pointer_cast<HallRefresh>(getVisiableVC())) {
                hall->hallRefresh();
                return;
            }
            isOrderAVShow_ = true;
            showPushAlert(message, kOrderAlertTag);
            return;
        case PushMsgTypeChoose:
        case PushMsgTypeChoosePartTime:
            // Checks run in order: a visible in-service screen reloads; else a screen for this
            // order already in the hall's stack reloads; else a new one is made for the order and
            // pushed. A notice alert follows in each case.
            if (auto inService = std::dynamic_pointer_cast<InServiceViewController>(getVisiableVC())) {
                inService->refreshDataForPush();
            } else if (auto shown = inServiceScreenFor(message.orderID)) {
                // The same order given again (the service repeats itself): its screen is already
                // in the stack, so it loads again rather than piling up copies.
                shown->refreshDataForPush();
            } else {
                auto board = platform::Storyboard::storyboardWithName(StoryboardScenes::kStoryboardName);
                auto screen = std::dynamic_pointer_cast<InServiceViewController>(
                    board->instantiateViewControllerWithIdentifier(StoryboardScenes::kInServiceScene));
                if (screen) screen->setOrder_id(message.orderID);
                // Before the hall has appeared there is no stack to show it on.
                if (screen && currentNav_) currentNav_->pushViewController(screen, true);
            }
            showPushAlert(message, kNoticeAlertTag);
            return;
        default:
            showPushAlert(message, kNoticeAlertTag);
            return;
    }
}

std::shared_ptr<InServiceViewController> AppDelegate::inServiceScreenFor(const std::string& orderID) const {
    if (!currentNav_) return nullptr;
    // Scans from the bottom of the stack and returns the first screen showing that order id; none
    // without a stack.
    for (const auto& screen : currentNav_->viewControllers()) {
        auto inService = std::dynamic_pointer_cast<InServiceViewController>(screen);
        if (inService && inService->order_id() == orderID) return inService;
    }
    return nullptr;
}

void AppDelegate::showPushAlert(const PushMsgModel& message, int tag) {
    // Made on the first alert and kept, with only a weak reference back to the delegate.
    if (!pushNotices_) pushNotices_ = std::make_shared<PushNotices>(weak_from_this());
    // The order alert's button is what clears isOrderAVShow_: it stays until the courier answers.
    pushNotices_->show(message, tag, kAlertButton, tag != kOrderAlertTag);
}

void AppDelegate::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) {
    // Only button 0 of the order alert leads back; notice alerts and other buttons do nothing
    // here.
    if (alert->tag() != kOrderAlertTag || buttonIndex != 0) return;
    backToHall();
}

void AppDelegate::backToHall() {
    auto visible = getVisiableVC();
    auto nav = visible ? visible->navigationController() : nullptr;
    if (nav) {
        // The stack is popped to the first hall-like screen from its bottom. Without one, it drops
        // to its root without animation and the root's animated dismiss is called. The flag is
        // cleared on every path, even with no stack, so a later order push can alert again.
        for (const auto& screen : nav->viewControllers()) {
            if (std::dynamic_pointer_cast<HallRefresh>(screen)) {
                nav->popToViewController(screen, true);
                isOrderAVShow_ = false;
                return;
            }
        }
        nav->popToRootViewControllerAnimated(false);
        if (auto root = nav->topViewController()) root->dismissViewControllerAnimated(true);
    }
    isOrderAVShow_ = false;
}
