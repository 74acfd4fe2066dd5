/*
 * Hands a route to a map app. showSheetWithCity stores the city, start and end on the process-wide
 * instance and shows a sheet of map apps that answer canOpenURL. The sheet's callback maps the
 * tapped title back to an app index, and startNavigation opens the URL that navigationURL builds
 * for that index. The route is kept in fields, so each URL uses whatever the last
 * showSheetWithCity stored. Every value is escaped separately before it goes into its query field.
 */
#include "map/MapNavigationManager.h"

#include "platform/foundation/Process.h"
#include "platform/foundation/Text.h"
#include "platform/net/FormEncoder.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

// Indexes into kTitles and kTestAddresses, so they must follow the arrays' order.
constexpr unsigned long kApple = 0, kBaidu = 1, kGoogle = 2, kAmap = 3, kTencent = 4;

// Every value goes into its own query field escaped on its own, so an address holding "&", "=" or
// "#" stays one value and cannot add fields of its own to the other app's request.
std::string value(const std::string& text) { return platform::FormEncoder::escape(text); }

}  // namespace

// Every call returns the same instance held by the process, so a route stored through one caller
// is seen by all of them.
std::shared_ptr<MapNavigationManager> MapNavigationManager::shardMBManager() {
    return platform::Process::current().single<MapNavigationManager>();
}

void MapNavigationManager::showSheetWithCity(const std::string& city, const std::string& start,
                                             const std::string& end) {
    auto manager = shardMBManager();
    manager->city = city;
    manager->start = start;
    manager->end = end;
    manager->showSheet();
}

void MapNavigationManager::showSheet() {
    auto app = platform::Application::sharedApplication();
    std::array<bool, kTestAddresses.size()> installed{};
    // One canOpenURL check per app, indexed the same way as kTitles.
    for (std::size_t i = 0; i < kTestAddresses.size(); ++i) installed[i] = app->canOpenURL(kTestAddresses[i]);

    std::optional<std::string> destructive;
    // Only three apps can appear: Amap as the destructive button, then Apple and Baidu. Google and
    // Tencent are never offered here, although navigationURL can still build their URLs.
    if (installed[kAmap]) destructive = kTitles[kAmap];
    std::vector<std::string> others;
    if (installed[kApple]) others.emplace_back(kTitles[kApple]);
    if (installed[kBaidu]) others.emplace_back(kTitles[kBaidu]);
    // The sheet is given a weak reference to this manager as its delegate, so the sheet does not
    // keep the manager alive.
    auto sheet = std::make_shared<platform::ActionSheet>(kSheetTitle, weak_from_this(), std::string(kCancelTitle),
                                                         destructive, std::move(others));
    sheet->showInView(app->keyWindow());
}

void MapNavigationManager::actionSheetClickedButtonAtIndex(const std::shared_ptr<platform::ActionSheet>& sheet,
                                                           long buttonIndex) {
    const std::string title = sheet->buttonTitleAtIndex(buttonIndex);
    // Starts one past the last app, so a title that is not in kTitles, such as the cancel
    // button's, leaves the index at 5. navigationURL then returns an empty string and nothing is
    // opened.
    unsigned long index = kTitles.size();
    for (std::size_t i = 0; i < kTitles.size(); ++i) {
        if (title == kTitles[i]) {
            index = i;
            break;
        }
    }
    startNavigation(index);
}

std::string MapNavigationManager::navigationURL(unsigned long index) const {
    // Each case fills its format's placeholders in order with escaped values; Baidu and Tencent
    // also receive appName, and Google receives both appName and urlScheme.
    switch (index) {
        case kApple:
            return platform::format("http://maps.apple.com/?saddr=%@&daddr=%@&dirflg=w", value(start), value(end));
        case kBaidu:
            return platform::format("baidumap://map/direction?origin=%@&destination=%@&mode=walking&region=%@&src=%@",
                                    value(start), value(end), value(city), value(appName));
        case kGoogle:
            return platform::format("comgooglemaps://?x-source=%@&x-success=%@&saddr=%@&daddr=%@&directionsmode=bicycling",
                                    value(appName), value(urlScheme), value(start), value(end));
        case kAmap:
            return platform::format(
                "iosamap://path?sourceApplication=%@&sid=BGVIS1&sname=%@&did=BGVIS2&dname=%@&dev=0&m=2&t=2",
                value(appName), value(start), value(end));
        case kTencent:
            return platform::format("qqmap://map/routeplan?type=walk&from=%@&to=%@&policy=1&referer=%@", value(start),
                                    value(end), value(appName));
        default:
            return {};
    }
}

void MapNavigationManager::startNavigation(unsigned long index) {
    const std::string url = navigationURL(index);
    // An empty URL means the index is past the apps, so nothing is opened.
    if (url.empty()) return;
    platform::Application::sharedApplication()->openURL(url);
}
