#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/WKRequestBase.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/geo/GeoCodeSearch.h"
#include "platform/geo/LocationPermission.h"
#include "platform/geo/UserLocationService.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertView.h"

// The API client: one operation per endpoint of the platform's API. Each builds its URL and form,
// runs the location-services check where the endpoint asks for it, and hands the request to
// WKRequestBase. Every endpoint returns whether the request went out: false means the completion
// will never be called (offline, or one of the requests that need a stored courier id).
//
// The endpoints live in AppManagerEndpoints.cpp. The client's other duties (session restore and the
// session handlers, network-change toasts, on-demand position fixes, the version check's reply)
// live in AppManagerServices.cpp.
class AppManager : public std::enable_shared_from_this<AppManager>,
                   public platform::UserLocationServiceDelegate,
                   public platform::GeoCodeSearchDelegate,
                   public platform::LocationManagerDelegate,
                   public platform::AlertViewDelegate {
public:
    using CallBack = RequestCallback;

    AppManager();
    ~AppManager();

    // The running app's API client, made by start-up; none before the launch made one. Screens
    // reach the client here rather than through the application delegate.
    static std::shared_ptr<AppManager> sharedManager();

    // ---- endpoints (AppManagerEndpoints.cpp) --------------------------------------------------
    // The version-check request; its reply goes to `callBack` (the check itself, checkIfHasNewVersion(),
    // handles it).
    bool checkIfHasNewVersion(CallBack callBack);
    bool loadGuildWithCallBack(CallBack callBack);
    bool loadHomepageImageWithCallBack(CallBack callBack);
    bool getVaultDataWithCallBack(CallBack callBack);
    bool getVaultDayWithPage(unsigned long page, unsigned long pageCount, CallBack callBack);
    bool getDayOrderWithTime(unsigned long time, unsigned long pageCount, CallBack callBack);
    bool getMonthMarginWithPage(unsigned long page, unsigned long pageCount, CallBack callback);
    bool changeGPSWithCallBack(CallBack callBack);
    bool changeGPS0WithCallBack(CallBack callBack);
    bool signWithCallBack(CallBack callBack);
    bool submitMyInfo(const std::string& name, CallBack callBack);
    // loginModel 0: SMS-code login ("login", msg_code); anything else: password login ("loginpwd").
    bool loginWithUser(const std::string& user, const std::string& password, long loginModel, CallBack callBack);
    // model 1: "register" with "正在注册"; anything else: "resetpassword" with "正在重置".
    bool resetOrRegisterWithUser(const std::string& user, const std::string& msg_code, const std::string& password,
                                 long model, CallBack callBack);
    bool registerWithPhone(const std::string& phone, const std::string& msg_code, const std::string& password,
                           CallBack callBack);
    bool resetPasswordWithUser(const std::string& user, const std::string& msg_code, const std::string& password,
                               CallBack callBack);
    bool checkUserWithCallBack(CallBack callBack);
    bool changeDeviceToken(const std::string& token, CallBack callBack);
    bool getSmsCode(const std::string& account, long sceneType, long smsType, CallBack callBack);
    bool enterCode(const std::string& code, CallBack callBack);
    bool getOrderStatus(const std::string& orderId, CallBack callBack);
    // Both order lists send nothing without a stored courier id (the location check still runs).
    bool getOrderHallList(const std::string& page, CallBack callBack);
    bool getOrderListForLongDistance(const std::string& page, CallBack callBack);
    bool submitOrder(const std::string& orderId, const std::string& Distance, CallBack callBack);
    bool DoAddedOrder(const std::string& orderId, const std::string& Status, CallBack callBack);
    bool arrive(const std::string& orderId, CallBack callBack);
    bool FinishOrder(const std::string& orderId, CallBack callBack);
    bool submitFeedBack(const std::string& content, CallBack callBack);
    bool addComment(const std::string& userId, const std::string& Issue, const std::string& Scores,
                    CallBack callback);
    bool getMsgCenterListPage(const std::string& page, CallBack callBack, bool hasHint);
    bool getMsgCenterListPage(const std::string& page, CallBack callBack);
    bool getMsgCenterDetail(const std::string& messageId, CallBack callBack);
    bool getHelpCenterListPage(const std::string& page, CallBack callBack);
    bool getHelCenterDetail(const std::string& topicId, CallBack callBack);
    bool getEquipmentPage(const std::string& page, CallBack callBack);
    bool buyEquipment(const std::string& itemId, CallBack callBack);
    bool getMyIssueListPage(const std::string& page, CallBack callBack);
    bool addAdressBook(const std::string& name, const std::string& Phone, const std::string& Areas,
                       const std::string& Address, const std::string& Tag, CallBack callback);
    bool chooseCoupon(const std::string& orderId, const std::string& Coupon_id, const std::string& Price,
                      CallBack callback);
    // Sends nothing unless a non-empty courier id is stored.
    bool getUnreadMessagesWithSystemID(const std::string& systemId, CallBack callBack);

    // The location-services check run first by many endpoints: "请打开定位服务" for 3.0 s when
    // location services are off; true only when they are on and the app is authorised.
    bool checkLocationServicesEnabled();

    // 32 lower-case hex digits of the MD5 of the text's UTF-8 bytes.
    static std::string md5(const std::string& text);

    // ---- state ------------------------------------------------------------------------------
    const std::optional<std::string>& grabTimes() const { return grabTimes_; }
    void setGrabTimes(std::optional<std::string> value) { grabTimes_ = std::move(value); }
    // Ids of messages already listed or read (a JSON list).
    const platform::Json& doneNews() const { return doneNews_; }
    void setDoneNews(platform::Json value) { doneNews_ = std::move(value); }
    // The push client id; none until the push client registers.
    const std::optional<std::string>& clientId() const { return clientId_; }
    void setClientId(std::optional<std::string> value) { clientId_ = std::move(value); }
    const std::optional<std::string>& deviceToken() const { return deviceToken_; }

    // Used only by the address-book request; nothing sets them, so it sends empty texts.
    std::optional<std::string> uToken;
    std::optional<std::string> osText;
    std::optional<std::string> versionText;

    // ---- services (AppManagerServices.cpp) ---------------------------------------------------
    // Run once by start-up right after the client is made (it hands out the client itself as a
    // delegate, which a constructor cannot).
    void initParam();
    void login(const platform::Json& reply);
    void checkUser(const platform::Json& reply);
    // One on-demand fix, ending in "changeGPSOK".
    void startUserLocationService();
    void checkIfHasNewVersion();
    void checkErrorLog();
    void reportError(const std::string& text);
    void reachabilityChanged(const platform::Notification& notification);

    // The network monitor, the on-demand location service (none until a login or a session
    // check; logout drops it) and the system location manager that asks for permission.
    std::shared_ptr<platform::Reachability> conn() const { return conn_; }
    std::shared_ptr<platform::UserLocationService> locService() const { return locService_; }
    void setLocService(std::shared_ptr<platform::UserLocationService> service) { locService_ = std::move(service); }
    std::shared_ptr<platform::LocationManager> locationManager() const { return locationManager_; }

    // Location, geocoding and alert callbacks.
    void didUpdateUserLocation(const platform::UserLocation& userLocation) override;
    void didFailToLocateUserWithError(const platform::GeoError& error) override;
    void onGetReverseGeoCodeResult(platform::GeoCodeSearch& search, const platform::ReverseGeoCodeResult& result,
                                   int errorCode) override;
    void locationManagerDidFailWithError(platform::LocationManager& manager, const platform::GeoError& error) override;
    void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) override;

    static constexpr const char* kLocationOffToast = "请打开定位服务";
    static constexpr double kLocationOffToastDelay = 3.0;
    static constexpr const char* kChangeGPSOK = "changeGPSOK";
    static constexpr int kUpdateAlertTag = 1000;

private:
    void storeSession(const platform::Json& reply);
    void preparePermission();
    void ensureLocService();

    std::shared_ptr<platform::Reachability> conn_;
    std::shared_ptr<platform::UserLocationService> locService_;
    std::shared_ptr<platform::LocationManager> locationManager_;
    // Reverse-geocode searches under way; a search object that goes would answer nobody.
    std::vector<std::shared_ptr<platform::GeoCodeSearch>> searches_;

    std::optional<std::string> grabTimes_;
    platform::Json doneNews_ = platform::Json::array();
    std::optional<std::string> clientId_;
    std::optional<std::string> deviceToken_;
};
