#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PushMsgModel.h"
#include "app/PushNotices.h"
#include "platform/geo/MapManager.h"
#include "platform/kit/DrawerController.h"
#include "platform/services/PushClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

class AppManager;
class InServiceViewController;
class WelcomeUserViewController;

// The application's delegate: starts the app's services in a fixed order, builds the main window
// (the side drawer with the order hall in the centre and the menu on the left), owns the one API
// client, tells which screen the courier sees, and receives push messages (AppDelegatePush.cpp).
class AppDelegate : public platform::ApplicationDelegate,
                    public platform::PushClientDelegate,
                    public platform::AlertViewDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // Alert tags of the push messages: a new order (its button leads back to the hall), a notice.
    static constexpr int kOrderAlertTag = 1001;
    static constexpr int kNoticeAlertTag = 1000;
    static constexpr const char* kAlertButton = "确定";
    static constexpr const char* kFirstLaunchedKey = "firstLaunched1.0";
    static constexpr unsigned kDrawerOpenGestureMask = 14;
    static constexpr unsigned kDrawerCloseGestureMask = 126;
    static constexpr const char* kPushAppVersion = "0.0.0";

    // The running application's delegate; none before the application has one.
    static std::shared_ptr<AppDelegate> appDelegate();

    // ---- the application's life
    bool applicationDidFinishLaunchingWithOptions(platform::Application& application,
                                                  const platform::Json& options) override;
    void applicationDidBecomeActive(platform::Application& application) override;
    void applicationDidReceiveLocalNotification(platform::Application& application,
                                                const platform::LocalNotification& notification) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                                     const std::vector<std::uint8_t>& token) override;

    void changeMainWindow();
    void registerRemoteNotification();
    // The screen the courier sees: the top (or presented) screen of the drawer's centre stack, of a
    // navigation root, or the window's root itself; none for a drawer whose centre is no stack.
    std::shared_ptr<platform::ViewController> getVisiableVC() const;

    // ---- push messages (AppDelegatePush.cpp)
    void startSdkWith(const std::string& appID, const std::string& appKey, const std::string& appSecret);
    void stopSdk();
    void pushClientDidRegisterClient(const std::string& clientId) override;
    void pushClientDidReceivePayload(const std::string& payloadId, const std::string& appId) override;
    void pushClientDidSendMessage(const std::string&, int) override {}
    void pushClientDidOccurError(const std::string&) override {}
    void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) override;
    // "<0123abcd 4567ef01>" -> "0123abcd4567ef01": the token's text form without brackets and blanks.
    static std::string deviceTokenText(const std::vector<std::uint8_t>& token);

    // ---- state
    std::shared_ptr<platform::Window> window() const { return window_; }
    std::shared_ptr<AppManager> appManager() const { return appManager_; }
    std::shared_ptr<platform::DrawerController> drawerController() const { return drawerController_; }
    std::shared_ptr<platform::NavigationController> currentNav() const { return currentNav_; }
    void setCurrentNav(std::shared_ptr<platform::NavigationController> nav) { currentNav_ = std::move(nav); }
    std::shared_ptr<WelcomeUserViewController> welcomeUserView() const { return welcomeUserView_; }
    const std::optional<std::string>& deviceToken() const { return deviceToken_; }
    std::shared_ptr<platform::PushClient> pushClient() const { return pushClient_; }
    std::int32_t sdkStatus() const { return sdkStatus_; }
    const std::string& appID() const { return appID_; }
    const std::string& appKey() const { return appKey_; }
    const std::string& appSecret() const { return appSecret_; }
    bool isOrderAVShow() const { return isOrderAVShow_; }
    std::shared_ptr<const PushMsgModel> model() const { return model_; }
    std::shared_ptr<platform::MapManager> mapManager() const { return mapManager_; }
    std::shared_ptr<platform::ImageView> windowBackground();

private:
    void routePush(const PushMsgModel& message);
    void showPushAlert(const PushMsgModel& message, int tag);
    // The in-service screen of that order in the hall's stack, wherever it stands there.
    std::shared_ptr<InServiceViewController> inServiceScreenFor(const std::string& orderID) const;
    void backToHall();

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<AppManager> appManager_;
    std::shared_ptr<platform::DrawerController> drawerController_;
    std::shared_ptr<platform::NavigationController> currentNav_;
    std::shared_ptr<WelcomeUserViewController> welcomeUserView_;
    std::optional<std::string> deviceToken_;
    std::shared_ptr<platform::PushClient> pushClient_;
    std::int32_t sdkStatus_ = platform::PushClient::StatusNone;
    std::string appID_, appKey_, appSecret_;
    bool isOrderAVShow_ = false;
    std::shared_ptr<const PushMsgModel> model_;
    std::shared_ptr<PushNotices> pushNotices_;
    std::shared_ptr<platform::ImageView> windowBackground_;
    std::shared_ptr<platform::MapManager> mapManager_;
    // Set by the first activation, which comes with the launch and refreshes nothing.
    bool activatedOnce_ = false;
};
