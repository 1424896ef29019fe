// rellumo: the desktop program. Reads its own options, then hands control to
// the desktop host, which sets up the platform (container, settings, device
// profile, fonts, clipboard, windows) and runs the application with its
// delegate until the last window closes.

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program_services.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/host/qt/qt_host.hpp"
#include "sync/path_controller.hpp"

namespace {

constexpr const char* kUsage =
    "usage: rellumo [options]\n"
    "  --container DIR        the app container (default $XDG_DATA_HOME/rellumo)\n"
    "  --device PROFILE       a device profile: desktop (default), iphone8-12, iphoneX-13,\n"
    "                         iphone12-14, ipad-12, ipadpro-13, ipad-14\n"
    "  --device-file PATH     a device profile in JSON, instead of --device\n"
    "  --system-version X.Y   the system version the device reports\n"
    "  --dark                 the dark appearance\n"
    "  --dropbox-api URL      the Dropbox API server, e.g. tools/dropbox-server's address\n"
    "  --resources DIR        the folder of the bundle's resources\n"
    "  --help                 this list\n";

// The long options and whether each takes a value; the host reads all but
// --dropbox-api. Qt's own options have a single dash and are Qt's to read.
std::optional<bool> takesValue(const std::string& option) {
    for (const char* name : {"--container", "--device", "--device-file", "--system-version", "--resources",
                             "--dropbox-api"})
        if (option == name) return true;
    if (option == "--dark") return false;
    return std::nullopt;
}

// The Dropbox address of --dropbox-api, checked before anything starts.
struct Arguments {
    std::optional<std::string> dropboxAPI;
    bool hasResources = false;
    bool help = false;
};

bool readArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            arguments.help = true;
            return true;
        }
        if (option.rfind("--", 0) != 0) continue;
        const auto valued = takesValue(option);
        if (!valued) {
            std::cerr << "rellumo: " << option << ": unknown option\n";
            return false;
        }
        if (!*valued) continue;
        if (i + 1 >= argc) {
            std::cerr << "rellumo: " << option << " needs a value\n";
            return false;
        }
        const std::string value = argv[++i];
        if (option == "--resources") arguments.hasResources = true;
        if (option == "--dropbox-api") {
            if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) {
                std::cerr << "rellumo: --dropbox-api needs an http or https address\n";
                return false;
            }
            arguments.dropboxAPI = value;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!readArguments(argc, argv, arguments)) {
        std::cerr << kUsage;
        return 2;
    }
    if (arguments.help) {
        std::cout << kUsage;
        return 0;
    }

    // The bundle's resources default to the source tree's.
    std::vector<char*> hostArgv(argv, argv + argc);
    std::string resourcesOption = "--resources", resourcesDir = RELLUMO_RESOURCES_DIR;
    if (!arguments.hasResources) {
        hostArgv.push_back(resourcesOption.data());
        hostArgv.push_back(resourcesDir.data());
    }
    hostArgv.push_back(nullptr);
    int hostArgc = static_cast<int>(hostArgv.size()) - 1;

    return platform::runApplication(hostArgc, hostArgv.data(), [&](platform::QtHost& host) {
        if (arguments.dropboxAPI) {
            // Registered, not stored: the address holds for this run only.
            const platform::Value base(platform::u16(*arguments.dropboxAPI));
            host.context().defaults().registerDefaults(
                platform::Dict{{std::string(syncing::DropboxAPIBaseDefaultsKey), base},
                               {std::string(syncing::DropboxContentBaseDefaultsKey), base},
                               {std::string(syncing::DropboxOAuthBaseDefaultsKey), base}});
        }
        auto delegate = app::makeApplicationController();
        if (!delegate)
            std::cerr << "rellumo: the Documents folder in " << host.options().containerRoot << " cannot be made\n";
        return delegate;
    });
}
