// The program's command line: what each option sets, what is refused and
// why, and that --help, the host and the README say the same.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_options.hpp"
#include "platform/foundation/text.hpp"

namespace app {
namespace {

using Words = std::vector<std::string>;

// Puts options of the program's own between those of the host: --resources follows the two Dropbox
// options, so the host's list has to be gathered across them. It also covers an empty command line
// and the ways of asking for help.
TEST(ProgramOptions, EveryOptionSetsItsPart) {
    auto read = readProgramArguments({"--container", "/tmp/c", "--device", "ipad-14", "--device-file", "/p.json",
                                      "--system-version", "12.1", "--dark", "--biometry-answer", "fallback",
                                      "--dropbox-api", "http://127.0.0.1:8080", "--dropbox-app-key", "k3y-of-mine", "--resources", "/r", "--open-url",
                                      "rellumo://open/Work/todo?append=Buy%20milk"});
    ASSERT_TRUE(read) << platform::utf8(read.error().localizedDescription);
    EXPECT_EQ(read->host.containerRoot, "/tmp/c");
    EXPECT_EQ(read->host.device, "ipad-14");
    EXPECT_EQ(read->host.deviceFile, "/p.json");
    EXPECT_EQ(read->host.systemMajor, 12);
    EXPECT_EQ(read->host.systemMinor, 1);
    EXPECT_TRUE(read->host.dark);
    EXPECT_EQ(read->host.biometryAnswer, platform::BiometricAnswer::Fallback);
    EXPECT_EQ(read->dropboxAPI, "http://127.0.0.1:8080");
    EXPECT_EQ(read->dropboxAppKey, "k3y-of-mine");
    EXPECT_EQ(read->host.resourcesDir, "/r");
    EXPECT_EQ(read->openURL, "rellumo://open/Work/todo?append=Buy%20milk");
    EXPECT_FALSE(read->help);

    auto none = readProgramArguments({});
    ASSERT_TRUE(none);
    // 0 means that no version was asked for, and the device profile's applies.
    EXPECT_EQ(none->host.systemMajor, 0);
    EXPECT_FALSE(none->host.dark);
    EXPECT_FALSE(none->dropboxAPI);
    EXPECT_FALSE(none->openURL);
    // A path has no scheme and is accepted for its leading "/" alone.
    auto file = readProgramArguments({"--open-url", "/home/me/Notes.txt"});
    ASSERT_TRUE(file);
    EXPECT_EQ(file->openURL, "/home/me/Notes.txt");

    // The third case shows that reading stops at --help: "stray" would otherwise be refused.
    for (const Words& help : {Words{"--help"}, Words{"-h"}, Words{"--dark", "--help", "stray"}}) {
        auto asked = readProgramArguments(help);
        ASSERT_TRUE(asked);
        EXPECT_TRUE(asked->help) << help.front();
    }
}

// Compares each message in full, so rewording one in the reader or in the host means changing it
// here. The refusals come from three places: the table lookup, the checks of the program's own
// options, and the host, whose texts for --system-version and --biometry-answer must come through
// unchanged.
TEST(ProgramOptions, BadArgumentsAreRefusedWithTheReason) {
    const std::vector<std::pair<Words, std::string>> cases = {
        {{"--bogus"}, "--bogus: unknown option"},
        {{"--container=/tmp/c"}, "--container=/tmp/c: unknown option"},
        {{"-platform", "xcb"}, "-platform: unknown option"},
        {{"stray"}, "\"stray\": unexpected argument (every option starts with --)"},
        {{"--dark", "on"}, "\"on\": unexpected argument (every option starts with --)"},
        {{"--container"}, "--container needs a value (DIR)"},
        {{"--dark", "--system-version"}, "--system-version needs a value (X.Y)"},
        {{"--system-version", "abc"}, "--system-version needs MAJOR or MAJOR.MINOR, not \"abc\""},
        {{"--system-version", "13."}, "--system-version needs MAJOR or MAJOR.MINOR, not \"13.\""},
        {{"--system-version", "0"}, "--system-version needs MAJOR or MAJOR.MINOR, not \"0\""},
        {{"--biometry-answer", "maybe"}, "--biometry-answer needs success, cancel, fallback or fail, not \"maybe\""},
        {{"--dropbox-api", "127.0.0.1:8080"}, "--dropbox-api needs an http or https address, not \"127.0.0.1:8080\""},
        {{"--dropbox-app-key", ""}, "--dropbox-app-key needs the app key of a Dropbox app, not \"\""},
        {{"--dropbox-app-key", "a key"}, "--dropbox-app-key needs the app key of a Dropbox app, not \"a key\""},
        {{"--open-url", "rellumo://open/a b"},
         "--open-url: \"rellumo://open/a b\" is no URL: write a space as %20 and a % sign as %25, and give each % two "
         "hexadecimal digits"},
        {{"--open-url", "rellumo://new/Sub?body=s%2"},
         "--open-url: \"rellumo://new/Sub?body=s%2\" is no URL: write a space as %20 and a % sign as %25, and give each % "
         "two hexadecimal digits"},
        {{"--open-url", "Notes.txt"}, "--open-url needs a URL or an absolute file path, not \"Notes.txt\""},
    };
    for (const auto& [words, reason] : cases) {
        auto read = readProgramArguments(words);
        // An accepted case ends the test, since there is no error to read from it; a wrong text
        // only fails its own case and the loop goes on.
        ASSERT_FALSE(read) << words.front();
        EXPECT_EQ(platform::utf8(read.error().localizedDescription), reason);
    }
}

// A value each option takes, by the name --help gives it.
const std::map<std::string_view, std::string> kSampleValues = {
    {"DIR", "/tmp/c"}, {"PROFILE", "iphone8-12"}, {"PATH", "/p.json"}, {"X.Y", "12.4"}, {"ANSWER", "cancel"},
    {"URL", "https://api.example"}, {"KEY", "app-key"}, {"NAME", "new-file"}};

// Reads each option of the table alone with a sample value, so an entry that is missing on the
// host's side or lacks a sample shows up by name.
TEST(ProgramOptions, TheTableHelpAndTheHostAgree) {
    const std::string help = programHelp();
    for (const ProgramOption& option : programOptions()) {
        EXPECT_NE(help.find("  " + std::string(option.name)), std::string::npos) << option.name;
        // --help takes no part in the reading below, because it returns before the host is asked.
        if (option.name == "--help") continue;
        Words words{std::string(option.name)};
        if (!option.value.empty()) {
            ASSERT_TRUE(kSampleValues.count(option.value)) << option.value;
            words.push_back(kSampleValues.at(option.value));
        }
        // An option the table hands to the host but the host does not read would be refused here.
        auto read = readProgramArguments(words);
        EXPECT_TRUE(read) << option.name << ": " << (read ? "" : platform::utf8(read.error().localizedDescription));
    }
}

// Each action of the desktop entry starts the program with an activity it takes.
TEST(ProgramOptions, TheDesktopEntrysActionsAreActivitiesOfTheProgram) {
    // Reads the entry from the source tree, where the program's path is still the placeholder
    // @RELLUMO_PROGRAM@ that the Exec prefix below expects.
    std::ifstream file(std::string(RELLUMO_SOURCE_DIR) + "/resources/rellumo.desktop");
    ASSERT_TRUE(file);
    std::vector<std::string> actions, started;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("Actions=")) {
            // Skips the 8 characters of "Actions=". A closing ";" adds no empty name, because
            // getline finds nothing after it.
            std::istringstream names(line.substr(8));
            for (std::string name; std::getline(names, name, ';');) actions.push_back(name);
        }
        const std::string exec = "Exec=@RELLUMO_PROGRAM@ --activity ";
        // Passes over Exec lines that start the program without an activity, along with all other
        // lines.
        if (!line.starts_with(exec)) continue;
        const std::string name = line.substr(exec.size());
        auto read = readProgramArguments({"--activity", name});
        EXPECT_TRUE(read && read->activity == name) << line;
        started.push_back(name);
    }
    // Compares order as well as names: the Exec lines must follow the order of the Actions list,
    // with none missing or repeated.
    EXPECT_EQ(actions, started);
    // Names must match in their exact spelling; "new-file" is the accepted form.
    EXPECT_FALSE(readProgramArguments({"--activity", "newFile"}));
}

// Any change to the option table or to the help's layout needs the same change in the README, or
// this fails and prints the block to paste.
TEST(ProgramOptions, TheReadmeListsTheOptionsAsHelpDoes) {
    std::ifstream file(std::string(RELLUMO_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(file);
    std::stringstream readme;
    readme << file.rdbuf();
    // The README shows the --help text as a block indented by four spaces.
    std::string block;
    std::istringstream lines(programHelp());
    // getline drops the line end, so it is added back. An option's line, already indented by two
    // spaces, ends up with six. The block is searched for as one piece, so the README may put
    // nothing between its lines.
    for (std::string line; std::getline(lines, line);) block += "    " + line + "\n";
    EXPECT_NE(readme.str().find(block), std::string::npos) << "the README should show:\n" << block;
}

}  // namespace
}  // namespace app
