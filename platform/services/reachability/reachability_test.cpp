#include "platform/services/reachability/connection_probe_reachability.hpp"
#include "platform/testing/services/fake_reachability.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/notification_center.hpp"
#include "platform/testing/test_context.hpp"
#include "tools/dropbox-server/dropbox_server.hpp"

namespace platform {
namespace {

class ReachabilityTest : public TestContext {
protected:
    ReachabilityTest() : TestContext(DispatchMode::Threads) {}

    ObserverToken countChanges(const Reachability* monitor) {
        return NotificationCenter::defaultCenter().observe(kReachabilityChangedNotification, monitor,
                                                           [this](const Notification&) { ++changes; });
    }
    int changes = 0;
};

TEST_F(ReachabilityTest, TheFakeNotifiesOnChangesOnly) {
    FakeReachability monitor(true);
    auto token = countChanges(&monitor);
    EXPECT_FALSE(monitor.isReachable());
    monitor.start();
    EXPECT_TRUE(monitor.isReachable());
    EXPECT_EQ(changes, 1);
    monitor.setReachable(true);
    EXPECT_EQ(changes, 1);
    monitor.setReachable(false);
    EXPECT_FALSE(monitor.isReachable());
    EXPECT_EQ(changes, 2);
}

TEST_F(ReachabilityTest, TheProbeFollowsTheServer) {
    EXPECT_EQ(ConnectionProbeReachability::probeUrl("api.dropboxapi.com"), "https://api.dropboxapi.com");
    tools::DropboxServer server;
    ASSERT_TRUE(server.start());
    const std::string address = server.baseUrl();
    auto monitor = Reachability::forHost(address, 0.05);
    auto token = countChanges(monitor.get());
    monitor->start();
    loop().beginExternalWork();   // the probe thread posts on its own schedule
    EXPECT_TRUE(loop().runUntil([&] { return monitor->isReachable(); }, 30));
    server.stop();
    EXPECT_TRUE(loop().runUntil([&] { return !monitor->isReachable(); }, 30));
    loop().endExternalWork();
    monitor->stop();
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace platform
