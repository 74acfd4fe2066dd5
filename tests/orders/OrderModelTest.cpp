/*
 * Checks how an OrderModel is filled from one JSON list item, and how it turns the distance
 * between the courier's stored position and the item's coordinates into whole metres and a
 * caption. Each test builds a ModelWorld first. Its constructor stores the courier position in the
 * shared UserInformationManager session before any model is filled, because filling reads that
 * position to measure. The cases cover well-formed items, null, missing and wrongly typed members,
 * the distance rounding and wording, the row height, and reading a list into shared models that
 * outlive the JSON they came from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orders/OrderModel.h"
#include "platform/geo/GeoMath.h"
#include "session/UserInformationManager.h"
#include "tests/support/TestProcess.h"

using platform::Json;

namespace {

// Owns the test process and puts the courier at 30.67, 104.06. A model filled while it lives
// measures from there, so fullItem's coordinates give a distance of 0.
struct ModelWorld {
    testing_support::TestProcess app;
    ModelWorld() {
        auto session = UserInformationManager::shardUIManager();
        session->setCurrentLatitude("30.670000");
        session->setCurrentLongitude("104.060000");
    }
    // Fills a fresh model through setValueToModel, the same entry point that each list item goes
    // through.
    static OrderModel fill(const Json& item) {
        OrderModel model;
        model.setValueToModel(item);
        return model;
    }
};

// One item with every member the model reads. The coordinates match the courier's, the order id
// has leading zeros, and the latitude is text while the longitude is a number.
Json fullItem() {
    return {{"order_id", "00123"},       {"shop_name", "老王面馆"},    {"order_total", 2},
            {"server_price", "8.5"},     {"after_single", 1},         {"store_time", "5"},
            {"remarks", "要辣"},         {"user_address", "人民南路4段1号"}, {"user_phone", "13800000000"},
            {"user_latitude", "30.67"},  {"user_longitude", 104.06},  {"grab_status", 3},
            {"subsidies", Json::array({1, 2})}};
}

}  // namespace

TEST(OrderModel, FillsEveryFieldFromAListItem) {
    ModelWorld w;
    auto m = ModelWorld::fill(fullItem());
    // The id passes through a number, so "00123" comes back as "123".
    EXPECT_EQ(m.orderID, "123");
    EXPECT_EQ(m.merchant, "老王面馆");
    EXPECT_EQ(m.orderCount, "2");
    EXPECT_EQ(m.inCome, "8.5");
    EXPECT_EQ(m.after_single, 1u);
    EXPECT_EQ(m.store_time, 5u);
    // A non-empty remark is stored behind a fixed " 备注 " prefix. That non-empty hint is what makes
    // the row 172 tall rather than 132.
    EXPECT_EQ(m.hint, " 备注 要辣");
    EXPECT_EQ(m.address, Json("人民南路4段1号"));
    EXPECT_EQ(m.phone, "13800000000");
    EXPECT_EQ(m.merchantLatitude, Json("30.67"));
    EXPECT_EQ(m.merchantLongitude, Json(104.06));
    EXPECT_EQ(m.grabState, 3u);
    EXPECT_EQ(m.subsidies, Json::array({1, 2}));
    // Text "30.67" and number 104.06 both read as the courier's own position, so the floored
    // distance is 0 and the caption is in metres.
    EXPECT_EQ(m.numerDistance, 0);
    EXPECT_EQ(m.distance, "距你0米");
    EXPECT_EQ(m.cellHeight(), 172);
}

TEST(OrderModel, NullsMissingValuesAndOddTypes) {
    ModelWorld w;
    struct Case {
        const char* what;
        Json item;
        std::function<void(OrderModel&)> check;
    };
    // Each case fills a model from an item holding only the members it names. The results differ
    // by kind of absence: a null id gives "0", a null shop name gives a false value, and a missing
    // shop name gives the text "(null)".
    const std::vector<Case> cases = {
        {"order id as number", {{"order_id", 88}}, [](OrderModel& m) { EXPECT_EQ(m.orderID, "88"); }},
        {"order id as text", {{"order_id", "88"}}, [](OrderModel& m) { EXPECT_EQ(m.orderID, "88"); }},
        {"order id null", {{"order_id", nullptr}}, [](OrderModel& m) { EXPECT_EQ(m.orderID, "0"); }},
        {"shop name null", {{"shop_name", nullptr}}, [](OrderModel& m) { EXPECT_FALSE(m.merchant); }},
        {"shop name missing", Json::object(), [](OrderModel& m) { EXPECT_EQ(m.merchant, "(null)"); }},
        {"shop name number", {{"shop_name", 7}}, [](OrderModel& m) { EXPECT_EQ(m.merchant, "7"); }},
        {"price null", {{"server_price", nullptr}}, [](OrderModel& m) { EXPECT_EQ(m.inCome, "<null>"); }},
        {"remarks null",
         {{"remarks", nullptr}},
         [](OrderModel& m) {
             // A null remark, like the missing and empty ones below, leaves the hint empty with no
             // prefix, and the row drops to 132.
             EXPECT_EQ(m.hint, "");
             EXPECT_EQ(m.cellHeight(), 132);
         }},
        {"remarks missing", Json::object(),
         [](OrderModel& m) {
             EXPECT_EQ(m.hint, "");
             EXPECT_EQ(m.cellHeight(), 132);
         }},
        {"remarks empty",
         {{"remarks", ""}},
         [](OrderModel& m) {
             EXPECT_EQ(m.hint, "");
             EXPECT_EQ(m.cellHeight(), 132);
         }},
        {"remarks one char",
         {{"remarks", "快"}},
         [](OrderModel& m) {
             // A single character is enough for both the prefix and the taller row.
             EXPECT_EQ(m.hint, " 备注 快");
             EXPECT_EQ(m.cellHeight(), 172);
         }},
        {"phone empty", {{"user_phone", ""}}, [](OrderModel& m) { EXPECT_EQ(m.phone, "0"); }},
        {"phone null", {{"user_phone", nullptr}}, [](OrderModel& m) { EXPECT_FALSE(m.phone); }},
        {"phone with text after", {{"user_phone", "028-1234"}}, [](OrderModel& m) { EXPECT_EQ(m.phone, "28"); }},
        {"coordinates null",
         {{"user_latitude", nullptr}, {"user_longitude", nullptr}},
         [](OrderModel& m) {
             // Null coordinates leave both fields false, yet a distance is still measured. It
             // comes out above 1e6 metres, so null is not read as the courier's own position.
             EXPECT_FALSE(m.merchantLatitude);
             EXPECT_FALSE(m.merchantLongitude);
             EXPECT_GT(m.numerDistance, 1e6);
         }},
        {"grab state 1 drops subsidies",
         {{"grab_status", 1}, {"subsidies", Json::array({5})}},
         [](OrderModel& m) { EXPECT_FALSE(m.subsidies); }},
        {"grab state as text",
         {{"grab_status", "3abc"}, {"subsidies", "x"}},
         [](OrderModel& m) {
             // A text grab state is read up to its first non-digit, so "3abc" gives 3. With state
             // 3 the subsidies are kept as given, even a string, while state 1 above clears them.
             EXPECT_EQ(m.grabState, 3u);
             EXPECT_EQ(m.subsidies, Json("x"));
         }},
        {"integers from objects",
         {{"store_time", Json::object()}, {"after_single", Json::array()}},
         [](OrderModel& m) {
             // An object or array where an integer is expected reads as 0.
             EXPECT_EQ(m.store_time, 0u);
             EXPECT_EQ(m.after_single, 0u);
         }},
    };
    // SCOPED_TRACE labels any failure inside check with the case name, since every case runs
    // through this one loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = ModelWorld::fill(c.item);
        c.check(m);
    }
    // An item that is not a record reads as one without members.
    auto notARecord = ModelWorld::fill(Json::array({{"order_id", "9"}}));
    // A top-level array fills nothing, even one shaped like a record. The id falls back to "0" as
    // for null, and the shop name to "(null)" as when missing.
    EXPECT_EQ(notARecord.orderID, "0");
    EXPECT_EQ(notARecord.merchant, "(null)");
    EXPECT_FALSE(notARecord.address);
}

TEST(OrderModel, CutsDistanceToWholeMetresAndWritesIt) {
    struct Case {
        double metres;
        double whole;
        const char* text;
    };
    // Whole metres are the floor of the input, with negative, NaN and infinite distances read as
    // 0. Below 1000 the caption is in metres; from 1000 it is kilometres with two decimals. So
    // 1000.6 floors to 1000 and reads "1.00公里", and 1500 reads "1.50公里".
    const Case cases[] = {
        {999.7, 999, "距你999米"},        {1000.6, 1000, "距你1.00公里"}, {1500, 1500, "距你1.50公里"},
        {0, 0, "距你0米"},                {-3.5, 0, "距你0米"},          {std::nan(""), 0, "距你0米"},
        {std::numeric_limits<double>::infinity(), 0, "距你0米"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        const double whole = OrderModel::wholeMetres(c.metres);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(OrderModel::distanceText(whole), c.text);
    }
}

TEST(OrderModel, MeasuresFromTheStoredPositionInSinglePrecision) {
    ModelWorld w;
    auto m = ModelWorld::fill({{"user_latitude", "30.68"}, {"user_longitude", "104.07"}});
    // The model narrows both the stored and the item coordinates to float before measuring. The
    // expected value is therefore built from the same float-rounded degrees, through the same
    // GeoMath calls.
    const platform::Coordinate courier{static_cast<double>(30.67f), static_cast<double>(104.06f)};
    const platform::Coordinate shop{static_cast<double>(30.68f), static_cast<double>(104.07f)};
    const double metres = platform::GeoMath::metersBetweenMapPoints(platform::GeoMath::mapPointForCoordinate(courier),
                                                                    platform::GeoMath::mapPointForCoordinate(shop));
    EXPECT_EQ(m.numerDistance, std::floor(metres));
    // The two points differ by 0.01 degree on each axis, which is enough to pass 1000 metres and
    // switch to the kilometre wording.
    EXPECT_GT(m.numerDistance, 1000);
    EXPECT_EQ(m.distance, OrderModel::distanceText(std::floor(metres)));

    // A stored position that is not a number reads as 0 degrees.
    UserInformationManager::shardUIManager()->setCurrentLatitude("north");
    // A non-numeric latitude and an absent longitude both read as 0 degrees, so an item at 0, 0 is
    // 0 metres away.
    UserInformationManager::shardUIManager()->setCurrentLongitude(std::nullopt);
    auto far = ModelWorld::fill({{"user_latitude", 0}, {"user_longitude", 0}});
    EXPECT_EQ(far.numerDistance, 0);
}

TEST(OrderModel, HeightIsWorkedOutOnEveryRead) {
    ModelWorld w;
    auto m = ModelWorld::fill({{"remarks", "x"}});
    // setCellHeight has no lasting effect, because the height is worked out from the hint on each
    // read: 172 with text, and 132 once the hint is cleared.
    m.setCellHeight(50);
    EXPECT_EQ(m.cellHeight(), 172);
    m.hint.clear();
    EXPECT_EQ(m.cellHeight(), 132);
}

TEST(OrderModel, AListKeepsOnlyItsObjectItemsInOrder) {
    ModelWorld w;
    // Only object items become models. Numbers, text, null, booleans and a nested array are
    // skipped, and the two records keep their order.
    const Json lists = Json::array({1, "x", nullptr, Json::array({{"order_id", "9"}}), {{"order_id", "7"}},
                                    true, {{"order_id", "8"}}});
    auto models = OrderModel::modelsFromList(lists);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0]->orderID, "7");
    EXPECT_EQ(models[1]->orderID, "8");
    // Null, a string and a lone object each give an empty result, since only an array is read as a
    // list.
    for (const Json& notAList : {Json(nullptr), Json("lists"), Json({{"order_id", "7"}})})
        EXPECT_TRUE(OrderModel::modelsFromList(notAList).empty()) << notAList.dump();
}

TEST(OrderModel, ARowOutlivesItsListAndTheReply) {
    ModelWorld w;
    std::shared_ptr<OrderModel> kept;
    {
        // The second item has only an id and an address, so its other fields show their
        // missing-value defaults.
        Json lists = Json::array({fullItem(), {{"order_id", "8"}, {"user_address", "人民南路4段2号，靠近地铁站出口"}}});
        auto models = OrderModel::modelsFromList(lists);
        ASSERT_EQ(models.size(), 2u);
        // This shared_ptr keeps the row alive after the JSON list and the vector of models leave
        // scope at the closing brace.
        kept = models[1];
    }
    // The list and the reply it was read from are gone; the row still holds what it read.
    EXPECT_EQ(kept->orderID, "8");
    EXPECT_EQ(kept->address, Json("人民南路4段2号，靠近地铁站出口"));
    EXPECT_EQ(kept->merchant, "(null)");
}
