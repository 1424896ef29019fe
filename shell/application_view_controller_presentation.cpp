// What the hub shows and answers: error alerts, the settings sheet, display
// names, the keyboard, the orientation lock, the device's biometrics and the
// extension of new platform documents.

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/local_authentication/la_context.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/settings_services.hpp"

namespace shell {
namespace {

// The extension kept for the process once read from its setting.
struct DefaultTextFileTypeA {
    // An empty string is kept too when the setting holds none, so the store is not asked again in
    // that case.
    std::u16string extension;
};

// The biometry is known only after the context was asked whether it can evaluate.
platform::BiometryType evaluableBiometryType() {
    // A new context is made on every call and nothing is kept, so a change in what the device can
    // evaluate shows at the next question.
    platform::LAContext context;
    // A device whose Face ID cannot be evaluated now reports None here, so both isFaceIDSupported
    // and isTouchIDSupported answer false for it.
    if (!context.canEvaluatePolicy(platform::LAPolicy::DeviceOwnerAuthenticationWithBiometrics))
        return platform::BiometryType::None;
    return context.biometryType();
}

}  // namespace

// An empty optional means there was no error and nothing is shown, so a caller can pass on its
// result without testing it.
void ApplicationViewController::presentError(const std::optional<platform::Error>& error) {
    if (!error) return;
    auto alert =
        platform::AlertController::make(std::nullopt, error->localizedDescription, platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Default);
    // Over whatever the hub presents already, so that the error is not lost behind a sheet.
    platform::UIViewController* presenter = this;
    // Climbs to the topmost presented controller, but stops below one that is being dismissed,
    // since an alert shown on that one would go away with it. With a settings sheet up, the sheet
    // becomes the presenter; with nothing up, the hub itself does.
    while (presenter->presentedViewController() && !presenter->presentedViewController()->isBeingDismissed())
        presenter = presenter->presentedViewController();
    presenter->present(std::move(alert), true);
}

void ApplicationViewController::showSettings() {
    // The order matters: hideKeyboard takes the focus from the edited field by making the hub
    // first responder, and the resign that follows lets go of it again. The other way round the
    // hub would still hold it under the sheet.
    hideKeyboard();
    resignFirstResponder();
    // Without services, or when they return no sheet, nothing is presented, but the keyboard is
    // already hidden by then.
    SettingsServices* settings = applicationSettingsServices();
    if (!settings) return;
    if (std::shared_ptr<platform::UIViewController> sheet = settings->viewControllerForDisplayingSettings())
        present(std::move(sheet), true);
}

std::u16string ApplicationViewController::displayNameForPath(const std::string& path, bool isDirectory) const {
    std::string name = platform::path::lastComponent(path);
    // Folder names stay whole whatever the setting, so a folder "Notes.d" is not cut to "Notes".
    if (!isDirectory && !showFileExtensions_) name = platform::path::deletingExtension(name);
    std::u16string shown = platform::u16(name);
    // Compared by name: the inbox accessor would make the folder, and every
    // listing would then show an empty inbox.
    if (path == platform::path::append(platform::FileManager::shared().documents(), "Inbox"))
        shown += platform::format(u" %@", {platform::localized(u" (Read only)")});
    return shown;
}

// Works by moving the focus to the hub, which ends editing in its own window. A field in another
// window keeps its keyboard; hideKeyboardDarnIt deals with that one.
void ApplicationViewController::hideKeyboard() { becomeFirstResponder(); }

void ApplicationViewController::hideKeyboardDarnIt() {
    hideKeyboard();
    // Asks the keyboard for its current input, whichever window that is in. If no keyboard has
    // been made yet there is no field to resign, and none is made just to find out.
    if (platform::Keyboard* keyboard = platform::Keyboard::ifMade())
        if (platform::TextInput* input = keyboard->input()) input->resignFirstResponder();
}

bool ApplicationViewController::lockOrientation() const {
    platform::UiContext* ui = platform::UiContext::current();
    // A full-screen tablet ignores the stored lock; once its window shares the screen the setting
    // counts again.
    if (ui && ui->device().idiom == platform::Idiom::Pad && isInFullScreen()) return false;
    return platform::UserDefaults::standard().boolean(LockOrientationDefaultsKey);
}

// Reads 0 when no orientation was ever stored, which supportedInterfaceOrientations maps to all
// orientations.
std::int64_t ApplicationViewController::lockedOrientation() const {
    return platform::UserDefaults::standard().integer(LockedOrientationDefaultsKey);
}

platform::OrientationMask ApplicationViewController::supportedInterfaceOrientations() const {
    // The lock is taken from the application's hub, not from the controller that was asked.
    ApplicationViewController& hub = applicationHub();
    if (!hub.lockOrientation()) return platform::orientation_mask::All;
    // A stored 3 allows LandscapeRight alone, while 0 or an unknown 7 allows all orientations even
    // though the lock is on.
    switch (hub.lockedOrientation()) {
        case 1: return platform::orientation_mask::Portrait;
        case 2: return platform::orientation_mask::UpsideDown;
        case 3: return platform::orientation_mask::LandscapeRight;
        case 4: return platform::orientation_mask::LandscapeLeft;
        default: return platform::orientation_mask::All;
    }
}

bool ApplicationViewController::shouldAutorotate(platform::Orientation orientation) const {
    ApplicationViewController& hub = applicationHub();
    // Compares the stored number with the enum's own value, so the values of platform::Orientation
    // must stay in step with the numbers stored under the key.
    return !hub.lockOrientation() || hub.lockedOrientation() == static_cast<std::int64_t>(orientation);
}

bool ApplicationViewController::isFaceIDSupported() const {
    return evaluableBiometryType() == platform::BiometryType::FaceID;
}

bool ApplicationViewController::isTouchIDSupported() const {
    return evaluableBiometryType() == platform::BiometryType::TouchID;
}

std::u16string ApplicationViewController::defaultTextFileTypeA() {
    // Its registered default comes with the hub's class set-up.
    initialize();
    platform::PlatformContext& context = platform::context();
    // After the first call the kept copy answers, so a value written straight to the store is not
    // seen by this process.
    if (auto* kept = context.extension<DefaultTextFileTypeA>()) return kept->extension;
    std::u16string stored =
        platform::UserDefaults::standard().string(TextFileDefaultExtensionDefaultsAKey).value_or(std::u16string());
    return context.setExtension(std::make_unique<DefaultTextFileTypeA>(DefaultTextFileTypeA{std::move(stored)}))
        .extension;
}

void ApplicationViewController::setDefaultTextFileTypeA(const std::u16string& extension) {
    // The call does two jobs: it finds an unchanged value, for which nothing is written, and it
    // creates the kept record if there is none, so the pointer used next is not null.
    if (extension == defaultTextFileTypeA()) return;
    platform::context().extension<DefaultTextFileTypeA>()->extension = extension;
    platform::UserDefaults::standard().set(TextFileDefaultExtensionDefaultsAKey, platform::Value(extension));
}

}  // namespace shell
