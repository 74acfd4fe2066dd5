#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orders/HallRefresh.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class DimmedOverlay;
class GestureRecognizer;
class ImageView;
class Label;
class ProgressHUD;
}  // namespace platform

class OrderModel;
class QueryBtn;

// The order hall (scene "Stylers"), the courier's home screen: it checks the stored session on
// every appearance and routes the courier, fills its list of nearby orders after a fresh position
// fix, pages, lets the courier grab an order, and shows the daily picture.
class StartViewController : public platform::ViewController,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate,
                            public platform::AlertViewDelegate,
                            public HallRefresh {
public:
    static constexpr const char* kSceneIdentifier = "Stylers";
    std::string className() const override { return "StartViewController"; }

    // ---- appearance and session routing (StartViewController.cpp)
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The refresh that push handling and activation call. One asked for while a refresh is under
    // way waits for its end, and any number of them make one more refresh then.
    void hallRefresh() override;
    void renew();
    void leftDrawerButtonPress();
    void rightDrawerButtonPress();
    void prepareForSegue(platform::StoryboardSegue& segue, const std::any& sender) override;

    // ---- list, paging and grabbing (StartViewControllerList.cpp)
    void headerRereshing();
    void footerRereshing();
    void changeGPSOK(const platform::Notification& notification);
    // Rebuilds the rows from a list reply (none after a failed request): a footer page is added
    // after the rows, any other page replaces them. True when the reply carried a list.
    bool getOrderHallListOK(const platform::Json* reply, bool footerPage);
    void queryBtnShow(bool show);
    bool isGrab(const std::string& orderId) const;
    void submitOrder(const std::shared_ptr<OrderModel>& model);
    void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) override;
    float calculationDistance() const;
    void submitOrderSucceed();
    void phone(const std::shared_ptr<OrderModel>& model);
    // The row's shop on a map ("mapDetail"). No control leads here.
    void goMap(const platform::IndexPath& indexPath);
    // A row picture of the "orderHallHead" cache (no row shows one).
    platform::Image setNewsHeadImage(const std::optional<std::string>& url) const;
    // The button state of a row: its grab state, refined by the store time, the add-on flag and
    // whether this courier grabbed it.
    unsigned long rowState(const OrderModel& model) const;

    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(
        const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                          const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                          const platform::IndexPath& indexPath) override;

    // ---- daily picture (StartViewControllerPicture.cpp)
    void loadHomepageImageOK(const platform::Json* reply);
    void setAdImage(const std::string& address);
    void closeImg(const std::shared_ptr<platform::Button>& sender);
    void handleSingleFingerEvent(const std::shared_ptr<platform::GestureRecognizer>& recognizer);

    // ---- state
    std::shared_ptr<platform::ProgressHUD> iOS7HUD;
    std::weak_ptr<platform::Button> reBtn;
    std::vector<std::shared_ptr<OrderModel>> datasource;
    std::int32_t currentPage = 0;
    bool isRereshing = false;
    std::vector<std::string> GrabSingleArray;
    std::string startOrderId;
    std::shared_ptr<OrderModel> startModel;
    std::shared_ptr<platform::TableView> newsListTab;
    std::shared_ptr<QueryBtn> qBtn;
    std::shared_ptr<platform::Label> noList;

    std::shared_ptr<platform::DimmedOverlay> holedView;
    std::shared_ptr<platform::ImageView> adImg;
    std::shared_ptr<platform::Button> closeImgBtn;
    std::optional<std::string> openUrl;

    static constexpr const char* kBusyText = "正在刷新列表";
    // How long a refresh waits for its position result: one fix, which the position reporter
    // expects every 30 s, and the upload of it, which a request gives up on after 60 s. None comes
    // when there is no location service yet or the fix never arrives; past this the refresh ends
    // as a failed fix, so that the next one is not held back for as long as the hall stays.
    static constexpr double kPositionWait = 30.0 + 60.0;
    static constexpr int kEmptyLabelTag = 123;

private:
    void setUpList();
    void routeSession(const platform::Json* reply);
    void pushLoginPage();
    // Page "0": replaces the rows when its reply comes, whatever else is outstanding.
    bool requestFirstPage(std::function<void(bool loaded)> done);
    void emptyRows();
    void addPictureOverlay(int levelsUp);
    void addPictureTap();
    std::shared_ptr<StartViewController> me() { return self<StartViewController>(); }

    // A refresh is under way from the fix it asks for to the end of the list it loads.
    void refreshEnded();
    void awaitPosition();
    void stopAwaitingPosition();
    void positionNeverCame();

    // Every page-0 request starts a new generation; a footer reply of an older one is dropped.
    std::uint64_t listGeneration_ = 0;
    bool refreshing_ = false;
    bool refreshAgain_ = false;
    std::uint64_t positionWait_ = 0;
};
