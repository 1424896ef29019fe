#pragma once
// The settings root: the version, the links to every settings screen, the
// outside pages, the support mail and the privacy policy. It comes in its own
// container (the settings sheet) from viewControllerForDisplayingSettings.

#include <memory>
#include <string_view>

#include "platform/services/ui/mail/mail_compose_view_controller.hpp"
#include "settings/screens/settings_navigation_controller.hpp"
#include "settings/table/if_generic_table_view_controller.hpp"

namespace syncing {
class PathController;
class SyncCoordinator;
}  // namespace syncing

namespace settings {

// The addresses the root opens and writes to; settings so a build can change them.
inline constexpr std::string_view SupportVideosPageDefaultsKey = "SupportVideosPageDefaultsKey";
inline constexpr std::string_view SupportFanPageDefaultsKey = "SupportFanPageDefaultsKey";
inline constexpr std::string_view SupportAccountPageDefaultsKey = "SupportAccountPageDefaultsKey";
inline constexpr std::string_view SupportMailAddressDefaultsKey = "SupportMailAddressDefaultsKey";

// What the Dropbox screen syncs with; without them there is no Dropbox row.
struct SettingsSync {
    std::shared_ptr<syncing::PathController> pathController;
    std::shared_ptr<syncing::SyncCoordinator> coordinator;
};

class SettingsViewController : public IFGenericTableViewController, public platform::MailComposeDelegate {
public:
    // Registers the addresses, once per platform context.
    static void initialize();

    explicit SettingsViewController(SettingsSync sync = {});

    // The root in a new settings sheet over a new store, ready to present.
    static std::shared_ptr<MyNavigationController> viewControllerForDisplayingSettings(SettingsSync sync = {});
    static bool showing() { return MyNavigationController::showing(); }

    void constructTableGroups() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Closes the whole sheet; the status bar takes the night style when it is set.
    void dismissModalViewControllerAction() override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

    void showMailPicker();
    void displayMailComposerSheet();
    void didFinish(platform::MailComposeViewController& composer, platform::MailComposeResult result,
                   std::optional<platform::Error> error) override;
    void openFreshdesk();
    void openDebugInstructions();
    void openTwitter();

private:
    // The outcome of the support mail, in an alert over the sheet.
    void showFeedback(std::u16string text);
    void openPage(std::string_view key);

    SettingsSync sync_;
};

}  // namespace settings
