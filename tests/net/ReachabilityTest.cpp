/*
 * Tests the reachability monitors. One is a fake whose status the test sets by hand. The other is
 * HostReachability, which probes an address and checks it again on a timer. ChangeLog watches the
 * notification center for change notices and records the sender's status as each notice runs. The
 * tests can then compare what was told with what was set. Notices come through the test process's
 * main loop, so each test runs the loop before it looks at the log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Process.h"
#include "platform/net/HostReachability.h"
#include "tests/support/FakeReachability.h"
#include "tests/support/TestProcess.h"

using platform::NetworkStatus;
using platform::Reachability;
using testing_support::FakeReachability;
using testing_support::TestProcess;

namespace {
// Counts change notifications and remembers the status each one reported.
struct ChangeLog {
    // Statuses in the order their notices ran.
    std::vector<NetworkStatus> seen;
    // Holds the observation that addObserverForName returned for as long as the log lives.
    std::shared_ptr<const void> token;
    explicit ChangeLog() {
        token = platform::NotificationCenter::defaultCenter()->addObserverForName(
            Reachability::kReachabilityChangedNotification, nullptr, [this](const platform::Notification& n) {
                // The status is read from the sender when the notice runs, not when the change was
                // made.
                auto monitor = n.object.sender<Reachability>();
                ASSERT_TRUE(monitor);
                seen.push_back(monitor->currentReachabilityStatus());
            });
    }
};
}  // namespace

TEST(Reachability, StartingPostsNothingAndOnlyChangesAreTold) {
    TestProcess app;
    auto monitor = std::make_shared<FakeReachability>(NetworkStatus::ReachableViaWiFi);
    app.process().set<Reachability>(monitor);
    ChangeLog log;
    int observed = 0;
    monitor->addObserver([&](Reachability&) { ++observed; });

    // These two changes happen before startNotifier, so neither one may be told.
    monitor->setStatus(NetworkStatus::NotReachable);  // not started yet: nobody hears
    monitor->setStatus(NetworkStatus::ReachableViaWiFi);
    app.loop().runPending();
    // Starting, and then ten seconds of loop time, must post no notice of the current status.
    monitor->startNotifier();
    app.advance(10);
    EXPECT_TRUE(log.seen.empty());

    // Setting the same status again is no change, so only the next two setStatus calls count.
    monitor->setStatus(NetworkStatus::ReachableViaWiFi);  // no change
    monitor->setStatus(NetworkStatus::NotReachable);
    monitor->setStatus(NetworkStatus::ReachableViaWWAN);
    EXPECT_TRUE(log.seen.empty()) << "a change is told on the main loop, as the host's monitor tells it";
    app.loop().runPending();
    EXPECT_EQ(log.seen, (std::vector<NetworkStatus>{NetworkStatus::NotReachable, NetworkStatus::ReachableViaWWAN}));
    // The observer added on the monitor runs once for each change, just as the notification does.
    EXPECT_EQ(observed, 2);

    // After stopNotifier a change reaches neither the log nor the observer.
    monitor->stopNotifier();
    monitor->setStatus(NetworkStatus::NotReachable);
    app.loop().runPending();
    EXPECT_EQ(log.seen.size(), 2u);
    // The process-wide lookup returns the monitor that was set on the process earlier.
    EXPECT_EQ(Reachability::reachabilityForInternetConnection(), monitor);
}

TEST(Reachability, LoopbackHostIsAlwaysReachable) {
    for (const char* host : {"127.0.0.1", "localhost", "127.0.0.1:8080", "[127.0.0.2]:80"})
        EXPECT_EQ(platform::HostReachability::probe(host), NetworkStatus::ReachableViaWiFi) << host;
    // An empty host is not reachable, while every loopback form above counts as reachable.
    EXPECT_EQ(platform::HostReachability::probe(""), NetworkStatus::NotReachable);
}

TEST(Reachability, HostMonitorTellsOverridesAndRechecksOnItsTimer) {
    TestProcess app;
    auto monitor = std::make_shared<platform::HostReachability>("127.0.0.1", 5.0);
    EXPECT_EQ(monitor->currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi);
    ChangeLog log;
    monitor->startNotifier();
    // Starting arms exactly one deadline on the loop.
    EXPECT_EQ(app.loop().pendingDeadlines(), 1u);  // the re-check timer
    monitor->setOverride(NetworkStatus::NotReachable);
    // A repeated override tells nothing. Clearing it goes back to the probed status, which is a
    // change and so is told.
    monitor->setOverride(NetworkStatus::NotReachable);
    monitor->setOverride(std::nullopt);
    EXPECT_EQ(log.seen, (std::vector<NetworkStatus>{NetworkStatus::NotReachable, NetworkStatus::ReachableViaWiFi}));

    // A timed re-check of an unchanged route tells nobody.
    bool idle = false;
    app.advance(5.0);
    // The marker runs only after the loop has had its turn past the due timer, so a notice from
    // the re-check would already be in the log.
    app.loop().post([&] { idle = true; });
    ASSERT_TRUE(app.loop().runUntil([&] { return idle; }, 5.0));
    EXPECT_EQ(log.seen.size(), 2u);
    monitor->stopNotifier();
    // Stopping removes the re-check timer from the loop.
    EXPECT_EQ(app.loop().pendingDeadlines(), 0u);
}
