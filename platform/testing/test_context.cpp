/*
 * Builds a context around a virtual clock and a temporary folder for each test, and takes both
 * down afterwards.
 */
#include "platform/testing/test_context.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/testing/temporary_files.hpp"

namespace platform {

std::string sourceResourcesDir() {
    // From the build's definition, not __FILE__: a compiler cache may make that relative.
    return (std::filesystem::path(RELLUMO_SOURCE_DIR) / "resources").string();
}

TestContext::TestContext(DispatchMode mode) : containerRoot_(makeTemporaryFolder("rellumo-test")) {
    auto loop = std::make_unique<VirtualRunLoop>(0);
    // Kept before ownership moves into the options; the pointer is valid as long as the context
    // holds the loop.
    loop_ = loop.get();
    PlatformContext::Options options;
    options.runLoop = std::move(loop);
    options.dispatchMode = mode;
    options.containerRoot = containerRoot_;
    options.resourcesDir = sourceResourcesDir();
    options.persistentSettings = false;
    context_ = std::make_unique<PlatformContext>(std::move(options));
    context_->install();
}

TestContext::~TestContext() {
    // The context goes first, so that it is gone before its container folder is removed.
    context_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(containerRoot_, ignored);
}

void TestContext::expectNoPending() {
    auto due = loop_->nextDue();
    // The message is built only when the check fails, so `due` holds a value whenever it is read.
    EXPECT_FALSE(due.has_value()) << "work is still queued on the run loop, due at t = " << *due;
    // Only manual mode is checked for queued background jobs.
    if (context_->dispatcher().mode() == DispatchMode::Manual) {
        EXPECT_EQ(context_->dispatcher().pendingJobs(), 0u) << "background jobs are still queued";
    }
}

}  // namespace platform
