// What each order load lays out: the action controls, the report item, the map's state and the map
// operation, the panel's texts, and loads that bring no order.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "map/MapAddressView.h"
#include "platform/geo/MapView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "tests/support/InServiceWorld.h"

using testing_support::InServiceWorld;
using platform::Json;
using testing::ElementsAre;
using testing::ElementsAreArray;
using State = InServiceWorld::State;
using VC = InServiceViewController;

namespace {

// The kind of map work one load did, as mapOperation classifies it from route searches and
// annotations.
enum class MapOp { None, ShopMarker, RouteToShop, RoutesToShopAndCustomer };

// Turns a MapOp into words so that EXPECT_STREQ failures read as names. The final return covers
// values outside the four enumerators.
const char* nameOf(MapOp op) {
    switch (op) {
        case MapOp::None: return "none";
        case MapOp::ShopMarker: return "shop marker";
        case MapOp::RouteToShop: return "route to the shop";
        case MapOp::RoutesToShopAndCustomer: return "routes to the shop and on to the customer";
    }
    return "";
}

// What the map did during one load: a marker for the shop, and the routes asked for.
MapOp mapOperation(InServiceWorld& w, std::size_t searchesBefore) {
    // Only searches started after index searchesBefore belong to this load; their destinations are
    // collected in order.
    const auto& searches = w.routes->searches();
    std::vector<platform::Coordinate> targets;
    for (std::size_t i = searchesBefore; i < searches.size(); ++i) targets.push_back(searches[i].to);
    // This tolerance of 1e-4 degrees is looser than the 1e-5 used by the map tests.
    auto near = [](platform::Coordinate a, platform::Coordinate b) {
        return std::abs(a.latitude - b.latitude) < 1e-4 && std::abs(a.longitude - b.longitude) < 1e-4;
    };
    // One search to the shop means RouteToShop. Two searches, shop then customer, mean
    // RoutesToShopAndCustomer. Any other non-empty set of searches is None, so unexpected routes
    // never pass as a shop marker.
    if (targets.size() == 1 && near(targets[0], InServiceWorld::kShop)) return MapOp::RouteToShop;
    if (targets.size() == 2 && near(targets[0], InServiceWorld::kShop) && near(targets[1], InServiceWorld::kCustomer))
        return MapOp::RoutesToShopAndCustomer;
    if (!targets.empty()) return MapOp::None;
    // With no searches, the load counts as ShopMarker only when the last annotation is the
    // screen's pointAnnotation, compared as pointers.
    const auto& markers = w.screen()->mapview->annotations();
    const bool shop = !markers.empty() && markers.back() == w.screen()->pointAnnotation;
    return shop ? MapOp::ShopMarker : MapOp::None;
}

// One row of the load table. The first fields set up the record: is_grab as raw JSON, so numbers,
// text and a missing key can all be tried, plus grab_status, ownership, store_time and the goods
// count. The rest are expectations: action tags in order, right item text, map status, map
// operation, centre-button visibility and customer-distance visibility.
struct LoadCase {
    const char* what;
    Json isGrab;  // null: the key is left out
    int grabStatus;
    bool own;
    int storeTime;
    int goods;
    std::vector<int> actions;
    const char* rightItem;
    const char* mapStatus;
    MapOp map;
    bool locButton;
    bool customerDistance;
};

// Starts from the not-grabbed record and overwrites each field from the row. Ownership sets
// server_id to the courier's id, otherwise "8". Each goods entry gets a distinct phone; for
// example, i = 0 gives "13551000000".
Json recordFor(const LoadCase& c) {
    Json order = InServiceWorld::order(State::NotGrabbed);
    if (c.isGrab.is_null()) order.erase("is_grab");
    else order["is_grab"] = c.isGrab;
    order["grab_status"] = c.grabStatus;
    order["server_id"] = c.own ? InServiceWorld::kCourierId : "8";
    order["store_time"] = c.storeTime;
    order["goods"] = Json::array();
    for (int i = 0; i < c.goods; ++i) order["goods"].push_back({{"phone", "1355100000" + std::to_string(i)}});
    return order;
}

// Short names for the control tags, so the table's action column fits on one line.
constexpr int kGrab = VC::kGrabButtonTag, kWait = VC::kWaitingViewTag, kDeliver = VC::kDeliverButtonTag,
              kArrive = VC::kArriveButtonTag, kContacts = VC::kContactsViewTag;

}  // namespace

// Reading one row: "own, delivering" has store_time 5 and one goods entry, so it expects deliver
// plus contacts, map status "2", both routes, the centre button and the distance. With two goods
// the actions stay the same, but the map falls back to status "1" and a shop marker only.
TEST(InServiceState, EachLoadShowsTheControlsAndMapOfItsState) {
    // clang-format off
    const LoadCase cases[] = {
        // what                            is_grab     gs own    store goods actions               right item  map  operation                            loc    distance
        {"not grabbed",                    0,          0, false, 0,    1, {kGrab},                 "",        "0", MapOp::ShopMarker,                   false, false},
        {"is_grab absent",                 nullptr,    0, false, 0,    1, {kGrab},                 "",        "0", MapOp::ShopMarker,                   false, false},
        {"is_grab as text",                "0",        0, false, 0,    1, {kGrab},                 "",        "0", MapOp::ShopMarker,                   false, false},
        {"grabbed, waiting (1)",           1,          1, false, 0,    1, {kWait},                 "",        "0", MapOp::ShopMarker,                   false, false},
        {"grabbed, waiting (2)",           "1",        2, false, 0,    1, {kWait},                 "",        "0", MapOp::ShopMarker,                   false, false},
        {"another courier's order",        1,          3, false, 0,    1, {},                      "上报异常", "0", MapOp::None,                         false, false},
        {"own, going to the shop",         1,          3, true,  0,    1, {kArrive, kContacts},    "上报异常", "1", MapOp::RouteToShop,                  true,  false},
        {"own, to the shop, two goods",    1,          3, true,  0,    2, {kArrive, kContacts},    "上报异常", "1", MapOp::ShopMarker,                   false, false},
        {"own, to the shop, no goods",     1,          3, true,  0,    0, {kArrive, kContacts},    "上报异常", "1", MapOp::ShopMarker,                   false, false},
        {"own, delivering",                1,          3, true,  5,    1, {kDeliver, kContacts},   "上报异常", "2", MapOp::RoutesToShopAndCustomer,      true,  true},
        {"own, delivering two goods",      1,          3, true,  5,    2, {kDeliver, kContacts},   "上报异常", "1", MapOp::ShopMarker,                   true,  false},
        {"grab status unknown",            1,          4, true,  0,    1, {},                      "",        "0", MapOp::None,                         false, false},
        {"is_grab unknown",                2,          3, true,  0,    1, {},                      "",        "0", MapOp::None,                         false, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InServiceWorld w;
        auto screen = w.open();
        // The search count is taken before the load so mapOperation sees only this load's
        // searches.
        const auto searches = w.routes->searches().size();
        w.load(recordFor(c));
        EXPECT_THAT(w.shownActions(), ElementsAreArray(c.actions));
        EXPECT_EQ(w.rightItem(), c.rightItem);
        EXPECT_EQ(screen->mapStatus, std::optional<std::string>(c.mapStatus));
        EXPECT_STREQ(nameOf(mapOperation(w, searches)), nameOf(c.map));
        // The button's visibility is compared to the row; the weak pointer is assumed to be alive
        // here.
        EXPECT_EQ(!screen->locButton.lock()->isHidden(), c.locButton);
        EXPECT_EQ(w.shows(VC::kCustomerDistanceCaptionTag), c.customerDistance);
        EXPECT_EQ(w.shows(VC::kCustomerDistanceLabelTag), c.customerDistance);
        // Only the two delivering rows meet all four conditions. Both expect the distance written
        // with two decimals and the 公里 unit.
        if (c.own && c.storeTime != 0 && c.grabStatus == 3 && c.isGrab == 1) {
            EXPECT_EQ(screen->customerDistanceLabel->text(), "1.50公里") << "set with one delivery or more";
        }
    }
}

TEST(InServiceState, ASequenceOfLoadsFollowsTheOrderAndAnotherCouriersOrderHidesEveryAction) {
    InServiceWorld w;
    auto screen = w.open();
    // Before any load, no action control shows.
    EXPECT_THAT(w.shownActions(), ElementsAre()) << "nothing to act on before the first load";

    w.load(InServiceWorld::order(State::NotGrabbed));
    EXPECT_THAT(w.shownActions(), ElementsAre(kGrab));
    // Layout runs before the zoom is read; the not-grabbed shop marker sits at 16.
    w.ui.layout();
    EXPECT_EQ(screen->mapview->zoomLevel(), 16);

    // Every later load is preceded by refreshData, which sends the request that w.load answers.
    screen->refreshData();
    w.load(InServiceWorld::order(State::Waiting));
    EXPECT_THAT(w.shownActions(), ElementsAre(kWait));

    screen->refreshData();
    w.load(InServiceWorld::order(State::ToShop));
    EXPECT_THAT(w.shownActions(), ElementsAre(kArrive, kContacts));
    EXPECT_EQ(w.rightItem(), "上报异常");

    screen->refreshData();
    w.load(InServiceWorld::order(State::Delivering));
    EXPECT_THAT(w.shownActions(), ElementsAre(kDeliver, kContacts));
    EXPECT_EQ(screen->mapStatus, "2");
    // While delivering, the bubble's caption switches to the delivery-address text and its nav
    // state is 1.
    EXPECT_EQ(screen->bgView->storeLabel->text(), "送货地址");
    EXPECT_EQ(screen->bgView->navState(), 1u);

    // An odd is_grab leaves every action as it was, except arrival, which each load hides.
    screen->refreshData();
    Json odd = InServiceWorld::order(State::Delivering);
    odd["is_grab"] = 2;
    w.load(odd);
    EXPECT_THAT(w.shownActions(), ElementsAre(kDeliver, kContacts));
    // The odd load also resets the map status to "0".
    EXPECT_EQ(screen->mapStatus, "0");
    EXPECT_EQ(screen->bgView->navState(), 0u) << "each load leads to the shop first";

    screen->refreshData();
    // Another courier's order hides every action and the centre button but keeps the report item.
    w.load(InServiceWorld::order(State::OthersOrder));
    EXPECT_THAT(w.shownActions(), ElementsAre());
    EXPECT_EQ(w.rightItem(), "上报异常");
    EXPECT_TRUE(screen->locButton.lock()->isHidden());
}

TEST(InServiceState, ThePanelTextsOfALoad) {
    InServiceWorld w;
    auto screen = w.open();
    Json order = InServiceWorld::order(State::ToShop);
    // Prices may be text ("2") or a number (1.5); both are shown, and each entry is followed by
    // two spaces.
    order["subsidies"] = Json::array({{{"title", "雨天补贴"}, {"price", "2"}}, {{"title", "夜间"}, {"price", 1.5}}});
    order["order_total"] = "2";
    order["server_price"] = "12.345";
    w.load(order);
    EXPECT_EQ(screen->shopNameLabel->text(), "川味小馆");
    EXPECT_EQ(screen->shopAddressLabel->text(), "地址 成都市青羊区人民中路一段18号");
    EXPECT_EQ(screen->addressLabel->text(), "成都市青羊区东城根上街88号");
    EXPECT_EQ(screen->subsidyLabel->text(), "雨天补贴2元  夜间1.5元  ");
    // order_total "2" gives the "2单" prefix, and server_price "12.345" is shown with two decimals
    // as 12.35.
    EXPECT_EQ(screen->incomeLabel->text(), "2单总收入12.35元");
    EXPECT_EQ(screen->bgView->storeLabel->text(), "川味小馆");
    EXPECT_EQ(screen->navigationItem().title(), "订单详情");
    EXPECT_TRUE(screen->navigationItem().hidesBackButton());
}

TEST(InServiceState, SubsidiesAndRemarksByWhatTheyHold) {
    // subsidyText, grey, remarkShown and the two heights are what each load must produce. grey
    // means the subsidy text is drawn in light grey.
    struct Case {
        const char* what;
        Json subsidies;
        Json remarks;  // "absent" leaves the key out
        const char* subsidyText;
        bool grey;
        bool remarkShown;
        double contentHeight;
        double mapHeight;
    };
    // Only a null subsidies value gives the placeholder, and in grey. Only a remark that is
    // non-empty text shows the hint line, and the map then shrinks from 305 to 265.
    const Case cases[] = {
        {"no subsidy, empty remark", nullptr, "", "此订单暂无补贴", true, false, 165, 305},
        {"empty list, remark", Json::array(), "少放辣", "", false, true, 165, 265},
        {"absent subsidies, absent remark", "absent", "absent", "", false, false, 165, 305},
        {"subsidies of another type, null remark", "x", nullptr, "", false, false, 165, 305},
        {"a remark that is a list", Json::array(), Json::array({1}), "", false, false, 165, 305},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InServiceWorld w;
        auto screen = w.open();
        Json order = InServiceWorld::order(State::NotGrabbed);
        // The JSON value is compared with the string "absent" to decide whether to drop the key
        // instead of setting it.
        if (c.subsidies == "absent") order.erase("subsidies");
        else order["subsidies"] = c.subsidies;
        if (c.remarks == "absent") order.erase("remarks");
        else order["remarks"] = c.remarks;
        w.load(order);
        EXPECT_EQ(screen->subsidyLabel->text(), c.subsidyText);
        EXPECT_EQ(screen->subsidyLabel->textColor() == platform::Color::lightGray(), c.grey);
        EXPECT_EQ(!screen->hintLabel->isHidden(), c.remarkShown);
        if (c.remarkShown) {
            EXPECT_EQ(screen->hintLabel->text(), " 备注 少放辣");
        }
        EXPECT_EQ(screen->contentViewHeight->constant(), c.contentHeight);
        EXPECT_EQ(screen->mapview->frame().height(), c.mapHeight);
    }

    // A null remark changes nothing: the remark line of the load before stays.
    InServiceWorld w;
    auto screen = w.open();
    Json order = InServiceWorld::order(State::NotGrabbed);
    order["remarks"] = "门口等";
    w.load(order);
    screen->refreshData();
    order["remarks"] = nullptr;
    w.load(order);
    EXPECT_FALSE(screen->hintLabel->isHidden());
    // The map keeps the 40-point reduction from the earlier remark.
    EXPECT_EQ(screen->mapview->frame().height(), 265);

    // On a 480-point screen the map starts at 220 and a remark makes it 180.
    InServiceWorld small({.approvedHall = true, .screen = {320, 480}});
    auto little = small.open();
    EXPECT_EQ(little->mapview->frame().height(), 220);
    order["remarks"] = "门口等";
    small.load(order);
    EXPECT_EQ(little->mapview->frame().height(), 180);
}

// A load that brings no order (a failed request, an unreadable or empty reply, a "data" that is not
// a record) keeps what the screen showed and says it failed, once.
TEST(InServiceState, ALoadWithoutAnOrderKeepsTheLayoutAndSaysSo) {
    // answer drives the reply to the second load, and toasts lists the messages expected from it.
    struct Case {
        const char* what;
        std::function<void(InServiceWorld&)> answer;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {"transport failure", [](InServiceWorld& w) { w.failLoad(); }, {"查询订单资料失败"}},
        {"empty reply", [](InServiceWorld& w) { w.loadReply(Json::object()); }, {"查询订单资料失败"}},
        {"data is text",
         [](InServiceWorld& w) {
             w.loadReply({{"code", 10000}, {"data", "41"}});
         },
         {"查询订单资料失败"}},
        {"data is a list",
         [](InServiceWorld& w) {
             w.loadReply({{"code", 10000}, {"data", Json::array({1})}});
         },
         {"查询订单资料失败"}},
        {"data is null",
         [](InServiceWorld& w) {
             w.loadReply({{"code", 10000}, {"data", nullptr}});
         },
         {"查询订单资料失败"}},
        {"empty record, refused",
         [](InServiceWorld& w) {
             w.loadReply({{"code", 10008}, {"msg", "此订单不存在"}, {"data", Json::object()}});
         },
         {"查询订单资料失败"}},
        {"no data, code unknown",
         [](InServiceWorld& w) {
             w.loadReply({{"code", 99999}});
         },
         {"查询订单资料失败"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InServiceWorld w;
        auto screen = w.open();
        w.load(InServiceWorld::order(State::ToShop));
        // Toasts from the first load are waited out so only this reply's messages are counted.
        w.waitOutToasts();
        // This sends the second request, which c.answer then replies to.
        screen->refreshData();
        c.answer(w);
        EXPECT_EQ(w.toasts(), c.toasts);
        // The screen stays as the earlier ToShop load left it: the same actions, map status "1"
        // and shop name.
        EXPECT_THAT(w.shownActions(), ElementsAre(kArrive, kContacts)) << "never the grab button on one's own order";
        EXPECT_EQ(screen->mapStatus, "1");
        EXPECT_EQ(screen->shopNameLabel->text(), "川味小馆");
    }
}

// Fields of other types than an order holds show empty texts, never "(null)" or a crash.
TEST(InServiceState, FieldsOfOtherTypesShowNothing) {
    InServiceWorld w;
    auto screen = w.open();
    Json order = InServiceWorld::order(State::Delivering);
    // Null text fields must show as empty strings.
    for (const char* key : {"shop_name", "user_address", "address", "distance", "order_total"}) order[key] = nullptr;
    order["goods"] = {{"phone", "1"}};
    // A server_id that is a list is no courier id.
    order["server_id"] = Json::array({7});
    order["server_price"] = Json::object();
    order["subsidies"] = Json::array({"x", nullptr, {{"title", Json::array()}, {"price", "3"}}});
    order["user_latitude"] = true;
    order["address_lat"] = Json::object();
    w.load(order);
    EXPECT_EQ(screen->shopNameLabel->text(), "");
    EXPECT_EQ(screen->shopAddressLabel->text(), "地址 ");
    EXPECT_EQ(screen->addressLabel->text(), "");
    // A null order_total leaves the count empty, and an object server_price shows as 0.00.
    EXPECT_EQ(screen->incomeLabel->text(), "单总收入0.00元");
    // The "x" and null entries each show as "元  " with no title or price. The entry whose title is
    // a list shows its price of 3 with an empty title.
    EXPECT_EQ(screen->subsidyLabel->text(), "元  元  3元  ");
    // A list is no courier id: this is another courier's order.
    EXPECT_THAT(w.shownActions(), ElementsAre());
}
