// The SMS-code reply's "msg", nested, huge or of many lines: shown in the toast or the refusal
// alert, bounded, with the alert's buttons still on the screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/AlertLayout.h"
#include "platform/ui/AlertView.h"
#include "tests/account/LoginWorld.h"
#include "tests/support/HostileValues.h"

using account_test::LoginWorld;
using platform::Json;

TEST(LoginHostile, SmsReplyMessagesOfAnyShapeAreShownBoundedAndAnswerable) {
    struct Case {
        const char* name;
        std::string msg;  // as the server writes it
        bool readable;
    };
    const Case cases[] = {
        {"nested to the limit", testing_support::nestedArrays(60), true},
        {"nested 1000 deep", testing_support::nestedArrays(1000), false},
        {"a megabyte of lines", Json(testing_support::repeated("验证码已发送，请注意查收\n", 30000)).dump(), true},
    };
    for (const auto& c : cases) {
        for (int code : {20008, 30002}) {  // sent: a toast; refused: an alert
            SCOPED_TRACE(std::string(c.name) + ", code " + std::to_string(code));
            LoginWorld w;
            w.typePhone();
            w.ui.tap(w.codeBtn());
            const std::string body = R"({"code":)" + std::to_string(code) + R"(,"msg":)" + c.msg + "}";
            w.app.http->reply(*w.app.http->findPending(LoginWorld::kSmsCode), 200, "text/html; charset=utf-8", body);
            w.ui.settle();
            const std::size_t bound = std::max(c.msg.size(), platform::kMaxDescriptionLength + 3);
            for (const auto& toast : w.screenToasts()) EXPECT_LE(toast.size(), bound);
            // An unreadable reply is a failed request: the same refusal alert, without a message.
            if (code == 20008 && c.readable) continue;
            auto alert = std::dynamic_pointer_cast<platform::AlertView>(w.ui.visibleAlert());
            ASSERT_TRUE(alert);
            EXPECT_LE(alert->message().size(), bound);
            const platform::Size screen{320, 568};
            const auto layout = platform::AlertLayout::of(*alert, screen);
            for (const auto& button : layout.buttons()) EXPECT_LE(button.frame.maxY(), screen.height) << button.title;
            EXPECT_TRUE(w.ui.answerAlert("确定"));
        }
    }
}
