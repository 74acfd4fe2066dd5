#include "info/MsgCenterViewController.h"

#include <unordered_set>

#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

using platform::Json;

namespace {

// The list starts under the bars on a device that lays its screens out from the top (an iPod).
constexpr double kIPodTop = 64;
constexpr double kTop = 5;

// The listed ids, each once: a message is the same whether the server sent its id as a number or
// as text, so ids are told apart by their text.
class ListedIds {
public:
    void add(const Json& id) {
        if (!id.is_string() && !id.is_number()) return;
        if (seen_.insert(platform::description(id)).second) ids_.push_back(id);
    }
    Json take() { return std::move(ids_); }

private:
    Json ids_ = Json::array();
    std::unordered_set<std::string> seen_;
};

}  // namespace

void MsgCenterViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setUpBar("消息中心");
    const bool iPod = platform::rangeOfString(platform::Device::current()->model(), "iPod").found();
    setUpTable(iPod ? kIPodTop : kTop, true);
    openList();
}

bool MsgCenterViewController::requestPage(std::int32_t page, AppManager::CallBack callBack) {
    auto manager = AppManager::sharedManager();
    return manager && manager->getMsgCenterListPage(platform::format("%d", page), std::move(callBack), true);
}

bool MsgCenterViewController::getMsgCenterListPageOK(const Json* reply, bool nextPage) {
    const bool taken = takePage(reply, nextPage);
    if (taken && !nextPage) rememberListedIds();
    return taken;
}

void MsgCenterViewController::rememberListedIds() const {
    auto manager = AppManager::sharedManager();
    if (!manager) return;
    // Lists stored by earlier versions may hold an id many times: it is kept once, where it came first.
    ListedIds listed;
    if (manager->doneNews().is_array())
        for (const Json& id : manager->doneNews()) listed.add(id);
    for (const Json& record : msgArray)
        if (const Json* id = platform::lookup(record, "id")) listed.add(*id);
    Json ids = listed.take();
    platform::UserDefaults::standardUserDefaults()->setString(ids.dump(2, ' ', false, Json::error_handler_t::replace),
                                                              kDoneNewsKey);
    manager->setDoneNews(std::move(ids));
}

void MsgCenterViewController::showDate(platform::Label& dateLabel, const Json& record) const {
    const Json* added = platform::lookup(record, "addtime");
    dateLabel.setHidden(false);
    const bool readable = platform::isText(added) || platform::isNumber(added);
    dateLabel.setText(readable ? dateFormatter_.stringFromDate(platform::intValue(added)) : "");
}

void MsgCenterViewController::leftDrawerButtonPress() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
