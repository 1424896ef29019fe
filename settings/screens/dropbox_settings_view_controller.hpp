#pragma once
// The Dropbox screen of the settings. Not linked, it edits the Dropbox folder
// to link and the synced file types, and offers the sign-in; linked, it shows
// the service status link, the automatic-sync switch and the unlink button.
// It follows the link state each time it builds its rows. The sync work is
// the path controller's and the sync coordinator's.

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/observer_token.hpp"
#include "settings/table/if_generic_table_view_controller.hpp"

namespace platform {
class TextField;
}

namespace syncing {
class PathController;
class SyncCoordinator;
}  // namespace syncing

namespace settings {

// The addresses the screen shows and opens.
inline constexpr std::string_view DropboxWebSiteDefaultsKey = "DropboxWebSiteDefaultsKey";
inline constexpr std::string_view DropboxStatusPageDefaultsKey = "DropboxStatusPageDefaultsKey";

class DropboxSettingsViewController : public IFGenericTableViewController {
public:
    // Registers the two addresses, once per platform context.
    static void initialize();

    // The path controller that syncs and the coordinator that links, unlinks and syncs it.
    DropboxSettingsViewController(std::shared_ptr<syncing::PathController> pathController,
                                  std::shared_ptr<syncing::SyncCoordinator> sync);
    ~DropboxSettingsViewController() override;

    void constructTableGroups() override;
    void viewDidLoad() override;
    // Lets full syncs started here show their progress and puts "Sync All Now" in the tool bar.
    void viewWillAppear(bool animated) override;
    // Closes the whole settings sheet.
    void dismissModalViewControllerAction() override;

    void dropboxFolderFieldUpdated(platform::TextField& field);
    void fileExtensionsFieldUpdated(platform::TextField& field);
    void link();
    // Asks first; unlinking removes the synced documents that have no local changes.
    void unlink();
    void dropboxStatus();
    void loginStatusChanged();
    // No browser opened the sign-in page: its address goes on the clipboard, for the user to open by hand.
    void signInPageNotOpened(const std::u16string& page);

private:
    void presentMessage(std::u16string message);
    platform::UIViewController& presenter();

    std::shared_ptr<syncing::PathController> pathController_;
    std::shared_ptr<syncing::SyncCoordinator> sync_;
    platform::ObserverToken loginObserver_;
    platform::ObserverToken signInPageObserver_;
};

}  // namespace settings
