/*
 * Builds the advanced settings table and carries each change from a row to the parts of the app
 * that keep the setting in force. constructTableGroups makes rows bound to a defaults key through
 * the shared model, leaving out those the device has no use for. Rows that need more than a stored
 * value call back into a handler here, which reads the model or the switch and passes the result
 * to the hub, the windows, the passcode manager or the path controller. The callbacks hold the
 * screen weakly, so a row that outlives it does nothing. The new file extension is checked before
 * it is applied, and put back if it does not pass.
 */
#include "settings/screens/advanced_settings_view_controller.hpp"

#include "model/task_symbol_choices.hpp"
#include "outline_view/default_tags.hpp"
#include "outline_view/iphone_document_view_cell.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/foundation/value_conversions.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/window.hpp"
#include "platform/ui/window_scene.hpp"
#include "settings/lock/latchkeep.hpp"
#include "settings/lock/passcode_manager.hpp"
#include "settings/lock/passcode_view_controller.hpp"
#include "settings/screens/debug_settings_view_controller.hpp"
#include "settings/screens/extended_keyboard_settings_view_controller.hpp"
#include "settings/screens/touch_id_view_controller.hpp"
#include "settings/table/close_button.hpp"
#include "settings/table/if_cell_model.hpp"
#include "settings/table/if_choice_cell_controller.hpp"
#include "settings/table/if_link_cell_controller.hpp"
#include "settings/table/if_switch_cell_controller.hpp"
#include "settings/table/if_text_cell_controller.hpp"
#include "settings/table/weak_screen.hpp"
#include "shell/application_controller.hpp"
#include "shell/application_hub.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/document_browser_provider.hpp"
#include "shell/scene_controller.hpp"
#include "shell/view_helpers.hpp"
#include "support/logger.hpp"
#include "sync/path_controller.hpp"

namespace settings {
namespace {

using platform::localized;

// The document controller's settings, which it registers and reads.
constexpr std::string_view AddDateToDoneTagKey = "AddDateToDoneTagKey";
constexpr std::string_view AppleRemindersOption = "AppleRemindersOption";
constexpr std::string_view SwipeToReminderOption = "SwipeToReminderOption";
constexpr std::string_view LiveSearchEnabledKey = "LiveSearchEnabledKey";

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// Keeps the order of the titles, which fixes the row numbers of the choices.
std::vector<std::u16string> localizedAll(std::initializer_list<const char16_t*> titles) {
    std::vector<std::u16string> result;
    for (const char16_t* title : titles) result.push_back(localized(title));
    return result;
}

// Gives 0, 1, 2 for a count of 3: values that follow the row's position and not its translated
// title.
std::vector<platform::Value> rowNumbers(std::size_t count) {
    std::vector<platform::Value> values;
    for (std::size_t row = 0; row < count; ++row) values.emplace_back(static_cast<long long>(row));
    return values;
}

// The extension of new files in force, as the path controller and the hub keep it.
std::u16string extensionInForce() { return shell::ApplicationViewController::defaultTextFileTypeA(); }

}  // namespace

// The suffix U+FE0E asks for the plain text form of a character that could also be drawn as an
// emoji. The first entry is a translated word, not a symbol.
std::vector<std::u16string> AdvancedSettingsViewController::doneTaskSymbolTitles() {
    return {localized(u"Default"),
            u"\u2022",
            u"\u25C9",
            u"\u2611\uFE0E",
            u"\u2713",
            u"\u2714\uFE0E",
            u"\u21E3",
            u"\u2326",
            u"D",
            u"\u2717",
            u"\u263B",
            u"\u2605",
            u"\u2612",
            u"\u270C\uFE0E"};
}

// Both the first and the last entry are translated words, so code that handles these titles cannot
// expect a single character in every row.
std::vector<std::u16string> AdvancedSettingsViewController::openTaskSymbolTitles() {
    return {localized(u"Default"),
            u"\u25E6",
            u"\u25CE",
            u"\u2610",
            u"\u261E",
            u"\u27B3",
            u"\u2687",
            u"T",
            u"\u2606",
            u"\u25FB\uFE0E",
            u"\u263A\uFE0E",
            u"\u270D",
            u"\u2192",
            u"\u2750",
            u"\u261B",
            u"\u27A4",
            localized(u"Black Apple Logo")};
}

// Takes an extension without its dot: "txt" passes, while "", ".txt", "tar.gz" and "my ext" do
// not. Callers trim first, as a space at either end is refused as well.
bool AdvancedSettingsViewController::isValidFileExtension(std::u16string_view extension) {
    if (extension.empty()) return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const char32_t c = platform::codePointAt(extension, i);
        // The two numbers are Unicode's line and paragraph separators, which would break a file
        // name across lines just as a newline would.
        if (c == U'/' || c == U'\\' || c == U',' || c == U'.' || platform::isWhitespace(c) || platform::isControl(c) ||
            c == 0x2028 || c == 0x2029)
            return false;
    }
    return true;
}

std::shared_ptr<MyADNavigationController> AdvancedSettingsViewController::viewControllerForDisplayingADSettings() {
    auto screen = std::make_shared<AdvancedSettingsViewController>();
    // Titled as the settings root's row that opens it.
    screen->title = localized(u"Advanced");
    // The title is set above because the pointer is given away here and must not be used
    // afterwards.
    return makeSettingsSheet<MyADNavigationController>(std::move(screen));
}

// Builds all rows anew from the current device and settings. Groups are filled in display order,
// and conditional rows are appended between fixed ones, so row positions differ between devices
// and must not be hard-coded.
void AdvancedSettingsViewController::constructTableGroups() {
    // The table owns the rows and the rows own their callbacks; a strong pointer in a callback
    // would keep the screen alive for good.
    auto weak = weakScreen(this);
    using Handler = void (AdvancedSettingsViewController::*)();
    using SwitchHandler = void (AdvancedSettingsViewController::*)(platform::Switch&);
    // Makes a choice row bound to a key. The handler may be null for a setting that just needs
    // storing; otherwise it reads the choice back from the model, so it relies on the new value
    // being there when updateAction runs.
    auto choice = [&](const char16_t* label, std::vector<std::u16string> titles, bool withValues, std::string_view key,
                      Handler handler) {
        std::optional<std::vector<platform::Value>> values;
        // With values the row gets the numbers 0 upwards, one per title; without them it is handed
        // no list at all, which is not the same as an empty one.
        if (withValues) values = rowNumbers(titles.size());
        auto row = std::make_shared<IFChoiceCellController>(localized(label), std::move(titles), std::move(values),
                                                            std::string(key), model());
        if (handler)
            row->updateAction = [weak, handler](platform::Responder&) {
                if (auto self = weak.lock()) (self.get()->*handler)();
            };
        return row;
    };
    // Makes a switch row. Its handler receives the switch itself, so the callback first checks
    // that the sender is one and that the screen still exists. The inner callback copies what it
    // needs, since this helper's own locals are gone by the time of a tap.
    auto toggle = [&](const char16_t* label, std::string_view key, SwitchHandler handler = nullptr) {
        auto row = std::make_shared<IFSwitchCellController>(localized(label), std::string(key), model());
        if (handler)
            row->updateAction = [weak, handler](platform::Responder& sender) {
                auto self = weak.lock();
                auto* control = dynamic_cast<platform::Switch*>(&sender);
                if (self && control) (self.get()->*handler)(*control);
            };
        return row;
    };
    const platform::DeviceProfile& device = platform::Application::shared().device();
    const bool isPhone = device.idiom == platform::Idiom::Phone;

    Group general{
        choice(u"Sort By", localizedAll({u"Name ↑", u"Name ↓", u"Modified ↑", u"Modified ↓"}), false,
               shell::SortByDefaultsKey, &AdvancedSettingsViewController::sortByChanged),
        choice(u"Sort Folders", localizedAll({u"To Top ↑", u"To Bottom ↓", u"With Files"}), false,
               shell::SortFoldersDefaultsKey, &AdvancedSettingsViewController::sortFoldersChanged),
        choice(u"Task Symbol (Done)", doneTaskSymbolTitles(), false, model::TaskSymbolChoices::SetByDefaultsKey,
               &AdvancedSettingsViewController::setByChanged),
        choice(u"Task Symbol", openTaskSymbolTitles(), false, model::TaskSymbolChoices::SetNotDoneDefaultsKey,
               &AdvancedSettingsViewController::setByChangedNotDone),
    };
    // Offered where there is one: the desktop types on its hardware keyboard, which corrects nothing.
    if (platform::hasOnScreenKeyboard(device))
        general.push_back(choice(u"Autocorrection", localizedAll({u"Default", u"Off", u"On"}), true,
                                 shell::AutocorrectionTypeDefaultsKey,
                                 &AdvancedSettingsViewController::autocorrectionChanged));
    // The values stored are 0 for White, 1 for Light and 2 for Dark, so reordering the titles
    // would change the meaning of saved settings.
    general.push_back(choice(u"Browser Style", localizedAll({u"White", u"Light", u"Dark"}), true,
                             shell::DocumentBrowserStyleDefaultsKey,
                             &AdvancedSettingsViewController::browserStyleChanged));

    // The linked screens are created together with the table, not when their row is tapped.
    Group editing{std::make_shared<IFLinkCellController>(
        localized(u"Extended Keyboard"), std::make_shared<ExtendedKeyboardSettingsViewController>(), model())};
    shell::ApplicationViewController& hub = shell::applicationHub();
    // Where biometrics can be used, one link leads to a screen for code and biometrics together;
    // elsewhere the passcode switch and its timeout stand here directly. Should the hub report
    // both kinds, Face ID names the row.
    if (Latchkeep::canUseTouchID() && (hub.isFaceIDSupported() || hub.isTouchIDSupported())) {
        editing.push_back(std::make_shared<IFLinkCellController>(
            localized(hub.isFaceIDSupported() ? u"Passcode & Face ID" : u"Passcode & Touch ID"),
            std::make_shared<TouchIDViewController>(), model()));
    } else {
        editing.push_back(toggle(u"Passcode", shell::PasscodeEnableDefaultsKey,
                                 &AdvancedSettingsViewController::passcodeCellChanged));
        // Has no handler: the choice is stored under its key and nothing on this screen has to
        // react.
        editing.push_back(choice(u"Passcode Timeout",
                                 localizedAll({u"Immediately", u"1 minute", u"5 minutes", u"15 minutes"}), false,
                                 shell::PasscodeTimeoutDefaultsKey, nullptr));
    }
    // Offered where there is one: a desktop window has no status bar.
    if (!(isPhone && platform::isNotchPhone(device)) && platform::hasStatusBar(device))
        editing.push_back(toggle(u"Status Bar", shell::ShowStatusBarDefaultsKey,
                                 &AdvancedSettingsViewController::showStatusBarChanged));
    auto tags = std::make_shared<IFTextCellController>(localized(u"Default Tags"), u"",
                                                       std::string(outline_view::DefaultTagsKey), model());
    tags->keyboardType = platform::KeyboardType::Default;
    editing.push_back(tags);
    // Neither this row nor the two after it has a handler, so a tap changes the stored value
    // without a call into this screen.
    editing.push_back(toggle(u"Add Date to Done", AddDateToDoneTagKey));
    editing.push_back(toggle(u"Enable Apple Reminders", AppleRemindersOption));
    editing.push_back(toggle(u"DatePicker (Swipe Right to Left)", SwipeToReminderOption));
    editing.push_back(toggle(u"Scroll Headings", shell::ScrollsHeadingsDefaultsKey,
                             &AdvancedSettingsViewController::scrollsHeadingsChanged));
    if (device.systemAtLeast(13))
        editing.push_back(toggle(u"System Dark Mode", shell::SystemDarkModeOption,
                                 &AdvancedSettingsViewController::changeUserInterfaceMode));

    // The badge and the status bar's style only where the device has an icon badge and a status bar.
    Group search{toggle(u"Enable Live Search", LiveSearchEnabledKey)};
    if (device.appIconBadge)
        search.push_back(toggle(u"Show Badge Number", shell::ShowIconBadgeNumberDefaultsKey,
                                &AdvancedSettingsViewController::showIconBadgeNumberChanged));
    search.push_back(toggle(u"Night Mode Keyboard", shell::DarkNightKeyboard));
    if (platform::hasStatusBar(device)) search.push_back(toggle(u"Night Mode Status Bar", shell::NightModeStatusBar));
    search.push_back(toggle(u"Add Query using Search Button", shell::SaveQueryUsingSearchButton));

    Group display{
        toggle(u"Tags Suggestion", shell::TagsDetectorKey),
        toggle(u"Links Detection", shell::LinksDetectorKey),
        toggle(u"Full Focus Mode", shell::FullFocusHideTitlebarMode),
        toggle(u"Draggable Scroller", shell::DraggableScrollerDefaultsKey),
    };
    if (!isPadInFullScreen()) {
        // The handler takes no switch, so it does not fit the helper's parameter and its callback
        // is set by hand. The row is left out on a tablet in full screen.
        auto lock = toggle(u"Lock Orientation", shell::LockOrientationDefaultsKey);
        lock->updateAction = [weak](platform::Responder&) {
            if (auto self = weak.lock()) self->lockOrientationChanged();
        };
        display.push_back(lock);
    }
    display.push_back(toggle(u"ALL-CAPS Headings", shell::AllCapsHeadingsDefaultsKey,
                             &AdvancedSettingsViewController::allCapsHeadingsChanged));
    display.push_back(toggle(u"Show File Extensions", shell::ShowFileExtensionsDefaultsKey,
                             &AdvancedSettingsViewController::showFileExtensionsChanged));
    auto extension = std::make_shared<IFTextCellController>(
        localized(u"New File Extension"), u"", std::string(shell::TextFileDefaultExtensionDefaultsAKey), model());
    // An extension is not a word: correction could replace it, and automatic capitals would turn
    // "md" into "Md".
    extension->autocorrectionType = IFTextCellController::kAutocorrectionOff;
    extension->autocapitalizationType = platform::Autocapitalization::None;
    // Applied once the user is done typing: each keystroke would add a
    // partial extension to the synced file types.
    extension->endEditingAction = [weak](platform::Responder& sender) {
        auto self = weak.lock();
        auto* field = dynamic_cast<platform::TextField*>(&sender);
        if (self && field) self->defaultFileExtensionFieldUpdated(*field);
    };
    display.push_back(extension);

    Group log{std::make_shared<IFLinkCellController>(localized(u"Debug"),
                                                     std::make_shared<DebugSettingsViewController>(), model())};

    // The five groups line up by position with the five footers below. Adding or moving a group
    // means doing the same there, or the notes on search and links end up under the wrong rows.
    tableGroups = std::vector<Group>{std::move(general), std::move(editing), std::move(search), std::move(display),
                                     std::move(log)};
    tableHeaders.reset();
    tableFooters =
        std::vector<std::u16string>{u"", u"", localized(u"Save Query Using Blue Search Button on Keyboard"),
                                    localized(u"Links Detection: Tap and Hold @ Button on Bottom Toolbar"), u""};
}

void AdvancedSettingsViewController::viewWillAppear(bool animated) {
    // Runs again when the user comes back from a pushed screen. Leaving the passcode screen
    // without setting a code therefore turns the stored switch off here.
    IFGenericTableViewController::viewWillAppear(animated);
    navigationItem().rightItem =
        makeCloseButton(*this, &AdvancedSettingsViewController::dismissModalViewControllerAction);
    // The switch never shows on without a code to unlock with.
    if (!PasscodeManager::sharedPasscodeManager().passcode() && model())
        model()->setObject(platform::Value(false), shell::PasscodeEnableDefaultsKey);
    // The activity's type starts with the bundle's identifier, so it changes with the identifier
    // of the running app.
    userActivity =
        platform::UserActivity{platform::Bundle::main().identifier() + ".openADSettings", u"Open Advanced Settings",
                               platform::Dict{{"advancedKey", platform::Value(u"advancedValue")}}, true, true};
}

void AdvancedSettingsViewController::dismissModalViewControllerAction() {
    // Applies the night mode choice for the status bar on the way out, as the row that stores it
    // has no handler of its own.
    platform::Application::shared().statusBarStyle = defaults().boolean(shell::NightModeStatusBar)
                                                         ? platform::StatusBarStyle::LightContent
                                                         : platform::StatusBarStyle::Default;
    // As a sheet the screen sits in a navigation controller, and that is what has to be dismissed;
    // shown by itself, it dismisses itself.
    if (platform::NavigationController* navigation = navigationController())
        navigation->dismiss(true);
    else
        dismiss(true);
}

// The choice is read back from the model, where the row stored it, and converted because the hub
// takes an unsigned number.
void AdvancedSettingsViewController::sortByChanged() {
    shell::applicationHub().setSortBy(
        static_cast<std::uint64_t>(platform::integerValue(model()->objectForKey(shell::SortByDefaultsKey))));
}

// Works as sortByChanged does, with the key for the place of folders.
void AdvancedSettingsViewController::sortFoldersChanged() {
    shell::applicationHub().setSortFolders(
        static_cast<std::uint64_t>(platform::integerValue(model()->objectForKey(shell::SortFoldersDefaultsKey))));
}

// The cell is a local made just to reach its setter. It is never added to a view and is gone when
// the handler returns.
void AdvancedSettingsViewController::setByChanged() {
    outline_view::IPhoneDocumentViewCell cell;
    cell.setSelectedImage(platform::stringValue(model()->objectForKey(model::TaskSymbolChoices::SetByDefaultsKey)));
}

// The same for open tasks, with their own key and setter, so the two symbols can be changed
// independently.
void AdvancedSettingsViewController::setByChangedNotDone() {
    outline_view::IPhoneDocumentViewCell cell;
    cell.setSelectedImageNotDone(
        platform::stringValue(model()->objectForKey(model::TaskSymbolChoices::SetNotDoneDefaultsKey)));
}

// Makes two passes: over the delegates of the connected scenes, then over the application's
// delegate, which may hold a browser itself. A delegate of another type, or one with no browser or
// browser service yet, is passed over.
void AdvancedSettingsViewController::browserStyleChanged() {
    // Every window's browser takes the style at once, shown or not.
    for (platform::WindowScene* scene : platform::Application::shared().connectedScenes())
        if (auto* delegate = dynamic_cast<shell::SceneController*>(scene->delegate()))
            if (delegate->documentBrowserViewController() && delegate->services().documentBrowser)
                delegate->services().documentBrowser->updateBrowserStyle(*delegate->documentBrowserViewController());
    if (auto* delegate = dynamic_cast<shell::ApplicationController*>(platform::Application::shared().delegate()))
        if (delegate->documentBrowserViewController() && delegate->services().documentBrowser)
            delegate->services().documentBrowser->updateBrowserStyle(*delegate->documentBrowserViewController());
}

// Passes on the stored row number: 0 for Default, 1 for Off, 2 for On.
void AdvancedSettingsViewController::autocorrectionChanged() {
    shell::applicationHub().setAutocorrectionType(
        platform::integerValue(model()->objectForKey(shell::AutocorrectionTypeDefaultsKey)));
}

// Both directions begin by removing the old code. Turning the switch off ends there; turning it on
// goes on to ask for a new code.
void AdvancedSettingsViewController::passcodeCellChanged(platform::Switch& toggle) {
    // A code the keychain would not let go of still unlocks; the new one replaces it.
    if (!PasscodeManager::sharedPasscodeManager().setPasscode(std::nullopt))
        RELLUMO_LOG(shell::LogLevelWarn, u"The old passcode could not be removed");
    if (toggle.on()) {
        auto passcode = std::make_shared<PasscodeViewController>();
        // The state is set before the push, so the screen opens asking for a new code. Without a
        // navigation controller nothing is pushed.
        passcode->setViewState(PasscodeViewController::kViewStateSet);
        if (platform::NavigationController* navigation = navigationController()) navigation->push(passcode, true);
    }
    // Reached for on and off alike, so the table shows the stored state again after either change.
    updateAndReload();
}

void AdvancedSettingsViewController::showStatusBarChanged(platform::Switch& toggle) {
    shell::applicationHub().setShowStatusBar(toggle.on());
    // The setting has already reached the hub; on a tablet in full screen the bar needs no further
    // nudge.
    if (isPadInFullScreen()) return;
    // The bar lays itself out again for the changed status bar.
    if (platform::NavigationController* navigation = navigationController()) {
        // Flips the bar twice without animation: a visible bar is hidden and shown again, a hidden
        // one shown and hidden. It ends as it began, and both calls are needed for that.
        navigation->setNavigationBarHidden(!navigation->isNavigationBarHidden(), false);
        navigation->setNavigationBarHidden(!navigation->isNavigationBarHidden(), false);
    }
}

void AdvancedSettingsViewController::scrollsHeadingsChanged(platform::Switch& toggle) {
    shell::applicationHub().setScrollsHeadings(toggle.on());
}

void AdvancedSettingsViewController::changeUserInterfaceMode(platform::Switch& toggle) {
    platform::Application& application = platform::Application::shared();
    if (!application.device().systemAtLeast(13)) return;
    // Dark needs both the switch on and a dark screen. Switch on with a light screen gives Light,
    // and switch off gives Light whatever the screen shows.
    const bool dark = toggle.on() && platform::Screen::main().appearance() == platform::Appearance::Dark;
    // Every window gets an explicit appearance, picked at the moment of the tap, so windows of
    // other scenes change together with this one.
    for (platform::Window* window : application.windows())
        window->setOverrideAppearance(dark ? platform::Appearance::Dark : platform::Appearance::Light);
}

void AdvancedSettingsViewController::showIconBadgeNumberChanged(platform::Switch& toggle) {
    shell::applicationHub().setIconBadgeNumberEnabled(toggle.on());
    setClearDefaultsCaches(true);
}

void AdvancedSettingsViewController::lockOrientationChanged() {
    setClearDefaultsCaches(true);
    platform::Application& application = platform::Application::shared();
    // Stores the orientation of this moment on every change of the switch, on or off; the handler
    // does not look at which.
    defaults().set(shell::LockedOrientationDefaultsKey,
                   platform::Value(static_cast<long long>(application.statusBarOrientation())));
    // Asks for the hub's view without causing it to load. If there is no view, or it is in no
    // window, there is nothing to lay out again.
    std::shared_ptr<platform::View> hubView = shell::applicationHub().viewIfLoaded();
    if (platform::Window* window = hubView ? hubView->window() : nullptr)
        for (platform::View* each : shell::allMySubviews(*window)) each->setNeedsLayout();
}

void AdvancedSettingsViewController::allCapsHeadingsChanged(platform::Switch& toggle) {
    shell::applicationHub().setAllCapsHeadings(toggle.on());
}

void AdvancedSettingsViewController::showFileExtensionsChanged(platform::Switch& toggle) {
    shell::applicationHub().setShowFileExtensions(toggle.on());
}

// Runs when editing ends. An accepted extension goes to the application controller, the path
// controller and the model; a refused one changes none of the first two and is replaced by the
// extension in force.
void AdvancedSettingsViewController::defaultFileExtensionFieldUpdated(platform::TextField& field) {
    // Trimming comes before the check, so " md " is accepted as "md", and a field of blanks
    // becomes empty and is refused.
    const std::u16string typed = platform::trimWhitespaceAndNewlines(field.text());
    if (!isValidFileExtension(typed)) {
        // Writes the extension in force to the model as well as the field, so that the stored
        // value, the shown text and the one in use agree again after a refusal.
        const std::u16string kept = extensionInForce();
        model()->setObject(platform::Value(kept), shell::TextFileDefaultExtensionDefaultsAKey);
        field.setText(kept);
        auto alert = platform::AlertController::make(
            localized(u"Invalid File Extension"),
            localized(u"A file extension needs at least one character and no dots, slashes, commas or spaces."),
            platform::AlertStyle::Alert);
        alert->addAction(u"OK", platform::ActionStyle::Default);
        // Prefers the navigation controller, which covers the whole sheet, and falls back to this
        // screen when there is none.
        platform::UIViewController* presenter = navigationController();
        if (!presenter) presenter = this;
        // If something is already presented the alert is skipped; the text has been put back by
        // then in any case.
        if (!presenter->presentedViewController()) presenter->present(alert, true);
        return;
    }
    // Touches the field only if trimming changed the text.
    if (typed != field.text()) field.setText(typed);
    // These three calls belong together: leaving one out would let new files, the synced file
    // types and the settings row disagree on the extension.
    shell::ApplicationViewController::setDefaultTextFileTypeA(typed);
    syncing::PathController::setDefaultTextFileType(typed);
    model()->setObject(platform::Value(typed), shell::TextFileDefaultExtensionDefaultsAKey);
}

}  // namespace settings
