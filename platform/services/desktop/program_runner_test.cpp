/*
 * Runs real system programs to check that arguments arrive untouched, that output and exit status
 * are reported, and that lookup is limited to bare names on $PATH.
 */
#include "platform/services/desktop/program_runner.hpp"

#include <gtest/gtest.h>

#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

class ProgramRunnerTest : public TestContext {};

TEST_F(ProgramRunnerTest, ArgumentsReachTheProgramUnchangedWithNoShell) {
    PosixProgramRunner runner;
    // Characters a shell would act on arrive as they are.
    const std::string tricky = "a b; echo no | $(rm -rf x) `y` > z '\"*";
    std::optional<ProgramResult> result;
    // printf echoes its argument with nothing added, so the output can be compared directly. The
    // callback writes to a local, which must live until the loop has run.
    runner.run({"printf", "%s", tricky}, [&](ProgramResult r) { result = std::move(r); });
    EXPECT_FALSE(result);   // answered on a later turn
    runUntilIdle();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->succeeded());
    EXPECT_EQ(result->output, tricky);

    ProgramResult failed = PosixProgramRunner::runAndWait({"sh", "-c", "echo oops >&2; exit 3"});
    EXPECT_EQ(failed.exitStatus, 3);
    EXPECT_EQ(failed.errorOutput, "oops\n");

    // A failed spawn and an empty argument list both leave the default status.
    EXPECT_EQ(PosixProgramRunner::runAndWait({"no-such-program-here"}).exitStatus, -1);
    EXPECT_EQ(PosixProgramRunner::runAndWait({}).exitStatus, -1);
}

TEST_F(ProgramRunnerTest, FindsProgramsOnThePathOnly) {
    PosixProgramRunner runner;
    auto sh = runner.find("sh");
    ASSERT_TRUE(sh);
    EXPECT_EQ(sh->front(), '/');
    EXPECT_FALSE(runner.find("no-such-program-here"));
    // This file may well exist, but a name with a slash is refused before any folder is searched.
    EXPECT_FALSE(runner.find("/bin/sh"));
    EXPECT_FALSE(runner.find(""));
}

}  // namespace
}  // namespace platform
