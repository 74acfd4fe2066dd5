/*
 * Walks through the demo courier's equipment shop. The list shows six items with stock, point
 * prices and absolute picture addresses. One exchange of item 301 takes 500 points and one unit of
 * stock. Each refused case answers 10011 with its own message.
 */
#include <gtest/gtest.h>

#include "tests/sandbox/SandboxClient.h"

namespace sandbox_test {
namespace {

using sandbox::InProcessSandbox;

const std::string kList = SandboxClient::main("/Home/Equipment/index");
const std::string kExchange = SandboxClient::main("/Home/Equipment/exchange");

// Returns a pointer into `list`, or null when no item has `id`. The pointer is valid only while
// `list` lives, so a lookup on a temporary reply must be used within the same expression.
const Json* findItem(const Json& list, const std::string& id) {
    for (const auto& item : list["data"]["lists"])
        if (item["id"] == id) return &item;
    return nullptr;
}

TEST(SandboxEquipment, ExchangesTakePointsAndStockAndRefuseWhatCannotBeHad) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    const Json list = client.api(kList, {{"user_id", "1001"}, {"page", "0"}});
    ASSERT_EQ(list["code"], 10000);
    ASSERT_EQ(list["data"]["lists"].size(), 6u);
    const Json* helmet = findItem(list, "301");
    ASSERT_TRUE(helmet);
    EXPECT_EQ((*helmet)["required_score"], "500");
    EXPECT_EQ((*helmet)["nums"], 12);
    // rfind from position 0 can only match at the start, so this checks that the picture address
    // begins with the local server's origin.
    EXPECT_EQ((*helmet)["pic"].get<std::string>().rfind("http://127.0.0.1:", 0), 0u) << "an absolute address";

    // The demo courier has 1280 points: a helmet (500) goes through, a power bank (1500) does not.
    EXPECT_EQ(client.code(kExchange, {{"user_id", "1001"}, {"id", "301"}}), 10010);
    EXPECT_EQ((*findItem(client.api(kList, {{"user_id", "1001"}, {"page", "0"}}), "301"))["nums"], 11);
    const Json login = client.loginByPassword("13800138000", "demo1234");
    // 1280 points less the helmet's 500 leaves 780, reported as a string.
    EXPECT_EQ(login["data"]["integral"], "780");
    const struct {
        const char* id;
        const char* why;
    } refused[] = {{"304", "积分不足，兑换失败"}, {"305", "该装备已兑完"}, {"306", "该装备暂不能兑换"}, {"999", "此装备不存在"}};
    for (const auto& r : refused) {
        const Json reply = client.api(kExchange, {{"user_id", "1001"}, {"id", r.id}});
        EXPECT_EQ(reply["code"], 10011) << r.id;
        EXPECT_EQ(reply["msg"], r.why) << r.id;
    }
    // An unknown user id gets 20002, even for an item that is in stock.
    EXPECT_EQ(client.code(kExchange, {{"user_id", "4242"}, {"id", "301"}}), 20002);
}

}  // namespace
}  // namespace sandbox_test
