#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/geo/MapView.h"
#include "platform/geo/RouteSearch.h"
#include "platform/geo/UserLocationService.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class Label;
class LayoutConstraint;
class PointAnnotation;
class ProgressHUD;
}  // namespace platform

class MapAddressView;

// The screen on which the courier works one order (scene "inService", titled "订单详情"): the
// order's texts and the one action its state allows (grab, wait for the allocation, confirm the
// arrival at the shop, confirm the delivery), the merchant's add-on order, the phone, complaint and
// help entries, and above them a map with the shop, the courier and the customer. Every load lays
// the screen out again from the reply. The map half lives in InServiceViewControllerMap.cpp, the
// scene in InServiceViewControllerScene.cpp.
class InServiceViewController : public platform::ViewController,
                                public platform::AlertViewDelegate,
                                public platform::UserLocationServiceDelegate,
                                public platform::MapViewDelegate,
                                public platform::RouteSearchDelegate {
public:
    static constexpr const char* kSceneIdentifier = "inService";
    static constexpr const char* kTitle = "订单详情";

    // Controls found by tag.
    static constexpr int kGrabButtonTag = 68;
    static constexpr int kWaitingViewTag = 69;
    static constexpr int kDeliverButtonTag = 70;
    static constexpr int kArriveButtonTag = 71;
    static constexpr int kContactsViewTag = 177;
    static constexpr int kCustomerDistanceCaptionTag = 201;
    static constexpr int kCustomerDistanceLabelTag = 202;
    // Alerts, told apart by tag.
    static constexpr int kDeliveryAlertTag = 1000;
    static constexpr int kArrivalAlertTag = 1001;
    static constexpr int kAddOnAlertTag = 2000;

    // What the next position fix is for.
    static constexpr const char* kFixSendsArrival = "0";
    static constexpr const char* kFixSendsDelivery = "1";
    static constexpr const char* kFixCentresMap = "2";
    static constexpr const char* kFixDoesNothingMore = "3";

    static constexpr const char* kLocationFailure = "无法定位,请检查手机设置";
    static constexpr double kLocationFailureDelay = 1.5;
    static constexpr double kToastDelay = 1.0;
    static constexpr const char* kHelpTopic = "5";

    InServiceViewController();
    std::string className() const override { return "InServiceViewController"; }

    // ---- the screen (InServiceViewController.cpp)
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(platform::StoryboardSegue& segue, const std::any& sender) override;

    void setOrder_id(const std::string& orderId) { order_id_ = orderId; }
    const std::string& order_id() const { return order_id_; }
    // Asks for the order; the reply lays the screen out. Run on every appearance and by pushes.
    void refreshData();
    // The reload a push asks for. While one a push asked for is out, the pushes that come
    // meanwhile make one more once its reply is in, rather than a request each.
    void refreshDataForPush();

    // Replies (none: the request failed on the way).
    void getOrderStatusOK(const platform::Json* reply);
    void submitOrderOK(const platform::Json* reply);
    void arriveOK(const platform::Json* reply);
    void FinishOrderOK(const platform::Json* reply);
    void DoAddedOrderOK(const platform::Json* reply);

    // Actions.
    void submitOrder();
    void arrive();
    void jobDone();
    void call();
    void goPhonePage();
    void goHelpPage();
    void locBtn();
    void leftDrawerButtonPress();
    void rightDrawerButtonPress();
    void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) override;

    // The screen's own location service.
    void didUpdateUserLocation(const platform::UserLocation& userLocation) override;
    void didFailToLocateUserWithError(const platform::GeoError& error) override;

    // ---- the map half (InServiceViewControllerMap.cpp)
    void setUpMap();
    void mapWillAppear();
    // The shop's marker, once per appearance.
    void addPointAnnotation();
    // Walking routes from the courier to the shop, and to the customer.
    void walkBtn();
    void walkBtn2();
    // Zoom level for a route of `metres`: 13 beyond 10 km, 14 between 5 and 10 km, else 15.
    static int zoomLevelForDistance(float metres);
    // Metres between two coordinates read as single-precision numbers, on the map's projection.
    static float metresBetween(float latitudeA, float longitudeA, float latitudeB, float longitudeB);
    void centreMapOn(const platform::Location& location);
    void showUserLocation(const platform::UserLocation& userLocation);
    // The path of a file in the map's resource bundle among the app's resources (nothing calls it);
    // none for no name, a name that would leave the bundle, or no bundle.
    static constexpr const char* kMapBundleName = "MapSDK.bundle";
    static std::optional<std::string> getMyBundlePath1(const std::string& filename);

    // What a field of the order shows: a text as it is, a number as its decimal text, anything
    // else (missing, null, a list, an object) as nothing.
    static std::string fieldText(const platform::Json* value);
    static std::string fieldText(const platform::Json& record, std::string_view key);

    std::shared_ptr<platform::AnnotationView> viewForAnnotation(
        platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
    void didSelectAnnotationView(platform::MapView& map, const std::shared_ptr<platform::AnnotationView>& view) override;
    std::shared_ptr<platform::OverlayView> viewForOverlay(platform::MapView& map,
                                                          const std::shared_ptr<platform::Overlay>& overlay) override;
    void onGetWalkingRouteResult(platform::RouteSearch& search, const platform::WalkingRouteResult& result,
                                 int errorCode) override;

    // ---- order state
    platform::Json shopDict = platform::Json::object();
    // None before the first laid-out reply; "0" at each load, "1" on the courier's own allocated
    // order, "2" once the shop is reached on an order with one delivery.
    std::optional<std::string> mapStatus;
    std::string locType = kFixDoesNothingMore;
    float dis = 0;
    platform::Json navLat, navLoc;
    std::string startLat, startLoc;
    bool ifGodetail = false;
    bool ifAgreeAdd = false;
    platform::Json selectedOrderPhone;
    std::shared_ptr<platform::UserLocationService> locService;

    // ---- map state
    std::shared_ptr<platform::MapView> mapview;
    std::shared_ptr<platform::PointAnnotation> pointAnnotation;
    std::vector<std::shared_ptr<platform::Annotation>> annotationsArray;
    bool ifAddPoint = false;
    std::shared_ptr<platform::RouteSearch> routesearch;
    std::shared_ptr<MapAddressView> bgView;

    // ---- controls (the scene's outlets; the tagged ones are also found by tag)
    std::shared_ptr<platform::Button> grabButton;
    std::shared_ptr<platform::View> waitingView;
    std::shared_ptr<platform::Button> deliverButton;
    std::shared_ptr<platform::Button> arriveButton;
    std::shared_ptr<platform::View> contactsView;
    std::shared_ptr<platform::Label> customerDistanceCaption;
    std::shared_ptr<platform::Label> customerDistanceLabel;
    std::shared_ptr<platform::Button> callButton;
    std::shared_ptr<platform::Button> phoneListButton;
    std::shared_ptr<platform::Button> helpButton;
    std::weak_ptr<platform::Button> locButton;
    std::shared_ptr<platform::Label> addressLabel;
    std::shared_ptr<platform::Label> shopNameLabel;
    std::shared_ptr<platform::Label> shopAddressLabel;
    std::shared_ptr<platform::Label> subsidyLabel;
    std::shared_ptr<platform::Label> incomeLabel;
    std::shared_ptr<platform::Label> hintLabel;
    std::shared_ptr<platform::LayoutConstraint> hintLabelTop;
    std::shared_ptr<platform::LayoutConstraint> contentViewHeight;
    std::shared_ptr<platform::View> contentView;

private:
    void layOut(const platform::Json& order);
    void decideState(const platform::Json& order);
    void showAddOnQuestion(const platform::Json& order);
    void showReportItem(bool shown);
    void confirm(int alertTag, const std::string& title, const std::string& message);
    // A refused or failed request: the server's words, or nothing more when the request layer
    // has already said it failed.
    void showRefusal(const platform::Json* reply);
    bool hasOrder() const;
    bool isOnTop() const;
    void startRoute(bool toCustomer);
    // A route operation's own fix: it never takes the place of an arrival or delivery that waits.
    void startFixFor(const std::string& purpose);
    // Sends the load; `loaded` runs after its reply has been laid out. False when nothing went out.
    bool requestOrder(std::function<void(InServiceViewController&)> loaded);
    std::shared_ptr<InServiceViewController> me() { return self<InServiceViewController>(); }

    std::string order_id_;
    bool pushedLoadOut_ = false;
    bool pushedLoadAgain_ = false;
    std::weak_ptr<platform::AlertView> addOnAlert_;
    bool addOnAnswerPending_ = false;
    std::weak_ptr<platform::ProgressHUD> routeOverlay_;
    // What the route under way was asked for ("1" to the shop, "2" to the customer): its end
    // marker is named after it, whatever the screen shows by the time it comes.
    std::string routeStatus_;
};
