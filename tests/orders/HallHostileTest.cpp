// Order rows whose texts are nested, huge or of many lines: the hall shows what it can read and
// stays responsive; a list it cannot read changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "orders/OrderHallCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/orders/HallWorld.h"
#include "tests/support/HostileValues.h"

using orders_test::HallWorld;
using platform::Json;
using testing_support::nestedArrays;
using testing_support::repeated;

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}


}  // namespace

TEST(HallHostile, RowsShowHostileShopTextsBoundedAndAnUnreadableListChangesNothing) {
    struct Case {
        const char* name;
        std::string value;  // as the server writes it
        bool readable;
    };
    const Case cases[] = {
        {"nested to the limit", nestedArrays(58, "\"店\""), true},
        {"nested 1000 deep", nestedArrays(1000, "\"店\""), false},
        {"a 100 KB name of many lines", Json(repeated("川味小馆第一分店\n", 4000)).dump(), true},
        {"an object of many keys", Json(std::map<std::string, int>{{"a", 1}, {"b\nc", 2}}).dump(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HallWorld w;
        w.approve();
        w.uploadPosition();
        Json order = HallWorld::order("1");
        order["shop_name"] = "@name@";
        order["remarks"] = "@remarks@";
        const std::string item = replaced(replaced(order.dump(), "\"@name@\"", c.value), "\"@remarks@\"", c.value);
        const std::string body = R"({"code":10000,"msg":"ok","data":{"lists":[)" + item + "]}}";
        w.app.http->reply(*w.app.http->findPending(HallWorld::kHallList), 200, "text/html; charset=utf-8", body);
        w.ui.settle();
        ASSERT_EQ(w.table()->numberOfRowsInSection(0), c.readable ? 1 : 0);
        if (!c.readable) continue;
        auto row = w.row(0);
        ASSERT_TRUE(row);
        for (const auto& label : {row->addressLabel, row->hintLabel})
            EXPECT_LE(label->text().size(), std::max(c.value.size(), platform::kMaxDescriptionLength) + 64);
    }
}

// A value the server leaves out or sends as null shows as nothing on the hall's row, never "(null)"
// or "<null>".
TEST(HallHostile, MissingValuesShowNothing) {
    HallWorld w;
    Json missing = HallWorld::order("1");
    for (const char* key : {"shop_name", "order_total", "server_price"}) missing.erase(key);
    Json nulls = HallWorld::order("2");
    for (const char* key : {"shop_name", "order_total", "server_price"}) nulls[key] = nullptr;
    w.openHallWith(Json::array({missing, nulls}));
    ASSERT_EQ(w.table()->numberOfRowsInSection(0), 2);
    for (long index : {0L, 1L}) {
        SCOPED_TRACE(index);
        auto row = w.row(index);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->addressLabel->text(), "商家 ");
        EXPECT_EQ(row->moneyLabel->text(), " 单收入 元");
    }
}
