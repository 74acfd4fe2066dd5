// Server values nested, huge or of many lines, in every place the shell formats or stores them:
// the version check's text, push titles and contents, the stored user record. None may crash,
// freeze, or leave an alert whose buttons cannot be reached.
#include <gtest/gtest.h>

#include <string>

#include "api/AppManager.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/FileManager.h"
#include "platform/render/AlertLayout.h"
#include "platform/ui/AlertView.h"
#include "session/UserInformationManager.h"
#include "tests/support/AppHarness.h"
#include "tests/support/HostileValues.h"

using platform::Json;
using testing_support::AppHarness;

namespace {

using testing_support::nestedArrays;
using testing_support::repeated;

std::string manyLines(std::size_t lines) { return repeated("订单大厅刷新更快，修复了若干问题\n", lines); }

// The visible alert, laid out on the phone's screen: its buttons must be on it.
::testing::AssertionResult buttonsOnScreen(const platform::QueuedAlert& alert) {
    const platform::Size screen{320, 568};
    auto layout = platform::AlertLayout::of(alert, screen);
    for (const auto& button : layout.buttons())
        if (button.frame.y() < 0 || button.frame.maxY() > screen.height)
            return ::testing::AssertionFailure() << "button \"" << button.title << "\" at y " << button.frame.y();
    return ::testing::AssertionSuccess();
}

struct HostileValue {
    const char* name;
    std::string json;  // the value as the server writes it
    bool readable;     // false: the reply as a whole is refused
};

std::vector<HostileValue> hostileValues() {
    return {
        {"nested to the limit", nestedArrays(60), true},
        {"nested 1000 deep", nestedArrays(1000), false},
        {"nested 300000 deep", nestedArrays(300000), false},
        {"a megabyte of lines", Json(manyLines(30000)).dump(), true},
        {"a hundred thousand numbers", Json(std::vector<int>(100000, 1)).dump(), true},
        {"a list of a hundred thousand texts", Json(std::vector<std::string>(100000, "很长的店名\n")).dump(), true},
    };
}

}  // namespace

TEST(HostileServer, VersionCheckTextsNeverFreezeTheLaunch) {
    for (const auto& value : hostileValues()) {
        SCOPED_TRACE(value.name);
        AppHarness app({.answerVersionCheck = false});
        const std::string body = R"({"code":0,"data":{"version_code":)" +
                                 std::to_string(platform::BundleInfo::bundleVersion + 1) +
                                 R"(,"version_desc":)" + value.json + "}}";
        app.http->reply(*app.http->findPending("versionCheck"), 200, "text/html; charset=utf-8", body);
        app.settle();
        auto alert = std::dynamic_pointer_cast<platform::AlertView>(platform::QueuedAlert::visibleAlert());
        ASSERT_EQ(alert != nullptr, value.readable);
        if (!alert) continue;
        EXPECT_LE(alert->message().size(), std::max(body.size(), platform::kMaxDescriptionLength + 3));
        EXPECT_TRUE(buttonsOnScreen(*alert));
        EXPECT_TRUE(app.ui.answerAlert("取消"));
    }
}

TEST(HostileServer, PushTitlesAndContentsNeverCrashOrHideTheButton) {
    for (const auto& value : hostileValues()) {
        SCOPED_TRACE(value.name);
        AppHarness app;
        app.push->deliver(R"({"type":"ordercancel","title":)" + value.json + R"(,"content":)" + value.json + "}");
        app.settle();
        auto alert = std::dynamic_pointer_cast<platform::AlertView>(platform::QueuedAlert::visibleAlert());
        ASSERT_TRUE(alert) << "every payload gets its alert";
        // An unreadable payload reads as empty, a new order without words.
        EXPECT_EQ(alert->title().empty(), !value.readable);
        EXPECT_LE(alert->title().size(), std::max(value.json.size(), platform::kMaxDescriptionLength + 3));
        EXPECT_TRUE(buttonsOnScreen(*alert));
        EXPECT_TRUE(app.ui.answerAlert("确定"));
    }
}

TEST(HostileServer, ALoginStoresASmallFlatRecordWhateverTheReplyHolds) {
    const Json deep = testing_support::nestedValue(2000);
    const Json kept = {{"user_id", "88"}, {"server_sign", "sign-88"}, {"user_name", "张三\n李四"}, {"is_authentication", 1}};
    Json data = kept;
    data["level"] = deep;                                      // a field the app reads, nested
    data["user_header"] = std::string(1 << 20, 'h');           // and one huge
    data["history"] = Json(std::vector<int>(100000, 1));      // fields nobody reads
    data["profile"] = deep;
    const auto home = testing_support::TestProcess::makeTempHome();
    {
        AppHarness app(home, {});
        app.appManager().login({{"code", 20011}, {"data", data}});
        EXPECT_EQ(app.session().userData(), kept);
        app.settle();
        auto file = platform::FileManager::readFile(app.defaults().file());
        ASSERT_TRUE(file);
        EXPECT_LT(file->size(), 4096u) << "the defaults file holds what the app reads, compactly";
    }
    AppHarness restarted(home, {});
    EXPECT_EQ(restarted.session().userData(), kept);
    EXPECT_EQ(restarted.session().userID(), "88");
    std::filesystem::remove_all(home);
}
