/*
 * Drives a LockGate with a plain bool as the lock and a list of names as the record of what ran,
 * turning the run loop by hand to let the gate look again.
 */
#include "shell/lock_gate.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/run_loop.hpp"
#include "platform/testing/test_context.hpp"

namespace shell {
namespace {

class LockGateTest : public platform::TestContext {
protected:
    bool locked = false;
    std::vector<std::string> ran;
    LockGate gate{[this] { return locked; }};
};

TEST_F(LockGateTest, ActionsWaitForTheLockAndRunInTheirOrderOnceItIsGone) {
    gate.run([&] { ran.push_back("now"); });
    EXPECT_EQ(ran, std::vector<std::string>{"now"});

    locked = true;
    gate.run([&] { ran.push_back("url"); });
    gate.run([&] { ran.push_back("file"); });
    runUntilIdle();
    EXPECT_EQ(ran.size(), 1u) << "an action ran behind the lock";
    EXPECT_TRUE(gate.isHolding());

    // One unlocked moment does not let a later arrival overtake those waiting.
    locked = false;
    // Queued although the lock is already gone, because "url" and "file" are still held.
    gate.run([&] { ran.push_back("alarm"); });
    // Changing the bool wakes nothing; the empty task gives the run loop a turn, at whose end the
    // gate checks the lock.
    platform::RunLoop::main().post([] {});
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "url", "file", "alarm"}));
    EXPECT_FALSE(gate.isHolding());
}

TEST_F(LockGateTest, AnActionThatLocksAgainHoldsTheRest) {
    locked = true;
    // The release loop asks for the lock again before each action, so "after" stays held.
    gate.run([&] {
        ran.push_back("locks");
        locked = true;
    });
    gate.run([&] { ran.push_back("after"); });
    locked = false;
    platform::RunLoop::main().post([] {});
    runUntilIdle();
    EXPECT_EQ(ran, std::vector<std::string>{"locks"});
    locked = false;
    platform::RunLoop::main().post([] {});
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"locks", "after"}));
}

}  // namespace
}  // namespace shell
