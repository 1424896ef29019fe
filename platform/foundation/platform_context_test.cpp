/*
 * Checks how a PlatformContext keeps extensions, which are objects stored and looked up by their
 * type, and what happens to them when the context ends. The first test sets, replaces and removes
 * one on the context it gets from context(). The second builds and installs its own context in an
 * inner block, so that leaving the block destroys it, then reads a log of what happened on the way
 * out.
 */
#include "platform/foundation/platform_context.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

using PlatformContextTest = TestContext;

struct DeviceStandIn {
    int systemMajor = 14;
};

TEST_F(PlatformContextTest, ExtensionsAreFoundByTypeAndReplaced) {
    auto& ctx = context();
    EXPECT_EQ(ctx.extension<DeviceStandIn>(), nullptr);
    ctx.setExtension(std::make_unique<DeviceStandIn>());
    ASSERT_NE(ctx.extension<DeviceStandIn>(), nullptr);
    EXPECT_EQ(ctx.extension<DeviceStandIn>()->systemMajor, 14);
    // Setting a second object of the same type takes the place of the first, so the lookup now
    // reads 12.
    ctx.setExtension(std::make_unique<DeviceStandIn>(DeviceStandIn{12}));
    EXPECT_EQ(ctx.extension<DeviceStandIn>()->systemMajor, 12);
    EXPECT_EQ(ctx.extension<int>(), nullptr);
    ctx.removeExtension<DeviceStandIn>();
    EXPECT_EQ(ctx.extension<DeviceStandIn>(), nullptr);
}

// An upper-layer object that, as ui objects do, still uses the platform when it goes.
struct Application {
    // Borrowed: the destructor writes to it, so the log has to outlive the object.
    std::vector<std::string>* log;
    std::string name;
    // Members are destroyed after the destructor body has run, so this observation is still held
    // while the body posts its notification.
    ObserverToken token;
    ~Application() {
        NotificationCenter::defaultCenter().post("WillTerminate");
        RunLoop::main().cancelPerforms(this);
        log->push_back(name + " gone");
    }
};

TEST(PlatformContextLifetimeTest, ExtensionsGoFirstNewestFirstWhileTheContextIsWhole) {
    // Declared outside the inner block because the extension still writes to it while the context
    // is being destroyed.
    std::vector<std::string> log;
    const std::string root = ::testing::TempDir() + "platform_context_test";
    {
        PlatformContext::Options options;
        options.runLoop = std::make_unique<VirtualRunLoop>();
        options.containerRoot = root;
        options.persistentSettings = false;
        options.dispatchMode = DispatchMode::Inline;
        PlatformContext ctx(std::move(options));
        ctx.install();
        EXPECT_TRUE(hasContext());
        EXPECT_EQ(&context(), &ctx);
        ctx.setExtension(std::unique_ptr<Application>(new Application{&log, "first", {}}));
        ctx.setExtension(std::unique_ptr<int>(new int(0)));
        auto* app = ctx.extension<Application>();
        app->token = ctx.notificationCenter().observe("WillTerminate", nullptr,
                                                      [&](const Notification&) { log.push_back("heard"); });
        // Leaves work queued for app, so its destructor has something to cancel when it reaches
        // the run loop.
        ctx.runLoop().performAfter(1, {app}, [] {});
    }
    EXPECT_FALSE(hasContext());
    // "heard" comes first because the destructor posts before it logs; it would be absent if
    // observers were dropped ahead of the extensions.
    EXPECT_EQ(log, (std::vector<std::string>{"heard", "first gone"}));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace platform
