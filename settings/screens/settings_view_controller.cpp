/*
 * Builds the settings root as three table sections and carries out what its rows do.
 * constructTableGroups makes the rows: links push other screens that share the root's model, and
 * buttons call back into the screen through a weak pointer. The pages and the support address are
 * read from the user defaults by key when a row is tapped, so initialize has to register them
 * first, which the constructor sees to. The support mail goes from showMailPicker to the composer
 * and comes back through didFinish, which reports the outcome.
 */
#include "settings/screens/settings_view_controller.hpp"

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/identity.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/help/help_section_controller.hpp"
#include "settings/help/privacy_section_controller_table_view_controller.hpp"
#include "settings/screens/advanced_settings_view_controller.hpp"
#include "settings/screens/alt_icon_settings_view_controller.hpp"
#include "settings/screens/dropbox_settings_view_controller.hpp"
#include "settings/screens/font_and_color_settings_view_controller.hpp"
#include "settings/screens/outside_page.hpp"
#include "settings/screens/saved_search_view_controller.hpp"
#include "settings/screens/text_expander_settings_view_controller.hpp"
#include "settings/table/close_button.hpp"
#include "settings/table/if_button_cell_controller.hpp"
#include "settings/table/if_cell_appearance.hpp"
#include "settings/table/if_link_cell_controller.hpp"
#include "settings/table/if_temporary_model.hpp"
#include "settings/table/if_text_cell_controller.hpp"
#include "settings/table/weak_screen.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/image_helpers.hpp"
#include "shell/theme.hpp"

namespace settings {
namespace {

using platform::localized;

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// The row image, in the ink colour while "ChangeTintColor" is on.
std::optional<platform::Image> rowImage(std::string_view name) {
    std::optional<platform::Image> image = platform::Image::named(name);
    if (changesTintColor()) return shell::colorizeImage(image, shell::theme().inkColor());
    return image;
}

}  // namespace

void SettingsViewController::initialize() {
    struct Registered {};
    auto& context = platform::context();
    // The empty local type serves as a marker: once it is in the context, further calls return at
    // once, while a new context has no marker and registers again.
    if (context.extension<Registered>()) return;
    context.setExtension(std::make_unique<Registered>());
    // openPage and displayMailComposerSheet look these values up by the same keys.
    defaults().registerDefaults(platform::Dict{
        {std::string(SupportVideosPageDefaultsKey), platform::Value(u"https://www.youtube.com/@rellumo")},
        {std::string(SupportFanPageDefaultsKey), platform::Value(u"https://www.facebook.com/rellumo")},
        {std::string(SupportAccountPageDefaultsKey), platform::Value(u"https://twitter.com/rellumo")},
        {std::string(SupportMailAddressDefaultsKey), platform::Value(u"support@rellumo.app")},
    });
}

// Registering here means that the addresses are there before a row of this screen can ask for
// them.
SettingsViewController::SettingsViewController(SettingsSync sync) : sync_(std::move(sync)) { initialize(); }

std::shared_ptr<MyNavigationController> SettingsViewController::viewControllerForDisplayingSettings(SettingsSync sync) {
    return makeSettingsSheet<MyNavigationController>(std::make_shared<SettingsViewController>(std::move(sync)));
}

void SettingsViewController::constructTableGroups() {
    // The screen owns its rows through tableGroups, so a strong pointer in a row's action would
    // make a cycle that keeps both alive.
    auto weak = weakScreen(this);
    auto button = [weak](std::u16string label, std::string_view image, void (SettingsViewController::*method)()) {
        // The method is chosen when the row is built but called at the tap; if the screen has gone
        // by then, the tap does nothing.
        auto row = std::make_shared<IFButtonCellController>(std::move(label), [weak, method](IFButtonCellController&) {
            if (auto self = weak.lock()) (self.get()->*method)();
        });
        row->textAlignment = platform::Alignment::Left;
        row->image = rowImage(image);
        return row;
    };
    // Each link passes on the root's model, so the model must be set before the groups are built.
    // makeSettingsSheet sets it before it pushes the screen.
    auto link = [this](std::u16string label, std::string_view image,
                       std::shared_ptr<platform::UIViewController> screen) {
        auto row = std::make_shared<IFLinkCellController>(std::move(label), std::move(screen), model());
        row->image = rowImage(image);
        return row;
    };

    // The version gets a small store of its own under the key the text cell reads, which keeps it
    // out of the preferences. A bundle without a version gives an empty text.
    auto versionStore = std::make_shared<IFTemporaryModel>(
        platform::Dict{{"version", platform::Value(platform::Bundle::main().info("CFBundleVersion").value_or(u""))}});
    auto version = std::make_shared<IFTextCellController>(localized(u"Rellumo"), u"", "version", versionStore);
    // The row is a text field, so it has to be disabled to show the version without letting it be
    // edited.
    version->enabled = false;

    Group screens;
    // Both objects are needed. Without the pair the row is left out and the others move up: Fonts
    // & Colors is then row 0 of this section instead of row 1.
    if (sync_.pathController && sync_.coordinator)
        screens.push_back(
            link(localized(u"Dropbox"), "dropbox.png",
                 std::make_shared<DropboxSettingsViewController>(sync_.pathController, sync_.coordinator)));
    screens.push_back(
        link(localized(u"Fonts & Colors"), "fonts_small.png", std::make_shared<FontAndColorSettingsViewController>()));
    screens.push_back(link(localized(u"TextExpander"), "IconTEBarButton.png",
                           std::make_shared<TextExpanderSettingsViewController>()));
    screens.push_back(
        link(localized(u"Advanced"), "wand_small.png", std::make_shared<AdvancedSettingsViewController>()));
    screens.push_back(
        link(localized(u"Saved Search"), "saved_search.png", std::make_shared<SavedSearchViewController>()));
    screens.push_back(
        link(localized(u"Change App Icon"), "Icon25.png", std::make_shared<AltIconSettingsViewController>()));
    screens.push_back(link(localized(u"Help"), "help_docs.png", std::make_shared<HelpSectionController>()));

    Group outside{
        button(localized(u"Rellumo Youtube Videos"), "youtube.png", &SettingsViewController::openFreshdesk),
        button(localized(u"Email Support"), "message-out.png", &SettingsViewController::showMailPicker),
        button(localized(u"Become a fan on Facebook"), "facebook_small.png",
               &SettingsViewController::openDebugInstructions),
        button(localized(u"Follow @twitter"), "twitter_small.png", &SettingsViewController::openTwitter),
        link(localized(u"Privacy Policy"), "privacypolicy.png",
             std::make_shared<PrivacySectionControllerTableViewController>()),
    };
    // The order here sets the section numbers: 0 for the version, 1 for the screens, 2 for the
    // outside pages.
    tableGroups = std::vector<Group>{{version}, std::move(screens), std::move(outside)};
    tableHeaders.reset();
    tableFooters.reset();
}

void SettingsViewController::viewDidLoad() {
    IFGenericTableViewController::viewDidLoad();
    title = localized(u"Settings");
}

void SettingsViewController::viewWillAppear(bool animated) {
    IFGenericTableViewController::viewWillAppear(animated);
    // The button calls the same action that the container's dismissForEscape calls while this
    // screen is on top, so both ways of closing do the same work.
    navigationItem().rightItem = makeCloseButton(*this, &SettingsViewController::dismissModalViewControllerAction);
    // The bar belongs to the container, so there is nothing to tint when the screen is shown
    // without one.
    if (changesTintColor())
        if (platform::NavigationController* navigation = navigationController()) {
            shell::Theme& theme = shell::theme();
            platform::NavigationBar& bar = navigation->navigationBar();
            bar.barTint = theme.inkColorByPercent(0.8);
            bar.titleAttributes.color = theme.inkColor();
            bar.translucent = true;
            bar.setNeedsDisplay();
        }
    // The two flags at the end make the activity eligible for search and for prediction.
    userActivity =
        platform::UserActivity{platform::Bundle::main().identifier() + ".openSettings", u"Open Settings",
                               platform::Dict{{"settingsKey", platform::Value(u"settingsValue")}}, true, true};
}

void SettingsViewController::dismissModalViewControllerAction() {
    platform::Application& application = platform::Application::shared();
    // The setting is read at closing time, so a change made while the sheet was open counts.
    application.statusBarStyle = defaults().boolean(shell::NightModeStatusBar) ? platform::StatusBarStyle::LightContent
                                                                               : platform::StatusBarStyle::Default;
    // Going through the container closes the sheet with all the screens pushed in it; the other
    // branch serves a root that has no container.
    if (platform::NavigationController* navigation = navigationController())
        navigation->dismiss(true);
    else
        dismiss(true);
}

void SettingsViewController::showMailPicker() {
    if (platform::MailComposeViewController::canSendMail())
        displayMailComposerSheet();
    else
        showFeedback(localized(u"Device not configured to send mail."));
}

void SettingsViewController::displayMailComposerSheet() {
    auto composer = std::make_shared<platform::MailComposeViewController>();
    // The composer refers back to this screen by plain pointer, which didFinish clears again.
    composer->mailComposeDelegate = this;
    composer->setSubject(u"");
    composer->setToRecipients({defaults().string(SupportMailAddressDefaultsKey).value_or(u"")});
    present(std::move(composer), true);
}

// The message depends on the result alone; the error is not looked at.
void SettingsViewController::didFinish(platform::MailComposeViewController& composer,
                                       platform::MailComposeResult result, std::optional<platform::Error>) {
    std::u16string outcome;
    switch (result) {
        case platform::MailComposeResult::Cancelled: outcome = localized(u"Result: Mail sending canceled"); break;
        case platform::MailComposeResult::Saved: outcome = localized(u"Result: Mail saved"); break;
        case platform::MailComposeResult::Sent: outcome = localized(u"Result: Mail sent"); break;
        case platform::MailComposeResult::Failed: outcome = localized(u"Result: Mail sending failed"); break;
        default: outcome = localized(u"Result: Mail not sent"); break;
    }
    // Cleared before the dismissal, so the closing composer no longer points at this screen.
    composer.mailComposeDelegate = nullptr;
    // Said once the mail sheet has gone, over the settings sheet.
    composer.dismiss(true, [weak = weakScreen(this), outcome] {
        // The completion runs later, so it keeps its own copy of the text and drops the message if
        // the screen has gone meanwhile.
        if (auto self = weak.lock()) self->showFeedback(outcome);
    });
}

// The key alone decides the page: openFreshdesk passes the videos key and openDebugInstructions
// the fan page key.
void SettingsViewController::openFreshdesk() { openPage(SupportVideosPageDefaultsKey); }
void SettingsViewController::openDebugInstructions() { openPage(SupportFanPageDefaultsKey); }
void SettingsViewController::openTwitter() { openPage(SupportAccountPageDefaultsKey); }

void SettingsViewController::showFeedback(std::u16string text) { presentSheetMessage(std::move(text), *this); }

void SettingsViewController::openPage(std::string_view key) {
    // A key without a value gives an empty address. The screen goes along so that a page that
    // fails to open can be reported over the sheet.
    openOutsidePage(defaults().string(key).value_or(u""), *this);
}

}  // namespace settings
