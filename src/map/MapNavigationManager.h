#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/ui/ActionSheet.h"

// Hands a route between two addresses over to a navigation app on the phone: a sheet offers the
// apps that are installed, and the chosen one is opened by URL with the route filled in. The
// addresses are texts; the other app resolves them.
class MapNavigationManager : public platform::ActionSheetDelegate,
                             public std::enable_shared_from_this<MapNavigationManager> {
public:
    // The apps by index: the sheet's titles, the addresses that tell whether each is installed,
    // and the route URLs with their values in the order given beside each.
    static constexpr std::array<const char*, 5> kTitles{"苹果地图", "百度地图", "谷歌地图", "高德地图", "腾讯地图"};
    static constexpr std::array<const char*, 5> kTestAddresses{"http://maps.apple.com/", "baidumap://",
                                                               "comgooglemaps://", "iosamap://", "qqmap://map/"};
    static constexpr const char* kSheetTitle = "请选择您已经安装的导航工具";
    static constexpr const char* kCancelTitle = "取消";
    // The app's own name and URL scheme, handed to the other apps as the one asking.
    static constexpr const char* kAppName = "courier";
    static constexpr const char* kUrlScheme = "courier://";

    static std::shared_ptr<MapNavigationManager> shardMBManager();
    // Keeps the route on the shared instance and offers the apps.
    static void showSheetWithCity(const std::string& city, const std::string& start, const std::string& end);

    void showSheet();
    void actionSheetClickedButtonAtIndex(const std::shared_ptr<platform::ActionSheet>& sheet, long buttonIndex) override;
    // Opens app `index` (0 to 4) with the route; a larger index opens nothing.
    void startNavigation(unsigned long index);
    // The URL that app `index` is opened with; empty for an index past the apps.
    std::string navigationURL(unsigned long index) const;

    std::string urlScheme = kUrlScheme;
    std::string appName = kAppName;
    std::string start;
    std::string end;
    std::string city;
};
