#include "info/MsgCenterViewController.h"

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

bool isId(const Json& value) { return value.is_string() || value.is_number(); }

// One message, whether the server sent its id as a number or as text.
bool sameId(const Json& a, const Json& b) {
    return a == b || (isId(a) && isId(b) && platform::description(a) == platform::description(b));
}

void addOnce(Json& ids, const Json& id) {
    if (!isId(id)) return;
    for (const Json& known : ids)
        if (sameId(known, id)) return;
    ids.push_back(id);
}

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
    Json ids = Json::array();
    if (manager->doneNews().is_array())
        for (const Json& id : manager->doneNews()) addOnce(ids, id);
    for (const Json& record : msgArray)
        if (const Json* id = platform::lookup(record, "id")) addOnce(ids, *id);
    platform::UserDefaults::standardUserDefaults()->setString(
        ids.dump(2, ' ', false, Json::error_handler_t::replace), kDoneNewsKey);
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
