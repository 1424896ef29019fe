/*
 * Describes the command line in one table, writes the help text from it and turns the words after
 * the program's name into a ProgramArguments. readProgramArguments looks each option up in the
 * table, checks the program's own options on the spot and collects the host's, which
 * QtHost::parseArguments judges together after the loop. The first problem found ends the reading
 * and comes back as an error. Settings are left to applyDropboxOptions, a separate step that takes
 * the finished arguments and then sets up the Dropbox client.
 */
#include "app/program_options.hpp"

#include "app/activity_delivery.hpp"

#include <algorithm>
#include <array>

#include "platform/foundation/text.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "sync/path_controller.hpp"

namespace app {
namespace {

// An entry with an empty value text is a switch; any other takes the one word after it. The last
// field defaults to true, which sends the option to the host. An option of the program's own
// therefore needs false here and a branch in readProgramArguments; without the branch its value
// would be read and dropped.
constexpr std::array kOptions = {
    ProgramOption{"--container", "DIR", "the app container (default $XDG_DATA_HOME/rellumo,\nelse ~/.local/share/rellumo)"},
    ProgramOption{"--device", "PROFILE",
                  "a device profile: desktop (default), iphone8-12, iphoneX-13,\niphone12-14, ipad-12, ipadpro-13, ipad-14"},
    ProgramOption{"--device-file", "PATH", "a device profile in JSON, instead of --device"},
    ProgramOption{"--system-version", "X.Y",
                  "the system version the device reports (default the profile's);\n"
                  "from 13 each window is a scene, below one window holds everything"},
    ProgramOption{"--dark", "", "the dark appearance (system 13 and later)"},
    ProgramOption{"--biometry-answer", "ANSWER",
                  "how a device with Touch ID or Face ID answers its prompts:\nsuccess (default), cancel, fallback or fail"},
    ProgramOption{"--dropbox-api", "URL",
                  "the Dropbox API server, e.g. the local dropbox-server's address\n"
                  "(for this run only; the local server's app key comes with it)",
                  false},
    ProgramOption{"--dropbox-app-key", "KEY",
                  "the app key of your Dropbox app, kept in the settings for\nlater starts",
                  false},
    ProgramOption{"--resources", "DIR", "the folder of the bundle's resources (default the source tree's)"},
    ProgramOption{"--open-url", "URL",
                  "hands the URL (an action on the rellumo: scheme, or a file to import)\n"
                  "to the program running on the same container, else starts it with it",
                  false},
    ProgramOption{"--activity", "NAME",
                  "starts a user activity in the program running on the same container,\n"
                  "else starts it with it: new-file, new-folder, settings,\nfont-settings or advanced-settings",
                  false},
    ProgramOption{"--help", "", "this list", false},
};

// The longest lead, "  --biometry-answer ANSWER", has 26 characters, so two spaces still follow
// it.
constexpr std::size_t kHelpColumn = 28;

platform::Error argumentError(const std::string& message) { return platform::Error{"rellumo", 2, platform::u16(message), {}}; }

// Compares the whole word, so "--container=/tmp/c" or a shortened name finds nothing and gives
// null. The pointer leads into the constant table and stays valid.
const ProgramOption* find(std::string_view name) {
    auto it = std::find_if(kOptions.begin(), kOptions.end(), [&](const ProgramOption& o) { return o.name == name; });
    return it == kOptions.end() ? nullptr : &*it;
}

}  // namespace

std::span<const ProgramOption> programOptions() { return kOptions; }

std::string programHelp() {
    std::string text = "usage: rellumo [options]\n";
    for (const ProgramOption& option : kOptions) {
        std::string lead = "  " + std::string(option.name);
        if (!option.value.empty()) lead += " " + std::string(option.value);
        // resize also cuts, so the width must never be below the lead's own; the + 1 keeps a space
        // before the help when a lead fills the column.
        lead.resize(std::max(kHelpColumn, lead.size() + 1), ' ');
        std::string_view help = option.help;
        // On the last line find gives npos, which min turns into size(); start then becomes size()
        // + 1 and ends the loop. For "this list", 9 characters, the only pass has end 9 and leaves
        // start at 10. The <= lets an empty help text still print its lead.
        for (std::size_t start = 0; start <= help.size();) {
            const std::size_t end = std::min(help.find('\n', start), help.size());
            text += (start == 0 ? lead : std::string(kHelpColumn, ' ')) + std::string(help.substr(start, end - start)) + "\n";
            start = end + 1;
        }
    }
    return text;
}

// Goes through the words once, from left to right. A help request returns at once, so "--dark
// --help stray" succeeds and the stray word is never looked at, while a bad word before --help is
// still an error. One of the program's own options given twice keeps its last value.
platform::Result<ProgramArguments> readProgramArguments(const std::vector<std::string>& arguments) {
    ProgramArguments result;
    std::vector<std::string> hostArguments;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h") {
            result.help = true;
            return result;
        }
        const ProgramOption* option = find(argument);
        if (!option) {
            if (argument.starts_with("-")) return argumentError(argument + ": unknown option");
            return argumentError("\"" + argument + "\": unexpected argument (every option starts with --)");
        }
        if (option->name == "--help") {
            result.help = true;
            return result;
        }
        std::optional<std::string> value;
        // A switch leaves the next word alone: in "--dark on" the "on" gets its own turn in the
        // loop and is refused as an unexpected argument.
        if (!option->value.empty()) {
            if (i + 1 >= arguments.size())
                return argumentError(argument + " needs a value (" + std::string(option->value) + ")");
            // Whatever follows is the value, even a word starting with "--": "--container --help"
            // names a directory. Advancing i keeps the loop from reading it again as an option.
            value = arguments[++i];
        }
        if (option->readByHost) {
            hostArguments.push_back(argument);
            if (value) hostArguments.push_back(*value);
        } else if (option->name == "--dropbox-api") {
            if (!value->starts_with("http://") && !value->starts_with("https://"))
                return argumentError("--dropbox-api needs an http or https address, not \"" + *value + "\"");
            result.dropboxAPI = *value;
        } else if (option->name == "--dropbox-app-key") {
            // Accepts the bytes 0x21 to 0x7e, so a space, a control character or any byte of a
            // non-ASCII letter is refused. The empty check is needed because all_of is true for an
            // empty string.
            const bool plain = !value->empty() && std::all_of(value->begin(), value->end(), [](unsigned char c) {
                return c > 0x20 && c < 0x7f;
            });
            if (!plain) return argumentError("--dropbox-app-key needs the app key of a Dropbox app, not \"" + *value + "\"");
            result.dropboxAppKey = *value;
        } else if (option->name == "--open-url") {
            const std::optional<platform::Url> url = platform::Url::parse(*value);
            // A leading "/" is enough for a file path, whether or not it parses as a URL. Anything
            // else must parse and have a scheme, which "Notes.txt" lacks. The parsed URL serves
            // only this check; the text is kept as it was typed.
            if (!value->starts_with("/") && (!url || url->scheme.empty())) {
                // A scheme and "://" before it: meant as a URL, with a character a URL cannot hold.
                if (value->find("://") != std::string::npos)
                    return argumentError("--open-url: \"" + *value +
                                         "\" is no URL: write a space as %20 and a % sign as %25, and give each % two "
                                         "hexadecimal digits");
                return argumentError("--open-url needs a URL or an absolute file path, not \"" + *value + "\"");
            }
            result.openURL = *value;
        } else if (option->name == "--activity") {
            if (!isActivityName(*value))
                return argumentError("--activity needs one of " + activityNameList() + ", not \"" + *value + "\"");
            result.activity = *value;
        }
    }
    // Runs after the loop, so a mistake in the program's own options is reported before a bad host
    // value that stands earlier. The host's message is wrapped again to give both kinds of error
    // the same form.
    auto host = platform::QtHost::parseArguments(hostArguments);
    if (!host) return argumentError(platform::utf8(host.error().localizedDescription));
    // The table names only options the host reads; anything it passes back is one it does not know.
    if (!host->otherArguments.empty()) return argumentError(host->otherArguments.front() + ": unknown option");
    result.host = std::move(*host);
    return result;
}

void applyDropboxOptions(const ProgramArguments& arguments) {
    syncing::PathController::classSetUp();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (arguments.dropboxAPI) {
        // Registered, not stored: the address holds for this run only.
        const platform::Value base(platform::u16(*arguments.dropboxAPI));
        // One server answers for all three addresses. The local app key is registered with them as
        // a fallback, so a key of the user's that is stored, also by the step below, goes before
        // it.
        defaults.registerDefaults(platform::Dict{{std::string(syncing::DropboxAPIBaseDefaultsKey), base},
                                                 {std::string(syncing::DropboxContentBaseDefaultsKey), base},
                                                 {std::string(syncing::DropboxOAuthBaseDefaultsKey), base},
                                                 {std::string(syncing::DropboxAppKeyDefaultsKey),
                                                  platform::Value(std::u16string(LocalDropboxServerAppKey))}});
    }
    if (arguments.dropboxAppKey) {
        // Stored: the link's tokens belong to the app, and refreshing them needs its key at every start.
        defaults.set(syncing::DropboxAppKeyDefaultsKey, platform::Value(platform::u16(*arguments.dropboxAppKey)));
        defaults.synchronize();
    }
    // Comes last because the client is set up from the settings changed above. It also runs when
    // neither option was given, with what the settings already hold.
    syncing::PathController::setUpDropboxClient();
}

}  // namespace app
