// rellumo: the desktop program. Reads its options (program_options.hpp), says
// when it runs as a system below 13 (one window for everything), checks what
// it needs before anything starts, then hands control to the desktop host, which sets up the
// platform (container, settings, device profile, fonts, clipboard, windows)
// and runs the application with its delegate until the last window closes.
// Every failure before that is one line "rellumo: ..." and the usage line.
// With --open-url it first offers the URL to the program already running on
// the container (open_url_socket.hpp) and ends when that one takes it; the
// program that runs listens there for the next ones.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/open_url_socket.hpp"
#include "app/program_options.hpp"
#include "app/program_services.hpp"
#include "app/system_version_notice.hpp"
#include "app/url_delivery.hpp"
#include "platform/foundation/container.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/host/qt/qt_host.hpp"
#include "platform/ui/device_profile.hpp"

namespace {

int fail(const std::string& message, int code) {
    std::cerr << "rellumo: " << message << "\n" << app::UsageLine << "\n";
    return code;
}

bool hasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The container is made here rather than deep in start-up, so that a bad
// --container is one clear line and not a trail of log lines.
std::optional<std::string> containerProblem(const std::string& root) {
    std::error_code ec;
    if (std::filesystem::exists(root, ec) && !std::filesystem::is_directory(root, ec))
        return "the app container " + root + " is not a folder";
    std::filesystem::create_directories(root, ec);
    if (ec) return "cannot make the app container " + root + ": " + ec.message();
    if (access(root.c_str(), W_OK | X_OK) != 0) return "cannot write to the app container " + root;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    auto arguments = app::readProgramArguments(words);
    if (!arguments) return fail(platform::utf8(arguments.error().localizedDescription), 2);
    if (arguments->help) {
        std::cout << app::programHelp();
        return 0;
    }
    platform::QtHost::Options& options = arguments->host;
    options.applicationName = "Rellumo";
    if (options.resourcesDir.empty()) options.resourcesDir = RELLUMO_RESOURCES_DIR;

    auto profile = options.deviceFile.empty() ? platform::DeviceProfile::preset(options.device)
                                              : platform::DeviceProfile::fromJson(options.deviceFile);
    if (!profile) return fail(platform::utf8(profile.error().localizedDescription), 2);

    const std::string container = options.containerRoot.empty() ? platform::Container::defaultRoot() : options.containerRoot;
    if (auto problem = containerProblem(container)) return fail(*problem, 1);
    auto socketPath = app::openURLSocketPath(container);
    if (arguments->openURL && socketPath && app::sendURLToRunningProgram(*socketPath, *arguments->openURL)) return 0;
    if (!hasEnvironment("QT_QPA_PLATFORM") && !hasEnvironment("DISPLAY") && !hasEnvironment("WAYLAND_DISPLAY"))
        return fail("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset; "
                    "QT_QPA_PLATFORM=offscreen runs without one)", 1);

    // Qt is given the program's name only: every argument is ours, and Qt reads its settings from the environment.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    auto host = platform::QtHost::make(qtArgc, qtArgv, options);
    if (!host) return fail(platform::utf8(host.error().localizedDescription), 2);

    app::applyDropboxOptions(*arguments);
    auto delegate = app::makeApplicationController();
    if (!delegate) return fail("the Documents folder in " + container + " cannot be made", 1);
    if (!socketPath)
        std::cerr << "rellumo: URLs from other programs cannot reach this one: "
                  << platform::utf8(socketPath.error().localizedDescription) << "\n";
    // Said once the program runs, so that a failure stays one line.
    if (auto notice = app::systemVersionNotice(options, *profile)) std::cerr << *notice << "\n";

    // The host launches the delegate in its first turn; the URL follows in the next.
    std::unique_ptr<app::OpenURLListener> listener;
    (*host)->context().runLoop().post([&] {
        platform::RunLoop::main().post([&] {
            if (arguments->openURL) app::deliverURL(*arguments->openURL);
            if (!socketPath) return;
            auto listening = app::OpenURLListener::start(*socketPath, app::deliverURL);
            if (listening) {
                listener = std::move(*listening);
            } else {
                std::cerr << "rellumo: " << platform::utf8(listening.error().localizedDescription) << "\n";
            }
        });
    });
    const int status = (*host)->exec(std::move(delegate));
    listener.reset();
    return status;
}
