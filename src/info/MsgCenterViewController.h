#pragma once
#include "info/InfoListViewController.h"
#include "platform/foundation/DateFormatter.h"

// The message centre, "消息中心" (scene "MsgCenterViewController", pushed by the order hall's
// message button): the platform's notices, newest first, paged by pull-down and pull-up, each
// row opening its message page. The ids of every first page are remembered as listed
// ("doneNews"), each id once.
class MsgCenterViewController : public InfoListViewController {
public:
    static constexpr const char* kSceneIdentifier = "MsgCenterViewController";
    static constexpr const char* kDoneNewsKey = "doneNews";

    MsgCenterViewController() : InfoListViewController("暂无消息") {}
    std::string className() const override { return "MsgCenterViewController"; }

    void viewDidLoad() override;
    // A page's reply (none after a failure); true when its rows were taken in.
    bool getMsgCenterListPageOK(const platform::Json* reply, bool nextPage);
    // Back to the hall.
    void leftDrawerButtonPress() override;

protected:
    bool requestPage(std::int32_t page, AppManager::CallBack callBack) override;
    bool pageArrived(const platform::Json* reply, bool nextPage) override {
        return getMsgCenterListPageOK(reply, nextPage);
    }
    void showDate(platform::Label& dateLabel, const platform::Json& record) const override;

private:
    // Adds the ids of the rows to the listed ids, stored and in AppManager.
    void rememberListedIds() const;

    platform::DateFormatter dateFormatter_{"yy/MM/dd"};
};
