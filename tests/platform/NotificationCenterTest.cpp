/*
 * Tests the notification center that each test process owns. Every fixture builds a TestProcess
 * first and then takes that process's default center. Tests register observers in three ways: a
 * member function bound to a shared owner, a lambda tied to an owner object, or a block whose
 * returned token the center keeps alive. They then post by name and check delivery, filtering by
 * sender address, registrations that are changed or whose owners are released in the middle of a
 * post, nested posts, and removal by owner with or without a name.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include "tests/support/TestProcess.h"

using platform::Json;
using platform::Notification;
using platform::NotificationCenter;

namespace {

// Records each delivery as "name:object". The object's text is used when it holds one; otherwise
// the description of its JSON is used, and for a post without an object that description reads
// "(null)".
struct Screen {
    std::vector<std::string> seen;
    void networkChanged(const Notification& n) {
        seen.push_back(n.name + ":" + (n.object.text() ? *n.object.text() : platform::description(n.object.json())));
    }
};

class NotificationCenterTest : public ::testing::Test {
protected:
    // Declared before center because members are initialized in declaration order, so
    // defaultCenter() runs only once this process exists.
    testing_support::TestProcess process;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::defaultCenter();
};

TEST_F(NotificationCenterTest, OneCenterPerProcess) {
    EXPECT_EQ(NotificationCenter::defaultCenter(), center);
    // A second TestProcess makes defaultCenter() return a different center, so the center belongs
    // to the current process rather than the program.
    testing_support::TestProcess other;
    EXPECT_NE(NotificationCenter::defaultCenter(), center);
}

TEST_F(NotificationCenterTest, DeliversByNameWithEveryKindOfObject) {
    auto screen = std::make_shared<Screen>();
    center->addObserver(screen, &Screen::networkChanged, "changeGPSOK");
    center->postNotificationName("changeGPSOK", Json{{"code", 20014}});
    center->postNotificationName("changeGPSOK", "text");
    // A different name reaches no observer, so this post adds nothing to seen.
    center->postNotificationName("other", "ignored");
    center->postNotificationName("changeGPSOK");
    // The JSON object is printed as a description in braces with "key = value;" lines, not as JSON
    // text.
    EXPECT_EQ(screen->seen, (std::vector<std::string>{"changeGPSOK:{\n    code = 20014;\n}", "changeGPSOK:text",
                                                      "changeGPSOK:(null)"}));
}

TEST_F(NotificationCenterTest, SenderFilterComparesIdentityAndSenderIsReadable) {
    auto monitor = std::make_shared<std::string>("monitor");
    auto otherMonitor = std::make_shared<std::string>("monitor");
    auto token = std::make_shared<int>();
    std::vector<std::string> seen;
    center->addObserver(token, "kReachabilityChanged",
                        [&](const Notification& n) { seen.push_back(*n.object.sender<std::string>()); },
                        monitor.get());
    center->postNotificationName("kReachabilityChanged", otherMonitor);  // equal but another object
    center->postNotificationName("kReachabilityChanged", monitor);
    // Only the post carrying monitor itself matched, because otherMonitor has equal text at a
    // different address.
    ASSERT_EQ(seen.size(), 1u);
    platform::NotificationObject object(monitor);
    EXPECT_EQ(object.sender<int>(), nullptr);  // wrong type reads as none
}

TEST_F(NotificationCenterTest, GoneObserverIsNeverCalled) {
    int calls = 0;
    auto owner = std::make_shared<int>();
    // The lambda reads through a raw pointer to the owner's int, so a call after the reset below
    // would read a released object; calls staying 0 shows it is skipped.
    center->addObserver(owner, "n", [&, raw = owner.get()](const Notification&) { calls += *raw + 1; });
    owner.reset();
    center->postNotificationName("n");
    EXPECT_EQ(calls, 0);
    // The released owner's registration is not counted.
    EXPECT_EQ(center->observerCount(), 0u);
}

TEST_F(NotificationCenterTest, ChangesDuringPostBehave) {
    std::vector<std::string> calls;
    auto a = std::make_shared<int>(), b = std::make_shared<int>(), c = std::make_shared<int>();
    auto late = std::make_shared<int>();
    // `a` removes itself and `b`, and adds `late`: `b` is not called, `late` waits for the next post.
    center->addObserver(a, "n", [&](const Notification&) {
        calls.push_back("a");
        // Removing without a name drops every registration of a; removing b by name drops only its
        // "n" entry.
        center->removeObserver(a.get());
        center->removeObserver(b.get(), "n");
        center->addObserver(late, "n", [&](const Notification&) { calls.push_back("late"); });
    });
    center->addObserver(b, "n", [&](const Notification&) { calls.push_back("b"); });
    // `c` drops its owner from inside: the call in progress still finishes safely.
    center->addObserver(c, "n", [&](const Notification&) {
        // This drops the test's last reference to c's owner while its own callback is still
        // running.
        c.reset();
        calls.push_back("c");
    });
    center->postNotificationName("n");
    // b was removed before its turn, and late, added during this post, is not called until the
    // next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    calls.clear();
    center->postNotificationName("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
    // Only late is left: a and b were removed, and c's owner was released.
    EXPECT_EQ(center->observerCount(), 1u);
}

TEST_F(NotificationCenterTest, NestedPostsAndSelectiveRemoval) {
    std::vector<std::string> calls;
    auto obs = std::make_shared<int>();
    center->addObserver(obs, "outer", [&](const Notification&) {
        calls.push_back("outer");
        // The inner post is delivered before this callback returns, which puts "inner" right after
        // "outer".
        center->postNotificationName("inner");
    });
    center->addObserver(obs, "inner", [&](const Notification&) { calls.push_back("inner"); });
    center->postNotificationName("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
    // Removal by name keeps obs's "outer" registration, which still posts "inner" to nobody.
    center->removeObserver(obs.get(), "inner");
    calls.clear();
    center->postNotificationName("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer"}));
}

TEST_F(NotificationCenterTest, BlockObserverLivesUntilRemoved) {
    int calls = 0;
    // A nullptr sender accepts posts from any object, and the returned token identifies the
    // registration.
    auto token = center->addObserverForName("n", nullptr, [&](const Notification& n) {
        calls += platform::intValue(n.userInfo["count"]);
    });
    // The weak pointer finds the token after the test drops its own reference, and it shows when
    // the center lets the token go.
    std::weak_ptr<const void> weak = token;
    token.reset();  // the center keeps the registration
    // The empty braces post with no object; the third argument becomes userInfo, from which
    // intValue reads 2.
    center->postNotificationName("n", {}, Json{{"count", 2}});
    EXPECT_EQ(calls, 2);
    center->removeObserver(weak.lock().get());
    center->postNotificationName("n", {}, Json{{"count", 2}});
    EXPECT_EQ(calls, 2);
    // Removal released the center's reference, which was the last one, so the token is destroyed.
    EXPECT_TRUE(weak.expired());
}

}  // namespace
