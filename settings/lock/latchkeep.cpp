#include "settings/lock/latchkeep.hpp"

#include <utility>

#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/keychain/keychain.hpp"
#include "platform/services/local_authentication/la_context.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/window.hpp"
#include "settings/lock/latchkeep_enter_passcode_view_controller.hpp"
#include "settings/lock/latchkeep_splash_view_controller.hpp"
#include "settings/lock/latchkeep_view_controller_helpers.hpp"
#include "support/logger.hpp"

namespace settings {
namespace {

constexpr double kSnapshotSettleTime = 0.1;

// The windows on screen, in the application's order: from system 13 the app
// delegate's own window is never shown, and a cover over it would hide
// nothing. With none on screen, the first window.
std::vector<platform::Window*> windowsToCover() {
    std::vector<platform::Window*> windows = platform::Application::shared().windows();
    std::vector<platform::Window*> shown;
    for (platform::Window* window : windows)
        if (window->isVisible()) shown.push_back(window);
    if (shown.empty() && !windows.empty()) shown.push_back(windows.front());
    return shown;
}

}  // namespace

Latchkeep& Latchkeep::sharedInstance() {
    platform::PlatformContext& context = platform::context();
    if (Latchkeep* existing = context.extension<Latchkeep>()) return *existing;
    return context.setExtension(std::make_unique<Latchkeep>());
}

Latchkeep* Latchkeep::existingInstance() {
    return platform::hasContext() ? platform::context().extension<Latchkeep>() : nullptr;
}

Latchkeep::Latchkeep() {
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    backgroundToken_ = center.observe(std::string(platform::UIApplicationDidEnterBackgroundNotification), nullptr,
                                      [this](const platform::Notification&) { applicationDidEnterBackground(); });
    foregroundToken_ = center.observe(std::string(platform::UIApplicationWillEnterForegroundNotification), nullptr,
                                      [this](const platform::Notification&) { applicationWillEnterForeground(); });
    launchToken_ = center.observe(std::string(platform::UIApplicationDidFinishLaunchingNotification), nullptr,
                                  [this](const platform::Notification&) { applicationDidFinishLaunching(); });
}

Latchkeep::~Latchkeep() = default;

void Latchkeep::setKeychainService(std::string keychainService, std::string keychainAccount,
                                   std::u16string touchIDReason, unsigned passcodeAttemptLimit,
                                   LatchkeepSplashFactory splashViewControllerClass) {
    keychainService_ = std::move(keychainService);
    keychainAccount_ = std::move(keychainAccount);
    touchIDReason_ = std::move(touchIDReason);
    passcodeAttemptLimit_ = passcodeAttemptLimit;
    splashViewControllerClass_ = std::move(splashViewControllerClass);
}

std::optional<PasscodeHash> Latchkeep::currentPasscode() const {
    if (!keychainService_ || !keychainAccount_) return std::nullopt;
    std::optional<std::u16string> record = platform::Keychain::shared().get(*keychainService_, *keychainAccount_);
    if (!record || record->empty()) return std::nullopt;
    std::optional<PasscodeHash> hash = PasscodeHash::parse(*record);
    if (!hash) RELLUMO_LOG(shell::LogLevelWarn, u"The stored lock code is unreadable and is taken as none");
    return hash;
}

bool Latchkeep::isPasscodeValid(std::u16string_view passcode) const {
    std::optional<PasscodeHash> hash = currentPasscode();
    return hash && hash->matches(passcode);
}

bool Latchkeep::setPasscode(std::u16string_view passcode) {
    if (!keychainService_ || !keychainAccount_) return false;
    std::optional<PasscodeHash> hash = PasscodeHash::make(passcode);
    if (!hash) {
        RELLUMO_LOG(shell::LogLevelError, u"The lock code could not be hashed; it is not stored");
        return false;
    }
    if (!platform::Keychain::shared().set(*keychainService_, *keychainAccount_, hash->encoded())) {
        RELLUMO_LOG(shell::LogLevelWarn, u"The lock code could not be written to the keychain");
        return false;
    }
    return true;
}

void Latchkeep::deletePasscode() {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.remove(LatchkeepUserDefaultsKeyTouchIDActivated);
    LatchkeepEnterPasscodeViewController::resetPasscodeAttemptHistory();
    defaults.synchronize();
    if (!keychainService_ || !keychainAccount_) return;
    if (!platform::Keychain::shared().remove(*keychainService_, *keychainAccount_))
        RELLUMO_LOG(shell::LogLevelWarn, u"The lock code could not be removed from the keychain");
}

bool Latchkeep::canUseTouchID() {
    platform::LAContext context;
    return context.canEvaluatePolicy(platform::LAPolicy::DeviceOwnerAuthenticationWithBiometrics);
}

bool Latchkeep::shouldUseTouchID() {
    return platform::UserDefaults::standard().boolean(LatchkeepUserDefaultsKeyTouchIDActivated) && canUseTouchID();
}

void Latchkeep::setShouldUseTouchID(bool shouldUseTouchID) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.set(LatchkeepUserDefaultsKeyTouchIDActivated, shouldUseTouchID);
    defaults.synchronize();
}

void Latchkeep::requestTouchIDWithCompletion(std::function<void(LatchkeepBiometricResult)> completion) {
    requestTouchIDWithCompletion(std::move(completion), touchIDReason_);
}

void Latchkeep::requestTouchIDWithCompletion(std::function<void(LatchkeepBiometricResult)> completion,
                                             std::u16string reason) {
    if (!canUseTouchID()) return;
    if (promptShowing_->exchange(true)) {
        if (completion) completion(LatchkeepBiometricResultPromptShowing);
        return;
    }
    platform::LAContext context;
    context.localizedFallbackTitle = platform::localized(u"Enter Passcode");
    context.evaluatePolicy(
        platform::LAPolicy::DeviceOwnerAuthenticationWithBiometrics, std::move(reason),
        // Mutable: the completion moves on to main, so nothing of the caller's is released on this thread.
        [flag = promptShowing_, completion = std::move(completion)](bool success,
                                                                    std::optional<platform::Error> error) mutable {
            *flag = false;
            LatchkeepBiometricResult result = LatchkeepBiometricResultError;
            if (success)
                result = LatchkeepBiometricResultSuccess;
            else if (error && error->code == platform::la_error::UserFallback)
                result = LatchkeepBiometricResultFallbackChosen;
            else if (error && error->code == platform::la_error::UserCancel)
                result = LatchkeepBiometricResultCancelled;
            platform::dispatchMain([completion = std::move(completion), result] {
                if (completion) completion(result);
            });
        });
}

std::shared_ptr<platform::UIViewController> Latchkeep::shown(const std::shared_ptr<LatchkeepSplashViewController>& splash) {
    if (appearance_.splashShouldEmbedInNavigationController) return latchkeep_embeddedInNavigationController(splash);
    return splash;
}

void Latchkeep::lockFromBackground(bool fromBackground) {
    if (!splashViewControllerClass_) return;
    std::shared_ptr<LatchkeepSplashViewController> splash = splashViewControllerClass_();
    if (!splash) return;
    std::shared_ptr<platform::UIViewController> screen = shown(splash);

    if (fromBackground) {
        platform::RunLoop::main().runUntil([] { return false; }, kSnapshotSettleTime);
        // Never two covers on a window: the old one would stay behind after returning.
        removeCovers();
        for (platform::Window* window : windowsToCover()) {
            std::shared_ptr<LatchkeepSplashViewController> snapshot = splashViewControllerClass_();
            if (!snapshot) break;
            snapshot->isSnapshotViewController = true;
            std::shared_ptr<platform::UIViewController> cover = shown(snapshot);
            std::shared_ptr<platform::View> view = cover->view();
            view->setFrame(window->bounds());
            window->addSubview(view);
            covers_.push_back({std::move(view), std::move(cover)});
        }
    }

    auto alive = alive_.watch();
    platform::RunLoop::main().post([this, alive, splash, screen] {
        if (alive.expired()) return;
        backgroundLockVisible_ = true;
        if (platform::Application::shared().device().systemAtLeast(13, 0)) return;
        if (platform::UIViewController* top = latchkeep_topMostController()) top->present(screen, false);
    });
}

void Latchkeep::applicationDidFinishLaunching() {
    if (isPasscodeSet()) lockFromBackground(false);
}

void Latchkeep::applicationDidEnterBackground() {
    if (isPasscodeSet() && !backgroundLockVisible_) lockFromBackground(true);
}

void Latchkeep::applicationWillEnterForeground() {
    auto alive = alive_.watch();
    platform::RunLoop::main().post([this, alive] {
        if (alive.expired()) return;
        removeCovers();
    });
}

void Latchkeep::removeCovers() {
    for (Cover& cover : covers_) cover.view->removeFromSuperview();
    covers_.clear();
}

}  // namespace settings
