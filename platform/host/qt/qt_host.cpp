/*
 * Builds the platform on top of Qt, runs a program in it and takes it down again. runApplication
 * creates the Qt application, splits the command line into host options and the rest, has make
 * build the host, and hands the caller's delegate to exec, which blocks in Qt's event loop. The
 * launch and the end signals are posted to the context's run loop, so their work happens inside a
 * turn. The context owns the ui that ui_ points to, while Parts holds the Qt objects, so a change
 * to the order in make has to be weighed against the order in the destructor.
 */
#include "platform/host/qt/qt_host.hpp"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QStringList>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <functional>
#include <memory>
#include <cstdlib>
#include <cstdio>

#include "platform/foundation/container.hpp"
#include "platform/foundation/identity.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/graphics/fontconfig_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/graphics/qt/qt_image.hpp"
#include "platform/graphics/qt/qt_pdf_backend.hpp"
#include "platform/graphics/qt/qt_rich_text_engine.hpp"
#include "platform/graphics/qt/qt_text_engine.hpp"
#include "platform/host/common/device_biometry.hpp"
#include "platform/host/qt/desktop_notification_presenter.hpp"
#include "platform/host/qt/desktop_system_services.hpp"
#include "platform/host/qt/qt_document_picker_presenter.hpp"
#include "platform/host/qt/qt_edit_menu_presenter.hpp"
#include "platform/host/qt/qt_pasteboard_storage.hpp"
#include "platform/host/qt/qt_run_loop.hpp"
#include "platform/host/qt/qt_run_loop_driver.hpp"
#include "platform/host/qt/qt_window_host.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/ui_context.hpp"

namespace platform {
namespace {

Error hostError(std::string message) { return Error{"QtHost", 1, u16(message), {}}; }

// Accepts MAJOR or MAJOR.MINOR and nothing after it: "12.4" gives 12 and 4, and "13" gives 13 and
// 0. "0", "12.", "12.-1" and "12.4.1" fail, as does a number too large for an int. A failure can
// leave the outputs half written ("12.x" has already set major to 12), so the caller must drop
// them.
bool parseVersion(std::string_view text, int& major, int& minor) {
    const char* end = text.data() + text.size();
    auto [afterMajor, majorError] = std::from_chars(text.data(), end, major);
    if (majorError != std::errc() || major <= 0) return false;
    minor = 0;
    if (afterMajor == end) return true;
    if (*afterMajor != '.') return false;
    auto [afterMinor, minorError] = std::from_chars(afterMajor + 1, end, minor);
    return minorError == std::errc() && afterMinor == end && minor >= 0;
}

// The signals by which a desktop session, a terminal or the user's kill asks
// the program to end; each ends it as closing its windows does, so nothing
// typed is lost. The handler only writes a byte; the loop does the work.
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Read end first, write end second. The handler can reach only global state, so the pipe lives
// here; it is made once and stays open for later runs in the same process.
int endSignalPipe[2] = {-1, -1};

// Limited to write, which is allowed inside a signal handler; posting to the loop or allocating
// here could deadlock. Should the pipe be full, the write fails without blocking, and the bytes
// already waiting still wake the loop.
void onEndSignal(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(endSignalPipe[1], &byte, 1);
}

// While the program runs: the end signals reach its loop, the defaults come back after.
class EndSignals {
public:
    // `end` is called on the thread of the event loop, not in the handler. When the pipe cannot be
    // made, no handler is installed and the signals keep the effect they had.
    explicit EndSignals(std::function<void()> end) {
        if (endSignalPipe[0] < 0 && ::pipe2(endSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        notifier_ = std::make_unique<QSocketNotifier>(endSignalPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [end = std::move(end)] {
            char bytes[16];
            // Empties the pipe, so that signals arriving close together call `end` once: three
            // waiting bytes are taken by one read, and the next read fails because the pipe does
            // not block. On a blocking pipe this loop would hang.
            while (::read(endSignalPipe[0], bytes, sizeof bytes) > 0) {
            }
            end();
        });
        // The handlers go in last, when the pipe they write to exists and the notifier is
        // listening.
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int number : kEndSignals) sigaction(number, &action, nullptr);
    }
    // Without a notifier the constructor changed no handler, so there is nothing to undo. The
    // handlers go back to the system default, not to whatever was set before the constructor ran.
    ~EndSignals() {
        if (!notifier_) return;
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (int number : kEndSignals) sigaction(number, &action, nullptr);
    }
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

// The destructor resets driver and windows by hand before the context, because both were built on
// the context's run loop. What remains for the end is the application, which is null when somebody
// else made it.
struct QtHost::Parts {
    std::unique_ptr<QGuiApplication> application;   // when the host made it
    std::unique_ptr<QtRunLoopDriver> driver;
    std::unique_ptr<QtWindowHost> windows;
};

// Host options are recognised wherever they stand, and one given twice keeps its last value. An
// option that takes a value takes the next argument as it is, even one with dashes: "--device
// --dark" asks for a device called "--dark".
Result<QtHost::Options> QtHost::parseArguments(const std::vector<std::string>& arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> Result<std::string> {
            if (i + 1 >= arguments.size()) return hostError(argument + " needs a value");
            return arguments[++i];
        };
        // Options that merely store a string share one path through this pointer; those whose
        // value must be checked have branches of their own.
        std::string* target = nullptr;
        if (argument == "--device") target = &options.device;
        else if (argument == "--device-file") target = &options.deviceFile;
        else if (argument == "--container") target = &options.containerRoot;
        else if (argument == "--resources") target = &options.resourcesDir;
        if (target) {
            auto v = value();
            if (!v) return v.error();
            *target = *v;
        } else if (argument == "--system-version") {
            auto v = value();
            if (!v) return v.error();
            if (!parseVersion(*v, options.systemMajor, options.systemMinor))
                return hostError("--system-version needs MAJOR or MAJOR.MINOR, not \"" + *v + "\"");
        } else if (argument == "--biometry-answer") {
            auto v = value();
            if (!v) return v.error();
            std::optional<BiometricAnswer> answer = parseBiometricAnswer(*v);
            if (!answer) return hostError("--biometry-answer needs success, cancel, fallback or fail, not \"" + *v + "\"");
            options.biometryAnswer = *answer;
        } else if (argument == "--dark") {
            options.dark = true;
        } else {
            // An unknown option and its value land here one after the other, so "--lang de"
            // becomes two entries in their original order.
            options.otherArguments.push_back(argument);
        }
    }
    return options;
}

// The profile is settled first, so an unusable device returns an error before any global state has
// been touched.
Result<std::unique_ptr<QtHost>> QtHost::make(int& argc, char** argv, Options options) {
    auto profile = options.deviceFile.empty() ? DeviceProfile::preset(options.device) : DeviceProfile::fromJson(options.deviceFile);
    if (!profile) return profile.error();
    if (options.systemMajor > 0) {
        profile->osMajor = options.systemMajor;
        profile->osMinor = options.systemMinor;
    }
    if (options.dark) profile->systemStyle = Appearance::Dark;

    std::unique_ptr<QtHost> host(new QtHost());
    host->parts_ = std::make_unique<Parts>();
    // The widget application, which the file dialog of the document picker needs.
    if (!QGuiApplication::instance()) host->parts_->application = std::make_unique<QApplication>(argc, argv);
    // Closing the last window ends the program through the application's terminate.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    PlatformContext::Options contextOptions;
    contextOptions.runLoop = std::make_unique<QtRunLoop>();
    contextOptions.containerRoot = options.containerRoot;
    contextOptions.resourcesDir = options.resourcesDir;
    host->context_ = std::make_unique<PlatformContext>(std::move(contextOptions));
    host->context_->install();
    host->context_->pasteboard().setStorage(std::make_unique<QtPasteboardStorage>());
    // Without a resources folder the path stays empty; appending to it would point at "/images" in
    // the root of the file system.
    std::string images = options.resourcesDir.empty() ? std::string() : options.resourcesDir + "/images";
    auto& graphics = host->context_->setExtension(std::make_unique<GraphicsEnvironment>(
        std::make_shared<FontconfigCatalogue>(), std::make_shared<QtTextEngine>(), images, profile->scale));
    graphics.setPdfBackend(std::make_shared<QtPdfBackend>());
    graphics.setRichTextEngine(std::make_shared<QtRichTextEngine>());
    host->ui_ = &UiContext::install(*host->context_, *profile);
    // HOME counts only when it is an absolute path; unset, empty or relative, it is replaced by
    // "/".
    const char* home = std::getenv("HOME");
    SystemServices::install(std::make_unique<DesktopSystemServices>(
        std::make_shared<PosixProgramRunner>(), host->context_->container().root(), home && home[0] == '/' ? home : "/"));
    host->ui_->application().setOpener(
        [](const Url& url, std::function<void(bool)> done) { SystemServices::current().open(url, std::move(done)); });
    // The window icon is the application's: every window, those shown later too.
    host->ui_->application().setIconSetter(
        [](const Image& icon) { QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(wrapAsQImage(icon).copy()))); });
    installDeviceBiometry(*profile, options.biometryAnswer);
    // This lookup and the two below hold the bare host pointer, which stays valid because the host
    // lives on the heap and is not moved. They read parts_->windows, which is filled further down,
    // so they must not be called before make has finished.
    DesktopNotificationPresenter::install(*host->context_,
                                          [raw = host.get()](const Window& window) { return raw->desktopWindow(window); });
    DocumentPickerPresenter::install(*host->context_,
                                     std::make_shared<QtDocumentPickerPresenter>(
                                         [raw = host.get()](const Window& window) { return raw->desktopWindow(window); }));
    EditMenu::shared().setPresenter(std::make_shared<QtEditMenuPresenter>(
        [raw = host.get()](const Window& window) { return raw->desktopWindow(window); }));
    host->parts_->driver = std::make_unique<QtRunLoopDriver>(host->context_->runLoop());
    std::string name = options.applicationName.empty() ? processName() : options.applicationName;
    host->parts_->windows = std::make_unique<QtWindowHost>(host->context_->runLoop(), *host->ui_, std::move(name));
    // Moved last, since the lines above still read the options.
    host->options_ = std::move(options);
    return host;
}

QtHost::~QtHost() {
    // No turn may run once the desktop windows go; the ui goes before the
    // context it uses, the GUI application last.
    parts_->driver.reset();
    parts_->windows.reset();
    if (context_) {
        context_->removeExtension<UiContext>();
        context_.reset();
    }
    // Destroys the GUI application if make created it; an existing one is left to its owner.
    parts_.reset();
}

// Blocks until Qt's loop ends. The connections and the signal handlers last just as long as this
// call.
int QtHost::exec(std::unique_ptr<ApplicationDelegate> delegate) {
    // Launched inside a turn, so that its windows are laid out and shown at its end.
    auto pending = std::make_shared<std::unique_ptr<ApplicationDelegate>>(std::move(delegate));
    RunLoop& loop = context_->runLoop();
    loop.post([this, pending] { ui_->application().launch(std::move(*pending)); });
    QtWindowHost* windows = parts_->windows.get();
    EndSignals endSignals([&loop, windows] { loop.post([windows] { windows->endProgram(); }); });
    // The desktop session's manager asks for the data before it may end the
    // session, and then ends the program through its loop.
    QMetaObject::Connection commit = QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, [windows](QSessionManager&) { windows->saveForSessionEnd(); });
    // Covers a quit that comes through Qt itself, without a window being closed or a signal sent.
    // endProgram can therefore be reached more than once in a run.
    QMetaObject::Connection quitting =
        QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, [windows] { windows->endProgram(); });
    const int status = QGuiApplication::exec();
    // The Qt application may outlive the host, and these closures hold a bare pointer to its
    // windows.
    QObject::disconnect(commit);
    QObject::disconnect(quitting);
    return status;
}

QWindow* QtHost::desktopWindow(const Window& window) const { return parts_->windows->desktopWindow(window); }

int runApplication(int argc, char** argv, DelegateFactory makeDelegate) {
    // Made first, so that Qt takes its own arguments out before ours are read.
    QApplication application(argc, argv);
    std::vector<std::string> arguments;
    QStringList all = QCoreApplication::arguments();
    // Starts at 1 to skip the program's name.
    for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toStdString());
    auto options = QtHost::parseArguments(arguments);
    if (!options) {
        std::fprintf(stderr, "%s\n", utf8(options.error().localizedDescription).c_str());
        return 2;
    }
    auto host = QtHost::make(argc, argv, std::move(*options));
    if (!host) {
        std::fprintf(stderr, "%s\n", utf8(host.error().localizedDescription).c_str());
        return 2;
    }
    auto delegate = makeDelegate(**host);
    if (!delegate) return 1;   // the factory has said why
    return (*host)->exec(std::move(delegate));
}

}  // namespace platform
