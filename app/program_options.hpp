#pragma once
// The program's command line: one table of options, from which --help is
// written and by which the arguments are read. The desktop host's options
// (device, container, appearance, biometry, resources) are handed on to the
// host, which checks their values; --dropbox-api, --dropbox-app-key and
// --open-url are the program's own.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/host/qt/qt_host.hpp"

namespace app {

struct ProgramOption {
    std::string_view name;    // "--container"
    std::string_view value;   // what follows it, "DIR"; empty for a switch
    std::string_view help;    // lines separated by '\n'
    bool readByHost = true;
};

// Every option, in the order --help lists them.
std::span<const ProgramOption> programOptions();

// "usage: rellumo [options]", then a line or two for each option.
std::string programHelp();
// What follows every error message.
inline constexpr std::string_view UsageLine = "usage: rellumo [options]; rellumo --help lists them";

struct ProgramArguments {
    platform::QtHost::Options host;
    std::optional<std::string> dropboxAPI;
    std::optional<std::string> dropboxAppKey;
    std::optional<std::string> openURL;   // a URL, or an absolute file path
    bool help = false;
};

// Reads the arguments after the program's name. An unknown option, a missing
// or malformed value and a stray argument are errors whose text says which,
// without the program's name in front.
platform::Result<ProgramArguments> readProgramArguments(const std::vector<std::string>& arguments);

// The app key --dropbox-api uses when no key of the user's is stored; the local server takes any.
inline constexpr std::u16string_view LocalDropboxServerAppKey = u"rellumo-local-server";

// Puts the Dropbox options into the settings and sets the Dropbox client up from them. Call
// once the host has set up the platform and before the application controller is made.
void applyDropboxOptions(const ProgramArguments& arguments);

}  // namespace app
