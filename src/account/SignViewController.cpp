/*
 * Builds the sign-in screen from the session's stored sign-in record and sends the sign-in
 * request. When the view loads, the record is fetched once and dropped unless it is an object. Its
 * "sign_date" text is parsed into two-digit days for the calendar, while "login_data" and
 * "sign_count" fill the scene's two tagged labels. Tapping the button calls sign, whose reply
 * reaches signOK only while the screen still exists. signOK shows the reply's message and, on
 * status 1, pops the screen after kCloseDelay if it is still on top.
 */
#include "account/SignViewController.h"

#include "account/Dovrinel.h"
#include "api/AppManager.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"
#include "widgets/MessageHUD.h"

using platform::Json;

namespace {

// Indexed from Sunday; dateLine shifts the calendar's weekday into this range.
constexpr const char* kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
constexpr int kMondayFirst = 2;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "yyyy-MM-dd", nothing more.
bool isDate(const std::string& item) {
    if (item.size() != 10 || item[4] != '-' || item[7] != '-') return false;
    // Only the shape is checked: digits at these eight places and dashes at 4 and 7, with no range
    // check on month or day.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(item[i])) return false;
    return true;
}

// The record's date line: none for a "login_data" that is no number (a record without the key,
// or no record at all, reads as 0, the first moment of 1970).
std::string dateLineOf(const std::optional<Json>& record) {
    const Json* login = record ? platform::lookup(*record, "login_data") : nullptr;
    // An array or object yields an empty line; a number, text or boolean is converted to seconds.
    if (login && !(login->is_number() || login->is_string() || login->is_boolean())) return "";
    return SignViewController::dateLine(platform::integerValue(login));
}

}  // namespace

std::vector<std::string> SignViewController::signedDays(const Json* signDate) {
    std::vector<std::string> days;
    // A missing or non-text value yields an empty list, so the calendar marks no day.
    if (!platform::isText(signDate)) return days;
    for (const auto& piece : platform::componentsSeparatedByString(signDate->get<std::string>(), ",")) {
        const std::string item = platform::trimWhitespace(piece);
        // Items padded with spaces are trimmed first, and items of any other shape are skipped.
        // The day is the last two characters, so an item ending in "-07" yields "07".
        if (isDate(item)) days.push_back(item.substr(8));
    }
    return days;
}

std::string SignViewController::dateLine(std::int64_t seconds) {
    const auto c = platform::Calendar().components(static_cast<double>(seconds));
    return platform::format("%ld年%ld月%ld日  星期%@", static_cast<long>(c.year), static_cast<long>(c.month),
                            static_cast<long>(c.day), kWeekdays[(c.weekday + 6) % 7]);
}

void SignViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("签到");
    navigationItem().setHidesBackButton(true);
    // The labels are found in the scene by tag. A view that is not a Label leaves the pointer
    // empty, and its text stays unset below.
    dateLable = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kDateTag));
    daysLable = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kDaysTag));
    userSignData = UserInformationManager::shardUIManager()->userSignData();
    // A record that is not an object is discarded, so every lookup below sees no record.
    if (userSignData && !userSignData->is_object()) userSignData.reset();

    const Json* record = userSignData ? &*userSignData : nullptr;
    // The calendar is built from the days parsed here and is not rebuilt after a sign-in.
    calendar = Dovrinel::withStartDay(kMondayFirst, signedDays(platform::lookup(record, "sign_date")));
    calendar->setFrame({20, kCalendarTop, 280, 400});
    view()->addSubview(calendar);

    if (dateLable) dateLable->setText(dateLineOf(userSignData));
    if (daysLable) daysLable->setText(platform::stringValue(platform::lookup(record, "sign_count")));
}

void SignViewController::sign() {
    auto client = AppManager::sharedManager();
    // Without a client the tap does nothing and no message appears.
    if (!client) return;
    std::weak_ptr<SignViewController> weak = self<SignViewController>();
    // The error is ignored; signOK gets only the reply, which may be absent.
    client->signWithCallBack([weak](const platform::HttpError*, const Json* reply) {
        if (auto screen = weak.lock()) screen->signOK(reply);
    });
}

void SignViewController::signOK(const Json* reply) {
    // The message shows for any reply, accepted or not; only status 1 goes on to close the screen.
    MessageHUD::showMessag(platform::stringValue(platform::lookup(reply, "msg")), view(), kMessageDelay);
    if (platform::intValue(platform::lookup(reply, "status")) != 1) return;
    std::weak_ptr<SignViewController> weak = self<SignViewController>();
    platform::mainLoop().postAfter(kCloseDelay, [weak] {
        auto screen = weak.lock();
        auto nav = screen ? screen->navigationController() : nullptr;
        // Only while it is still on top: what came over it in the meantime stays.
        if (nav && nav->topViewController() == screen) nav->popViewControllerAnimated(true);
    });
}
