// rellumo: the desktop program. Parses the options, sets up the platform
// (container, settings, device profile, fonts and text) and hands control to
// the application with its delegate until the program is told to stop.

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/foundation/container.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/fontconfig_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/graphics/gui_application.hpp"
#include "platform/graphics/qt_text_engine.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/device_profile.hpp"
#include "platform/ui/ui_context.hpp"
#include "shell/application_controller.hpp"
#include "sync/path_controller.hpp"

namespace {

constexpr const char* kUsage =
    "usage: rellumo [options]\n"
    "  --container DIR        the app container (default $XDG_DATA_HOME/rellumo)\n"
    "  --device PROFILE       a device profile: desktop (default), iphone8-12, iphoneX-13,\n"
    "                         iphone12-14, ipad-12, ipadpro-13, ipad-14\n"
    "  --system-version X.Y   the system version the device reports\n"
    "  --dropbox-api URL      the Dropbox API server, e.g. tools/dropbox-server's address\n"
    "  --resources DIR        the folder of the bundle's resources\n"
    "  --help                 this list\n";

struct Options {
    std::string container = platform::Container::defaultRoot();
    std::string device = "desktop";
    std::optional<std::pair<int, int>> systemVersion;
    std::optional<std::string> dropboxAPI;
    std::string resources = RELLUMO_RESOURCES_DIR;
};

std::optional<std::pair<int, int>> parseVersion(const std::string& text) {
    int major = 0, minor = 0;
    char extra = 0;
    int fields = std::sscanf(text.c_str(), "%d.%d%c", &major, &minor, &extra);
    if (fields == 1 || fields == 2) {
        if (major > 0 && minor >= 0) return std::make_pair(major, minor);
    }
    return std::nullopt;
}

// False with a message when an option is unknown or lacks its value.
bool parseOptions(int argc, char** argv, Options& options, bool& help) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            help = true;
            return true;
        }
        const bool known = option == "--container" || option == "--device" || option == "--system-version" ||
                           option == "--dropbox-api" || option == "--resources";
        if (!known) {
            std::cerr << "rellumo: " << option << ": unknown option\n";
            return false;
        }
        if (i + 1 >= argc) {
            std::cerr << "rellumo: " << option << " needs a value\n";
            return false;
        }
        const std::string value = argv[++i];
        if (option == "--container") {
            options.container = value;
        } else if (option == "--device") {
            options.device = value;
        } else if (option == "--system-version") {
            options.systemVersion = parseVersion(value);
            if (!options.systemVersion) {
                std::cerr << "rellumo: --system-version needs a version such as 13.0\n";
                return false;
            }
        } else if (option == "--dropbox-api") {
            if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) {
                std::cerr << "rellumo: --dropbox-api needs an http or https address\n";
                return false;
            }
            options.dropboxAPI = value;
        } else {
            options.resources = value;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool help = false;
    if (!parseOptions(argc, argv, options, help)) {
        std::cerr << kUsage;
        return 2;
    }
    if (help) {
        std::cout << kUsage;
        return 0;
    }
    auto profile = platform::DeviceProfile::preset(options.device);
    if (!profile) {
        std::cerr << "rellumo: " << options.device << ": unknown device profile\n" << kUsage;
        return 2;
    }
    if (options.systemVersion) {
        profile.value().osMajor = options.systemVersion->first;
        profile.value().osMinor = options.systemVersion->second;
    }

    // SIGINT and SIGTERM end the program through the application's termination.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    platform::PlatformContext::Options contextOptions;
    contextOptions.containerRoot = options.container;
    contextOptions.resourcesDir = options.resources;
    platform::PlatformContext context(std::move(contextOptions));
    context.install();

    if (options.dropboxAPI) {
        // Registered, not stored: the address holds for this run only.
        const platform::Value base(platform::u16(*options.dropboxAPI));
        context.defaults().registerDefaults(platform::Dict{{std::string(syncing::DropboxAPIBaseDefaultsKey), base},
                                                           {std::string(syncing::DropboxContentBaseDefaultsKey), base},
                                                           {std::string(syncing::DropboxOAuthBaseDefaultsKey), base}});
    }

    platform::ensureGuiApplication();
    context.setExtension(std::make_unique<platform::GraphicsEnvironment>(
        std::make_shared<platform::FontconfigCatalogue>(), std::make_shared<platform::QtTextEngine>(),
        options.resources + "/images", profile.value().scale));
    platform::UiContext::install(context, profile.value());

    auto delegate = std::make_unique<shell::ApplicationController>();
    if (!delegate->pathController()) {
        std::cerr << "rellumo: the Documents folder in " << options.container << " cannot be made\n";
        return 1;
    }
    platform::Application::shared().launch(std::move(delegate));

    bool stopping = false;
    platform::RunLoop& loop = platform::RunLoop::main();
    std::thread signalWaiter([&loop, &stopping, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        loop.postFromAnyThread([&stopping] { stopping = true; });
    });
    while (!stopping) loop.runUntil([&stopping] { return stopping; }, 3600);
    signalWaiter.join();

    platform::Application::shared().terminate();
    context.defaults().synchronize();
    context.removeExtension<platform::UiContext>();
    return 0;
}
