/*
 * Builds the Dropbox rows to suit the link state and carries out what they ask for. While not
 * linked, text edits go to the path controller, and the link button starts a sign-in that ends
 * outside this screen; a notification then brings control back and the rows are rebuilt. While
 * linked, the unlink button asks first, then resets the client, unlinks the coordinator and
 * rebuilds the rows. Row actions and observers hold the screen weakly, and messages pass through
 * presentMessage, which shows one at a time.
 */
#include "settings/screens/dropbox_settings_view_controller.hpp"

#include "platform/foundation/identity.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/dropbox/dropbox_client.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/text_field.hpp"
#include "settings/screens/outside_page.hpp"
#include "settings/table/if_button_cell_controller.hpp"
#include "settings/table/if_cell_model.hpp"
#include "settings/table/if_switch_cell_controller.hpp"
#include "settings/table/if_temporary_model.hpp"
#include "settings/table/if_text_cell_controller.hpp"
#include "settings/table/weak_screen.hpp"
#include "shell/dropbox_sign_in_page.hpp"
#include "shell/dropbox_sign_in_return.hpp"
#include "shell/scene_controller.hpp"
#include "support/shared_string_flags.hpp"
#include "sync/keychain_manager.hpp"
#include "sync/path_controller.hpp"
#include "sync/sync_coordinator.hpp"

namespace settings {
namespace {

using platform::localized;

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// A missing setting reads as empty text, so callers need no case for it.
std::u16string storedString(std::string_view key) { return defaults().string(key).value_or(u""); }

}  // namespace

void DropboxSettingsViewController::initialize() {
    // This local type serves only as a mark in the platform context: the first call stores it and
    // later calls in that context return early. A new context has no mark, so it gets the defaults
    // registered again.
    struct Registered {};
    auto& context = platform::context();
    if (context.extension<Registered>()) return;
    context.setExtension(std::make_unique<Registered>());
    defaults().registerDefaults(platform::Dict{
        {std::string(DropboxWebSiteDefaultsKey), platform::Value(u"https://www.dropbox.com")},
        {std::string(DropboxStatusPageDefaultsKey), platform::Value(u"https://status.dropbox.com")},
    });
}

// Both pointers are used without a null check later on, so the caller has to pass real objects.
// The addresses are registered here because the footer and the status row read them from the
// defaults.
DropboxSettingsViewController::DropboxSettingsViewController(std::shared_ptr<syncing::PathController> pathController,
                                                             std::shared_ptr<syncing::SyncCoordinator> sync)
    : pathController_(std::move(pathController)), sync_(std::move(sync)) {
    initialize();
    syncing::PathController::classSetUp();
}

DropboxSettingsViewController::~DropboxSettingsViewController() = default;

void DropboxSettingsViewController::constructTableGroups() {
    auto weak = weakScreen(this);
    // Each row action reaches the screen weakly: the rows live in the screen.
    auto action = [weak](void (DropboxSettingsViewController::*method)()) {
        return [weak, method](IFButtonCellController&) {
            if (auto self = weak.lock()) (self.get()->*method)();
        };
    };
    // Makes a text row whose edits reach the given method. Folder names and file extensions have
    // to stay as typed, so autocorrection and capitalisation are off. An update whose sender is
    // not a text field is ignored.
    auto textRow = [weak](std::u16string label, std::u16string placeholder, std::string_view key,
                          std::shared_ptr<IFCellModel> store,
                          void (DropboxSettingsViewController::*updated)(platform::TextField&)) {
        auto row = std::make_shared<IFTextCellController>(std::move(label), std::move(placeholder), std::string(key),
                                                          std::move(store));
        row->autocorrectionType = IFTextCellController::kAutocorrectionOff;
        row->autocapitalizationType = platform::Autocapitalization::None;
        row->updateAction = [weak, updated](platform::Responder& sender) {
            auto self = weak.lock();
            auto* field = dynamic_cast<platform::TextField*>(&sender);
            if (self && field) (self.get()->*updated)(*field);
        };
        return row;
    };

    std::vector<Group> groups(2);
    std::u16string footer;
    // The link state is read once per build, so a change of it shows only after the rows are built
    // again; loginStatusChanged and the unlink action see to that.
    if (sync_->isLinked()) {
        auto status = std::make_shared<IFButtonCellController>(localized(u"Dropbox Status"),
                                                               action(&DropboxSettingsViewController::dropboxStatus));
        status->textAlignment = platform::Alignment::Left;
        status->accessoryType = platform::Accessory::DisclosureIndicator;
        groups[0].push_back(status);
        groups[0].push_back(std::make_shared<IFSwitchCellController>(
            localized(u"Sync Automatically"), std::string(syncing::SyncAutomaticallyDefaultsKey), model()));
        groups[1].push_back(std::make_shared<IFButtonCellController>(
            u"Unlink from Dropbox Account", action(&DropboxSettingsViewController::unlink)));
        footer = localized(u"Unlink to change which file types are synced and which Dropbox folder is linked.");
    } else {
        // This row writes straight to the settings model, so the typed text is already stored when
        // dropboxFolderFieldUpdated runs; that method replaces it with the folder the path
        // controller settles on.
        groups[0].push_back(textRow(localized(u"Link Folder"), platform::u16(platform::processName()),
                                    syncing::ServerRootDefaultsKey, model(),
                                    &DropboxSettingsViewController::dropboxFolderFieldUpdated));
        // The raw text stays in a model of its own; the setting gets the normalised list.
        auto typed = std::make_shared<IFTemporaryModel>(
            platform::Dict{{std::string(syncing::TextFileExtensionsDefaultsKey),
                            platform::Value(storedString(syncing::TextFileExtensionsDefaultsKey))}});
        // The field starts from the setting as it stood at this build. Later edits change only the
        // temporary model, so the text is not rewritten under the user's cursor.
        groups[0].push_back(textRow(localized(u"Sync File Types"), u"", syncing::TextFileExtensionsDefaultsKey, typed,
                                    &DropboxSettingsViewController::fileExtensionsFieldUpdated));
        groups[1].push_back(std::make_shared<IFButtonCellController>(u"Link to Dropbox Account",
                                                                     action(&DropboxSettingsViewController::link)));
        footer = localized(u"Dropbox is software that syncs your files online and across your computers.") + u" " +
                 storedString(DropboxWebSiteDefaultsKey);
    }
    tableGroups = std::move(groups);
    tableHeaders.reset();
    // There is one footer per group: the empty text keeps the first place, so that the explanation
    // lands under the link or unlink button.
    tableFooters = std::vector<std::u16string>{u"", footer};
}

void DropboxSettingsViewController::viewDidLoad() {
    IFGenericTableViewController::viewDidLoad();
    auto weak = weakScreen(this);
    loginObserver_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(shell::DropboxLoginSuccessNotification), nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->loginStatusChanged();
        });
    // A notification without a page address, or with one that is not a string, is dropped, since
    // there would be nothing to put on the clipboard.
    signInPageObserver_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(shell::DropboxSignInPageNotOpenedNotification), nullptr, [weak](const platform::Notification& n) {
            auto self = weak.lock();
            auto page = n.userInfo.find(shell::DropboxSignInPageKey);
            if (self && page != n.userInfo.end() && page->second.asString()) self->signInPageNotOpened(*page->second.asString());
        });
}

void DropboxSettingsViewController::viewWillAppear(bool animated) {
    // The sync's alerts then show in this screen's window.
    if (platform::Application::shared().device().systemAtLeast(13)) {
        // The scene is looked up from the view beneath the sheet. The sheet is the navigation
        // controller if there is one, otherwise this screen; with nothing beneath it, this
        // screen's own view is used. The current scene stays as it was if none is found.
        const platform::UIViewController* sheet = navigationController();
        if (!sheet) sheet = this;
        const platform::UIViewController* below = sheet->presentingViewController();
        std::shared_ptr<platform::View> shown = below ? below->viewIfLoaded() : viewIfLoaded();
        if (shell::SceneController* scene = shell::sceneControllerForView(shown.get())) shell::setCurrentScene(scene);
    }
    shell::sharedStringFlags().BeginFullSyncNoAlert = "BeginFullSyncNoAlert";
    // The button holds the coordinator weakly, so the tool bar does not prolong its life, and a
    // tap after its end does nothing.
    std::weak_ptr<syncing::SyncCoordinator> sync = sync_;
    auto syncAll = [sync](platform::BarButtonItem&) {
        if (auto coordinator = sync.lock()) coordinator->beginFullSync();
    };
    toolbarItems = {platform::BarButtonItem::titled(localized(u"Sync All Now"), platform::ItemStyle::Plain, syncAll)};
    // Without a navigation controller there is no tool bar to fill, and the items just stay in
    // toolbarItems.
    if (platform::NavigationController* navigation = navigationController()) {
        navigation->toolbar().setItems(toolbarItems);
        navigation->setToolbarHidden(false, animated);
    }
    IFGenericTableViewController::viewWillAppear(animated);
}

void DropboxSettingsViewController::dismissModalViewControllerAction() {
    if (platform::NavigationController* navigation = navigationController())
        navigation->dismiss(true);
    else
        dismiss(true);
}

// Handles an edit of the link folder in both link states. The folder row exists only in the
// unlinked layout, so an edit from it meets the linked case only if the link was made after the
// row was built.
void DropboxSettingsViewController::dropboxFolderFieldUpdated(platform::TextField& field) {
    if (!sync_->isLinked()) {
        pathController_->setServerRoot(field.text());
        // Read back after setting, so that the defaults and the keychain receive the folder as the
        // path controller holds it, even where that differs from the typed text.
        const std::u16string root = pathController_->serverRoot();
        defaults().set(syncing::ServerRootDefaultsKey, platform::Value(root));
        defaults().synchronize();
        syncing::KeychainManager::sharedKeychainManager().setValue(root, syncing::ServerRootDefaultsKey);
        return;
    }
    // The row has stored the typed text already; the linked folder is the one in force.
    const std::u16string root = pathController_->serverRoot();
    // With "Notes" linked and "Notes2" typed, the row has stored "Notes2"; this puts "Notes" back,
    // then the field is reset and the message explains why. If the typed text equals the linked
    // folder, nothing is shown.
    defaults().set(syncing::ServerRootDefaultsKey, platform::Value(root));
    defaults().synchronize();
    if (field.text() == root) return;
    field.setText(root);
    presentMessage(localized(u"The link folder can only be changed before linking to Dropbox. "
                             u"Please unlink Dropbox and then try again."));
}

// Passes the text on as typed; the path controller derives the list of types from it and the field
// keeps its own wording.
void DropboxSettingsViewController::fileExtensionsFieldUpdated(platform::TextField& field) {
    syncing::PathController::setTextFileTypes(field.text());
}

void DropboxSettingsViewController::link() {
    platform::DropboxClient* client = platform::DropboxClient::shared();
    if (!client) {
        presentMessage(localized(u"Dropbox is not available: this copy of Rellumo has no Dropbox connection set up."));
        return;
    }
    // The sign-in opens in the browser; its answer comes back through the app's URL handling.
    if (auto started = client->startLink(); !started.ok()) presentMessage(started.error().localizedDescription);
}

void DropboxSettingsViewController::unlink() {
    auto alert = platform::AlertController::make(
        localized(u"Unlink Dropbox?"),
        localized(u"This will unlink your Dropbox account and remove all synced documents from this device."),
        platform::AlertStyle::Alert);
    auto weak = weakScreen(this);
    // Nothing is unlinked before this action runs. The coordinator is unlinked even when there is
    // no client, and the reload comes last because the new rows depend on the coordinator's link
    // state.
    alert->addAction(localized(u"Unlink"), platform::ActionStyle::Default, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (platform::DropboxClient* client = platform::DropboxClient::shared()) client->unlinkAndReset();
        self->sync_->unlink(true);
        self->updateAndReload();
    });
    alert->addAction(u"Cancel", platform::ActionStyle::Cancel);
    presenter().present(alert, true);
}

void DropboxSettingsViewController::dropboxStatus() {
    // The address is read at the tap, so a changed setting applies without rebuilding the rows.
    openOutsidePage(storedString(DropboxStatusPageDefaultsKey), *this);
}

void DropboxSettingsViewController::loginStatusChanged() { updateAndReload(); }

void DropboxSettingsViewController::signInPageNotOpened(const std::u16string& page) {
    // Copied before the message is shown, since the message says the address is already there. The
    // copy also holds if presentMessage drops the message because another is on screen.
    platform::Pasteboard::general().setString(page);
    presentMessage(localized(u"No browser could open the Dropbox sign-in page. Its address is now on the clipboard: "
                             u"paste it into a browser on this computer, and the link completes here."));
}

// A message that comes while the presenter is already showing something is dropped, not queued, so
// callers must not count on it being seen.
void DropboxSettingsViewController::presentMessage(std::u16string message) {
    auto alert = platform::AlertController::make(std::nullopt, std::move(message), platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Default);
    // Keystrokes may arrive while the first refusal is still showing.
    if (presenter().presentedViewController()) return;
    presenter().present(alert, true);
}

platform::UIViewController& DropboxSettingsViewController::presenter() {
    // Alerts go over the whole settings sheet.
    if (platform::NavigationController* navigation = navigationController()) return *navigation;
    return *this;
}

}  // namespace settings
