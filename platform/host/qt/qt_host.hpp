#pragma once
// The platform on the desktop: a GUI application, a context on the real
// clock whose run loop runs on the GUI event loop, the desktop clipboard as
// the pasteboard, real fonts, PDF and rich text, the desktop's opener,
// print service and mail program (DesktopSystemServices), the host's file
// dialog as the document picker's chooser, and a desktop window for each
// platform window.
//
// A program's main:
//     return platform::runApplication(argc, argv, [](platform::QtHost& host) {
//         return std::make_unique<MyAppDelegate>(host.options().otherArguments);
//     });

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/services/local_authentication/biometry_source.hpp"

class QWindow;

namespace platform {

class ApplicationDelegate;
class PlatformContext;
class UiContext;
class Window;

class QtHost {
public:
    struct Options {
        std::string device = "desktop";   // a profile preset
        std::string deviceFile;           // a JSON profile, instead of the preset
        int systemMajor = 0, systemMinor = 0;   // 0: the profile's own
        bool dark = false;
        BiometricAnswer biometryAnswer = BiometricAnswer::Success;   // how biometric prompts are answered
        std::string containerRoot;        // empty: the default container
        std::string resourcesDir;         // the bundle's folder
        std::string applicationName;      // in every window's title; empty: the executable's name
        // What the host does not read itself, in order, for the app.
        std::vector<std::string> otherArguments;
    };

    // --device NAME, --device-file PATH, --system-version MAJOR[.MINOR],
    // --container DIR, --resources DIR, --dark and --biometry-answer
    // success|cancel|fallback|fail; everything else is kept
    // in otherArguments. A missing or malformed value is an error.
    static Result<Options> parseArguments(const std::vector<std::string>& arguments);

    // Makes the GUI application unless one exists (it must then outlive the
    // host) and installs the context. `argc` and `argv` must outlive the host.
    static Result<std::unique_ptr<QtHost>> make(int& argc, char** argv, Options options);
    ~QtHost();
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    const Options& options() const { return options_; }
    PlatformContext& context() { return *context_; }
    UiContext& ui() { return *ui_; }

    // Launches the application with `delegate`, then runs the event loop
    // until the last window closes; returns the exit code.
    int exec(std::unique_ptr<ApplicationDelegate> delegate);

    // The desktop window showing `window`; nullptr when it has none.
    QWindow* desktopWindow(const Window& window) const;

private:
    QtHost() = default;
    struct Parts;
    Options options_;
    UiContext* ui_ = nullptr;
    std::unique_ptr<PlatformContext> context_;
    std::unique_ptr<Parts> parts_;
};

using DelegateFactory = std::function<std::unique_ptr<ApplicationDelegate>(QtHost&)>;

// Parses the arguments, makes the host and runs the application; a bad
// argument or an unusable device is reported on stderr with exit code 2. A
// factory that cannot make its delegate says why and returns null: exit code 1.
int runApplication(int argc, char** argv, DelegateFactory makeDelegate);

}  // namespace platform
