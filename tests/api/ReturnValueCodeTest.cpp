/*
 * Checks the process-wide table that maps return codes to hint messages, and the lookup that turns
 * a JSON code value into its hint. Each test creates a TestProcess first, because the shared
 * instance belongs to a process, as the second test shows.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "api/ReturnValueCode.h"
#include "tests/support/TestProcess.h"

using nlohmann::json;
using testing_support::TestProcess;

namespace {
// Only the ASCII "!" counts, so a full-width one would lower the count below.
bool endsInBang(const std::string& text) { return !text.empty() && text.back() == '!'; }
}  // namespace

// A slip in transcribing the table (a lost row, a full-width "！", a duplicated key) changes one of
// these counts.
TEST(ReturnValueCode, TableHasItsShape) {
    TestProcess app;
    const auto& list = ReturnValueCode::sharedRVC()->RVCList();
    // 75 five-digit keys plus "ok", "no" and "404" make the 78 entries.
    EXPECT_EQ(list.size(), 78u);
    int bangs = 0;
    std::set<std::string> distinctBangs;
    int fiveDigitCodes = 0;
    for (const auto& [key, message] : list) {
        if (endsInBang(message)) {
            ++bangs;
            distinctBangs.insert(message);
        }
        if (key.size() == 5 && key.find_first_not_of("0123456789") == std::string::npos) ++fiveDigitCodes;
    }
    EXPECT_EQ(bangs, 28);
    // 28 messages end in "!" but only 25 are distinct, so some texts are shared by several codes.
    EXPECT_EQ(distinctBangs.size(), 25u);
    EXPECT_EQ(fiveDigitCodes, 75);
    EXPECT_EQ(list.at("ok"), "数据加载成功!");
    EXPECT_EQ(list.at("no"), "数据加载失败");
    EXPECT_EQ(list.at("404"), "链接出错");
    EXPECT_EQ(list.at("20006"), "您是测试用户，验证码是：");
}

TEST(ReturnValueCode, SingleInstancePerProcess) {
    std::shared_ptr<ReturnValueCode> first;
    {
        TestProcess app;
        first = ReturnValueCode::sharedRVC();
        EXPECT_EQ(first, ReturnValueCode::sharedRVC());
    }
    TestProcess next;
    // Once the first process is gone a new one yields a new instance, while first still holds the
    // old one alive.
    EXPECT_NE(first, ReturnValueCode::sharedRVC());
}

TEST(ReturnValueCode, HintForCode) {
    TestProcess app;
    struct Case {
        json code;
        std::string message;
    };
    // A number is looked up by its integer part (20011.9 gives 20011); a text is used exactly as
    // written. Null, booleans, arrays, 0, unknown keys and 1e300 get the fallback text. Keys whose
    // entry is empty, like 30006, return that empty text rather than the fallback.
    const Case cases[] = {
        {20011, "登录成功!"},
        {"20011", "登录成功!"},
        {20011.9, "登录成功!"},  // a number counts by its integer value
        {10001, "已没有更多返回!"},
        {"10008", "此数据不存在!"},
        {30005, "抢单已结束"},
        {99999, "无返回信息"},
        {"abc", "无返回信息"},
        {"ok", "数据加载成功!"},
        {0, "无返回信息"},
        {"0", "无返回信息"},
        {" 20011", "无返回信息"},  // a text is a key as it stands
        {30006, ""},
        {"30020", ""},
        {json(nullptr), "无返回信息"},
        {true, "无返回信息"},
        {json::array({20011}), "无返回信息"},
        {1e300, "无返回信息"},
    };
    for (const auto& c : cases) {
        auto message = ReturnValueCode::hintStringForCode(&c.code);
        ASSERT_TRUE(message.has_value()) << c.code.dump();
        EXPECT_EQ(*message, c.message) << c.code.dump();
    }
    // A null pointer yields no value at all, which is different from the fallback text.
    EXPECT_FALSE(ReturnValueCode::hintStringForCode(nullptr).has_value());
}
