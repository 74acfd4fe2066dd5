#pragma once
#include "info/InfoListViewController.h"

// The help centre, "帮助中心" (scene "HelpCenterPage", presented by the side menu in a navigation
// controller of its own): the help topics of page "0", each row opening its topic page. The list
// has no pull-down or pull-up: the paging it shares with the message centre is never set off.
class HelpCenterViewController : public InfoListViewController {
public:
    static constexpr const char* kSceneIdentifier = "HelpCenterPage";
    static constexpr double kTop = 5;

    HelpCenterViewController() : InfoListViewController("暂无帮助信息") {}
    std::string className() const override { return "HelpCenterViewController"; }

    void viewDidLoad() override;
    // A page's reply (none after a failure); true when its rows were taken in.
    bool getHelpCenterListPageOK(const platform::Json* reply, bool nextPage) { return takePage(reply, nextPage); }
    // Closes the help centre at once.
    void leftDrawerButtonPress() override;

protected:
    bool requestPage(std::int32_t page, AppManager::CallBack callBack) override;
    bool pageArrived(const platform::Json* reply, bool nextPage) override {
        return getHelpCenterListPageOK(reply, nextPage);
    }
    void showDate(platform::Label& dateLabel, const platform::Json& record) const override;
};
