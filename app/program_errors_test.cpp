// The program as a new user meets it when something is wrong: every refused
// option and every start-up failure is one line "rellumo: ..." and the usage
// line, with no other output, before any window opens.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_options.hpp"

namespace app {
namespace {

// Runs the built program through the shell and compares its exit code and complete output with
// what is expected. A table of faulty command lines covers refused options, which end with 2, and
// unusable containers, which end with 1; the help text is compared with programHelp.
struct ProgramRun {
    // Stays -1 when the program could not be started or did not exit normally.
    int exitCode = -1;
    std::string out;   // stdout and stderr together
};

// The shell splits the string at spaces, so one string can carry several options.
ProgramRun runProgram(const std::string& arguments) {
    ProgramRun run;
    FILE* pipe = popen((std::string(RELLUMO_PROGRAM) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    // Called after reading to the end of the output; closing earlier could end a program that is
    // still writing.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ProgramErrors, EachIsOneLineAndTheUsage) {
    const auto base = std::filesystem::temp_directory_path() / ("rellumo-errors-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base);
    const std::string aFile = (base / "a-file").string();
    std::ofstream(aFile) << "not a folder";

    struct Case {
        std::string arguments;
        int exitCode;
        std::string message;
    };
    // The last two cases use a regular file in place of a folder, which fails whatever the user's
    // permissions, even for root.
    const std::vector<Case> cases = {
        {"--system-version abc", 2, "--system-version needs MAJOR or MAJOR.MINOR, not \"abc\""},
        {"--biometry-answer maybe", 2, "--biometry-answer needs success, cancel, fallback or fail, not \"maybe\""},
        {"Documents", 2, "\"Documents\": unexpected argument (every option starts with --)"},
        {"--colour red", 2, "--colour: unknown option"},
        {"--device", 2, "--device needs a value (PROFILE)"},
        {"--device toaster", 2, "unknown device profile \"toaster\""},
        {"--container " + aFile + "/inside --system-version 12.4", 1,
         "cannot make the app container " + aFile + "/inside: Not a directory"},
        {"--container " + aFile + " --system-version 12.4", 1, "the app container " + aFile + " is not a folder"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runProgram(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        // Compared as a whole, so one stray line on stdout or stderr fails the case.
        EXPECT_EQ(run.out, "rellumo: " + c.message + "\n" + std::string(UsageLine) + "\n") << c.arguments;
    }
    // Reached even when cases fail, since the loop uses EXPECT and not ASSERT.
    std::filesystem::remove_all(base);
}

TEST(ProgramErrors, HelpIsTheTablesText) {
    const ProgramRun run = runProgram("--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, programHelp());
}

}  // namespace
}  // namespace app
