#pragma once
// The app lock used where the owner's biometrics can be evaluated: one
// object per process that keeps the lock code in the keychain (only as a
// salted slow hash, PasscodeHash), remembers whether biometrics are wanted,
// asks for the biometric check, and hides the app's content behind a lock
// screen when the app goes to the background. Main thread only, except
// the platform's biometric reply.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "platform/foundation/lifetime_token.hpp"
#include "platform/foundation/observer_token.hpp"
#include "settings/lock/latchkeep_appearance.hpp"
#include "settings/lock/passcode_hash.hpp"

namespace platform {
class UIViewController;
class View;
}

namespace settings {

class LatchkeepSplashViewController;

inline constexpr std::string_view LatchkeepUserDefaultsKeyTouchIDActivated = "LatchkeepUserDefaultsKeyTouchIDActivated";
inline constexpr std::string_view LatchkeepEnterPasscodeUserDefaultsKeyNumberOfConsecutivePasscodeAttempts =
    "LatchkeepEnterPasscodeUserDefaultsKeyNumberOfConsecutivePasscodeAttempts";

enum LatchkeepBiometricResult : unsigned {
    LatchkeepBiometricResultError = 0,
    LatchkeepBiometricResultSuccess = 1,
    // The owner chose the prompt's "Enter Passcode".
    LatchkeepBiometricResultFallbackChosen = 2,
    LatchkeepBiometricResultCancelled = 3,
    // A prompt of this component is already on screen.
    LatchkeepBiometricResultPromptShowing = 4,
};

enum LatchkeepUnlockType : unsigned {
    LatchkeepUnlockTypeNone = 0,
    LatchkeepUnlockTypeBiometrics = 1,
    LatchkeepUnlockTypePasscode = 2,
};

// Makes the app's lock screen (the lock screen class of the set-up).
using LatchkeepSplashFactory = std::function<std::shared_ptr<LatchkeepSplashViewController>()>;

class Latchkeep {
public:
    // The installed context's one instance, made on first use.
    static Latchkeep& sharedInstance();
    // The instance when one was made and is still alive; never makes one.
    static Latchkeep* existingInstance();

    // Observes the application's launch, background and foreground.
    Latchkeep();
    ~Latchkeep();
    Latchkeep(const Latchkeep&) = delete;
    Latchkeep& operator=(const Latchkeep&) = delete;

    void setKeychainService(std::string keychainService, std::string keychainAccount, std::u16string touchIDReason,
                            unsigned passcodeAttemptLimit, LatchkeepSplashFactory splashViewControllerClass);

    const std::optional<std::string>& keychainService() const { return keychainService_; }
    const std::optional<std::string>& keychainAccount() const { return keychainAccount_; }
    const std::u16string& touchIDReason() const { return touchIDReason_; }
    unsigned passcodeAttemptLimit() const { return passcodeAttemptLimit_; }
    const LatchkeepSplashFactory& splashViewControllerClass() const { return splashViewControllerClass_; }
    LatchkeepAppearance& appearance() { return appearance_; }

    // A lock screen made by lockFromBackground is alive.
    bool backgroundLockVisible() const { return backgroundLockVisible_; }
    void setBackgroundLockVisible(bool visible) { backgroundLockVisible_ = visible; }
    // The covers while the app is in the background, one over each window
    // on screen, so that none stays readable; the first window's first.
    struct Cover {
        std::shared_ptr<platform::View> view;
        // Its view's responder chain leads to it.
        std::shared_ptr<platform::UIViewController> controller;
    };
    const std::vector<Cover>& snapshotCovers() const { return covers_; }
    // The first window's cover; null when none.
    std::shared_ptr<platform::View> snapshotView() const { return covers_.empty() ? nullptr : covers_.front().view; }

    // The stored code, as its hash; nullopt without a configured service and
    // account, without an item, or when the item is unreadable.
    std::optional<PasscodeHash> currentPasscode() const;
    bool isPasscodeSet() const { return currentPasscode().has_value(); }
    // Compares through the stored hash, in constant time.
    bool isPasscodeValid(std::u16string_view passcode) const;
    // Stores the code's hash (added or updated). False when it could not be
    // hashed or written: the code stored before stays.
    bool setPasscode(std::u16string_view passcode);
    // Also turns biometrics off and forgets the wrong-code count.
    void deletePasscode();

    static bool canUseTouchID();
    // Biometrics are wanted and can be evaluated.
    static bool shouldUseTouchID();
    static void setShouldUseTouchID(bool shouldUseTouchID);

    // Asks for the biometric check with touchIDReason. Without usable
    // biometrics nothing happens (the completion is not called); while a
    // prompt of this component shows, the completion gets PromptShowing at
    // once. Otherwise it runs on the main queue with the result.
    void requestTouchIDWithCompletion(std::function<void(LatchkeepBiometricResult)> completion);
    void requestTouchIDWithCompletion(std::function<void(LatchkeepBiometricResult)> completion, std::u16string reason);

    // Makes a lock screen. Entering the background, more of them cover every
    // window on screen at once, so that the pictures taken of the app show
    // them. Below system 13 the screen is presented on the next turn.
    void lockFromBackground(bool fromBackground);

private:
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidFinishLaunching();
    void removeCovers();
    // The lock screen as shown: itself, or inside a navigation controller.
    std::shared_ptr<platform::UIViewController> shown(const std::shared_ptr<LatchkeepSplashViewController>& splash);

    std::optional<std::string> keychainService_, keychainAccount_;
    std::u16string touchIDReason_;
    unsigned passcodeAttemptLimit_ = 0;
    LatchkeepSplashFactory splashViewControllerClass_;
    LatchkeepAppearance appearance_;
    bool backgroundLockVisible_ = false;
    std::vector<Cover> covers_;
    // Cleared by the platform's reply, on its thread.
    std::shared_ptr<std::atomic<bool>> promptShowing_ = std::make_shared<std::atomic<bool>>(false);
    platform::LifetimeToken alive_;
    platform::ObserverToken backgroundToken_, foregroundToken_, launchToken_;
};

}  // namespace settings
