#pragma once
// A GoogleTest fixture that gives each test a fresh, installed PlatformContext:
// a VirtualRunLoop at t = 0, the chosen dispatch mode, a temporary app
// container (removed afterwards) and in-memory defaults and cloud store.

#include <cstddef>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"

namespace platform {

// The resources folder of the source tree.
std::string sourceResourcesDir();

class TestContext : public ::testing::Test {
protected:
    explicit TestContext(DispatchMode mode = DispatchMode::Inline);
    ~TestContext() override;

    PlatformContext& platformContext() { return *context_; }
    VirtualRunLoop& loop() { return *loop_; }
    const std::string& containerRoot() const { return containerRoot_; }

    // The clock.
    void advanceBy(double seconds) { loop_->advanceBy(seconds); }
    void runOneTurn() { loop_->runOneTurn(); }
    size_t runUntilIdle(size_t cap = 1000) { return loop_->runUntilIdle(cap); }
    // Fails the test when any work is still queued on the loop.
    void expectNoPending();

private:
    std::string containerRoot_;
    VirtualRunLoop* loop_ = nullptr;
    std::unique_ptr<PlatformContext> context_;
};

}  // namespace platform
