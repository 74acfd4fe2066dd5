// The address bar in the map's bubble and the hand-off of its route to a navigation app.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "map/MapAddressView.h"
#include "map/MapNavigationManager.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "session/UserInformationManager.h"
#include "tests/support/InServiceWorld.h"

using testing_support::InServiceWorld;
using platform::Json;
using testing::ElementsAre;
using testing::ElementsAreArray;
using State = InServiceWorld::State;
using Strings = std::vector<std::string>;

namespace {

// Schemes of a phone with the built-in maps: a case with appleMaps false keeps only "tel", and
// then the "苹果地图" title is missing from the sheet.
const std::set<std::string> kPhoneSchemes{"http", "https", "tel"};

// Returns null when no alert is visible or the visible alert is not an ActionSheet; each caller
// asserts on the result.
std::shared_ptr<platform::ActionSheet> visibleSheet(InServiceWorld& w) {
    return std::dynamic_pointer_cast<platform::ActionSheet>(w.ui.visibleAlert());
}

}  // namespace

TEST(MapAddressView, CutsTheShownAddressByWholeCharactersAndKeepsItWhole) {
    testing_support::TestProcess process;
    auto bar = MapAddressView::viewFromNIB();
    // viewFromNIB hands back the same bar on every call, so what one test sets stays on it for the
    // next steps.
    EXPECT_EQ(bar, MapAddressView::viewFromNIB()) << "one bar for the whole app";
    EXPECT_EQ(bar->image().name(), "navigation_allbg");
    // Builds n copies of piece, so the lengths of the addresses below are counted in characters.
    auto times = [](int n, const std::string& piece) {
        std::string text;
        for (int i = 0; i < n; ++i) text += piece;
        return text;
    };
    const std::string nineteen = times(19, "路");
    const std::string twenty = times(20, "路");
    const std::string pairAtTheCut = times(18, "路") + "\xF0\x9F\x8F\xAA" + "店";  // a character of two units at 19-20
    struct Case {
        std::string address, shown;
    };
    // The label shows at most 19 characters and cuts only between whole characters, while
    // endAddress always keeps the full text. Twenty "路" show as nineteen. With eighteen "路" and
    // then a two-unit character at units 19-20, keeping 19 units would split that character, so
    // only the eighteen are shown. An empty address shows empty.
    for (const auto& c : {Case{"", ""}, Case{nineteen, nineteen}, Case{twenty, nineteen},
                          Case{pairAtTheCut, times(18, "路")}}) {
        SCOPED_TRACE(c.address);
        bar->setAddress(c.address);
        EXPECT_EQ(bar->addressLabel->text(), c.shown);
        EXPECT_EQ(bar->endAddress(), c.address);
    }

    // In state 0 the address set becomes storeAddress. In state 1 it becomes only the end, and
    // storeAddress keeps the shop's address as the route's start.
    bar->setNavState(0);
    bar->setAddress("店的地址");
    EXPECT_EQ(bar->storeAddress(), "店的地址");
    bar->setNavState(1);
    bar->setAddress("顾客的地址");
    EXPECT_EQ(bar->storeAddress(), "店的地址") << "leading to the customer, the route starts at the shop";
    EXPECT_EQ(bar->endAddress(), "顾客的地址");
    // setIsClick(false) turns off the bar's button.
    bar->setIsClick(false);
    EXPECT_FALSE(bar->btn->isEnabled());
}

TEST(MapNavigation, TheSheetOffersTheInstalledAppsInItsOrder) {
    struct Case {
        std::set<std::string> extra;
        bool appleMaps;
        Strings titles;
    };
    // The order is fixed: "高德地图" first, then "苹果地图", then "百度地图", and "取消" always last.
    // comgooglemaps and qqmap are never listed, even when installed.
    const Case cases[] = {
        {{}, true, {"苹果地图", "取消"}},
        {{"baidumap"}, true, {"苹果地图", "百度地图", "取消"}},
        {{"iosamap"}, true, {"高德地图", "苹果地图", "取消"}},
        {{"baidumap", "iosamap"}, true, {"高德地图", "苹果地图", "百度地图", "取消"}},
        {{"comgooglemaps", "qqmap"}, true, {"苹果地图", "取消"}},
        {{"iosamap"}, false, {"高德地图", "取消"}},
        {{"baidumap"}, false, {"百度地图", "取消"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.titles));
        // Each case gets a fresh world, and the installed schemes are set before the sheet is
        // shown.
        InServiceWorld w;
        auto schemes = c.appleMaps ? kPhoneSchemes : std::set<std::string>{"tel"};
        schemes.insert(c.extra.begin(), c.extra.end());
        platform::Application::sharedApplication()->setInstalledSchemes(schemes);
        MapNavigationManager::showSheetWithCity("成都市", "起点", "终点");
        auto sheet = visibleSheet(w);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), "请选择您已经安装的导航工具");
        EXPECT_EQ(sheet->buttonTitles(), c.titles);
        // The first button is marked destructive only when iosamap is installed, and that is also
        // when "高德地图" sits at index 0. Otherwise the index is -1.
        EXPECT_EQ(sheet->destructiveButtonIndex(), c.extra.count("iosamap") ? 0 : -1);
        EXPECT_EQ(sheet->shownInView(), platform::Application::sharedApplication()->keyWindow());
        // The count before the answer; answering "取消" must open nothing.
        const auto opened = platform::Application::sharedApplication()->requestedURLs().size();
        ASSERT_TRUE(w.ui.answerAlert("取消"));
        EXPECT_EQ(platform::Application::sharedApplication()->requestedURLs().size(), opened);
    }
}

// Each value goes into the other app's URL escaped on its own: an address with "&", "=", "#" or "?"
// stays one value.
TEST(MapNavigation, EachAppsURLWithItsValuesEscapedOneByOne) {
    InServiceWorld w;
    platform::Application::sharedApplication()->setInstalledSchemes(
        {"http", "https", "baidumap", "iosamap", "comgooglemaps", "qqmap"});
    // The shared manager keeps city, start and end as plain fields; startNavigation and
    // navigationURL build each URL from them.
    auto manager = MapNavigationManager::shardMBManager();
    manager->city = "成都";
    manager->start = "中 1&x=2";
    manager->end = "B#3?";
    const Strings expected = {
        "http://maps.apple.com/?saddr=%E4%B8%AD%201%26x%3D2&daddr=B%233%3F&dirflg=w",
        "baidumap://map/direction?origin=%E4%B8%AD%201%26x%3D2&destination=B%233%3F&mode=walking"
        "&region=%E6%88%90%E9%83%BD&src=courier",
        "comgooglemaps://?x-source=courier&x-success=courier%3A%2F%2F&saddr=%E4%B8%AD%201%26x%3D2&daddr=B%233%3F"
        "&directionsmode=bicycling",
        "iosamap://path?sourceApplication=courier&sid=BGVIS1&sname=%E4%B8%AD%201%26x%3D2&did=BGVIS2"
        "&dname=B%233%3F&dev=0&m=2&t=2",
        "qqmap://map/routeplan?type=walk&from=%E4%B8%AD%201%26x%3D2&to=B%233%3F&policy=1&referer=courier",
    };
    // urls is bound once and read after the opens below.
    const auto& urls = platform::Application::sharedApplication()->openedURLs();
    // Indices 0 to 4 give, in order, the Apple, Baidu, Google, Amap and QQ URLs. Index 5 adds
    // none, so the list holds five entries for six calls.
    for (unsigned long index = 0; index < 6; ++index) manager->startNavigation(index);
    EXPECT_THAT(urls, ElementsAreArray(expected)) << "and nothing for an index past the apps";

    // An empty city still leaves the region key, with an empty value.
    manager->city = "";
    EXPECT_THAT(manager->navigationURL(1), testing::HasSubstr("&region=&src=courier"));
}

// The bar's button, as the courier reaches it in the bubble: from where the courier is to the shop,
// then, delivering, from the shop to the customer.
TEST(MapNavigation, TheBubblesButtonRoutesToTheShopThenFromTheShopToTheCustomer) {
    InServiceWorld w;
    platform::Application::sharedApplication()->setInstalledSchemes({"http", "https", "baidumap"});
    auto session = UserInformationManager::shardUIManager();
    // The session's full location is the origin of the leg to the shop, and it shows escaped as
    // saddr.
    session->setCurrentFullLoc("四川省成都市武侯区人民南路4段1号");
    session->setCurrentCity("成都市");
    auto screen = w.open();
    w.load(InServiceWorld::order(State::ToShop));
    ASSERT_TRUE(w.ui.tapText("导航"));
    ASSERT_TRUE(w.ui.answerAlert("苹果地图"));
    const auto& urls = platform::Application::sharedApplication()->openedURLs();
    // Only the chosen app's URL is opened, one per tap and answer.
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls.back(),
              "http://maps.apple.com/?saddr=%E5%9B%9B%E5%B7%9D%E7%9C%81%E6%88%90%E9%83%BD%E5%B8%82%E6%AD%A6%E4%BE%AF%E5%8C%BA"
              "%E4%BA%BA%E6%B0%91%E5%8D%97%E8%B7%AF4%E6%AE%B51%E5%8F%B7"
              "&daddr=%E6%88%90%E9%83%BD%E5%B8%82%E9%9D%92%E7%BE%8A%E5%8C%BA%E4%BA%BA%E6%B0%91%E4%B8%AD%E8%B7%AF"
              "%E4%B8%80%E6%AE%B518%E5%8F%B7&dirflg=w");

    // The screen is refreshed before the Delivering order loads. The label then switches to the
    // delivery address, and the route begins where the first leg ended.
    screen->refreshData();
    w.load(InServiceWorld::order(State::Delivering));
    EXPECT_EQ(screen->bgView->storeLabel->text(), "送货地址");
    ASSERT_TRUE(w.ui.tapText("导航"));
    ASSERT_TRUE(w.ui.answerAlert("百度地图"));
    ASSERT_EQ(urls.size(), 2u);
    // The start, the destination with its mode, and the region with src are checked as separate
    // pieces of the same Baidu URL.
    EXPECT_THAT(urls.back(), testing::StartsWith("baidumap://map/direction?origin=%E6%88%90%E9%83%BD%E5%B8%82%E9%9D%92"));
    EXPECT_THAT(urls.back(), testing::HasSubstr("&destination=%E6%88%90%E9%83%BD%E5%B8%82%E9%9D%92%E7%BE%8A%E5%8C%BA"
                                                "%E4%B8%9C%E5%9F%8E%E6%A0%B9%E4%B8%8A%E8%A1%9788%E5%8F%B7&mode=walking"));
    EXPECT_THAT(urls.back(), testing::EndsWith("&region=%E6%88%90%E9%83%BD%E5%B8%82&src=courier"));
}
