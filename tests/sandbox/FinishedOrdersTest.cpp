// The demo courier's finished orders reach every state of the history and the detail page.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/sandbox/SandboxClient.h"

using sandbox::InProcessSandbox;
using sandbox_test::Json;
using sandbox_test::SandboxClient;

TEST(SandboxFinishedOrders, TheDemoHistoryHasSubsidiesRemarksAndSeveralCustomers) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    const Json history =
        client.api(SandboxClient::main("/UserCenter/Index/listServerOrder"), {{"user_id", "1001"}, {"page", "0"}});
    ASSERT_EQ(history["code"], 10000);
    const Json& rows = history["data"]["lists"];
    ASSERT_EQ(rows.size(), 4u);

    // Each flag is ORed over the four orders, so each feature must appear in at least one order,
    // not in all of them.
    bool deposit = false, twoSubsidies = false, remark = false, emptyRemark = false, severalCustomers = false,
         longAddress = false;
    for (const Json& row : rows) {
        // Each history row is checked against its detail page, fetched by that row's order id.
        const Json order = client.viewOrder(row["order_id"].get<std::string>(), "1001")["data"];
        EXPECT_EQ(order["order_id"], row["order_id"]);
        EXPECT_GT(order["finish_time"].get<std::int64_t>(), order["pay_time"].get<std::int64_t>());
        for (const Json& subsidy : order["subsidies"])
            if (subsidy["title"].get<std::string>().find("保证金") != std::string::npos) deposit = true;
        twoSubsidies |= order["subsidies"].size() == 2;
        // A remark counts only when it is a non-empty string; an empty string sets the other flag
        // instead.
        remark |= order["remarks"].is_string() && !order["remarks"].get<std::string>().empty();
        emptyRemark |= order["remarks"] == "";
        severalCustomers |= order["goods"].size() >= 3;
        // A single delivery whose address the detail page cuts (18 characters or more).
        const std::string address = order["address"].get<std::string>();
        // Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. For
        // example, 青羊区 is 9 bytes but 3 characters.
        const auto characters = std::count_if(address.begin(), address.end(), [](char c) { return (c & 0xC0) != 0x80; });
        longAddress |= order["goods"].size() == 1 && characters >= 18;
    }
    EXPECT_TRUE(deposit);
    EXPECT_TRUE(twoSubsidies);
    EXPECT_TRUE(remark);
    EXPECT_TRUE(emptyRemark);
    EXPECT_TRUE(severalCustomers);
    EXPECT_TRUE(longAddress);
}
