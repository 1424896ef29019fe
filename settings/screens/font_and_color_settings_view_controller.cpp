/*
 * Builds the fonts and colours screen: font rows, links to the colour and tag screens, and tint
 * switches, arranged by system version. Rows write to defaults through the model, and several then
 * call back to mark the caches of defaults for clearing. Two paths do more: a font picked in the
 * list screen returns through the delegate method and renews its row, and the document browser
 * switch, from system 13, retints the open browser at once.
 */
#include "settings/screens/font_and_color_settings_view_controller.hpp"

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/foundation/value_conversions.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/window.hpp"
#include "platform/ui/window_scene.hpp"
#include "settings/screens/colored_tag_view_controller.hpp"
#include "settings/screens/font_family_list_view_controller.hpp"
#include "settings/screens/font_tag_view_controller.hpp"
#include "settings/table/close_button.hpp"
#include "settings/table/if_cell_model.hpp"
#include "settings/table/if_link_cell_controller.hpp"
#include "settings/table/if_slider_cell_controller.hpp"
#include "settings/table/if_switch_cell_controller.hpp"
#include "settings/table/if_up_down_cell_controller.hpp"
#include "settings/table/weak_screen.hpp"
#include "shell/application_controller.hpp"
#include "shell/document_browser_provider.hpp"
#include "shell/scene_controller.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/theme.hpp"

namespace settings {
namespace {

using platform::localized;

constexpr float kSizeStep = 1, kSizeMin = 8, kSizeMax = 36;
constexpr float kMarginStep = 2, kMarginMin = 4, kMarginMax = 200;
constexpr float kTintMin = 0.5f, kTintMax = 3.0f;

// The cast drops any fraction, so 12.9 would read "12"; the font size moves in whole steps.
std::u16string plainNumber(float value) { return platform::format(u"%ld", {static_cast<long long>(value)}); }

// std::to_string writes six decimals. The dot stops the stripping of zeros, so "10.000000" becomes
// "10." and then "10", not "1".
std::u16string decimalNumber(float value) {
    std::u16string text = platform::u16(std::to_string(value));
    // "12.500000" reads as "12.5", "12.000000" as "12".
    while (!text.empty() && text.back() == u'0') text.pop_back();
    if (!text.empty() && text.back() == u'.') text.pop_back();
    return text;
}

}  // namespace

std::shared_ptr<MyFCNavigationController> FontAndColorSettingsViewController::viewControllerForDisplayingFCSettings() {
    auto screen = std::make_shared<FontAndColorSettingsViewController>();
    // Titled as the settings root's row that opens it.
    screen->title = localized(u"Fonts & Colors");
    // The title has to be set before this move, which leaves the local pointer empty.
    return makeSettingsSheet<MyFCNavigationController>(std::move(screen));
}

void FontAndColorSettingsViewController::constructTableGroups() {
    // Update actions are kept by rows that this screen's table groups hold, so they capture it
    // weakly and do nothing once it is gone.
    auto weak = weakScreen(this);
    auto refresh = [weak](platform::Responder&) {
        if (auto self = weak.lock()) self->refreshViewFromDefaults();
    };
    // The picker reports a choice through fontPickerDidSelectFont. The link row is kept in
    // linkCell_ so that method can renew the font name it shows.
    auto picker = std::make_shared<FontFamilyListViewController>();
    picker->delegate = this;
    picker->currentFont = shell::theme().font();
    linkCell_ = std::make_shared<IFLinkCellController>(localized(u"Font"), picker, model());
    // The face the text is drawn in: a stored name this system lacks falls back to another.
    linkCell_->choice = platform::u16(shell::theme().font().name());

    auto size =
        std::make_shared<IFUpDownCellController>(localized(u"Font Size"), kSizeStep, kSizeMin, kSizeMax, plainNumber,
                                                 u"pt", std::string(shell::FontSizeDefaultsKey), model());
    size->updateAction = refresh;
    auto margin = std::make_shared<IFUpDownCellController>(localized(u"Margin"), kMarginStep, kMarginMin, kMarginMax,
                                                           decimalNumber, u"",
                                                           std::string(shell::SpaceMarginMultipleDefaultsKey), model());
    margin->updateAction = refresh;
    Group font{linkCell_, size,
               std::make_shared<IFSwitchCellController>(localized(u"Italic Font for Notes"),
                                                        std::string(shell::ItalicFontForNotes), model()),
               margin};

    // Can capture this directly, unlike the update actions: it is called while the table is being
    // built and is not stored.
    auto toggle = [this](const char16_t* label, std::string_view key) {
        return std::make_shared<IFSwitchCellController>(localized(label), std::string(key), model());
    };
    auto tintDocumentBrowser = toggle(u"Tint Document Browser", shell::TintDocumentBrowserDefaultsKey);
    auto interfaceTint = std::make_shared<IFSliderCellController>(
        localized(u"Interface Tint"), kTintMin, kTintMax, std::string(shell::SecondaryBrightnessDefaultsKey), model());
    interfaceTint->updateAction = [weak](platform::Responder&) {
        if (auto self = weak.lock()) self->secondaryBrightnessChanged();
    };
    Group tints{toggle(u"Tint @done Items", shell::TintDoneItems), tintDocumentBrowser, interfaceTint,
                toggle(u"Tint Cursor", shell::TintColorDefaultsKey)};

    // Both layouts have five groups, with the tints at index 4, because headers and footers are
    // matched to groups by index. Before system 13 the colour rows sit in the screen itself and an
    // empty fourth group holds the place that Format Tags takes in the newer layout. A group added
    // to one layout needs a footer there and a new header count for both.
    const platform::DeviceProfile& device = platform::Application::shared().device();
    if (!device.systemAtLeast(13)) {
        Group colors = mainColorRows();
        for (auto& row : noteAndProjectRows()) colors.push_back(row);
        tableGroups =
            std::vector<Group>{std::move(font),
                               std::move(colors),
                               {std::make_shared<IFLinkCellController>(
                                    localized(u"Colored Tags"), std::make_shared<ColoredTagViewController>(), model()),
                                std::make_shared<IFLinkCellController>(
                                    localized(u"Format Tags"), std::make_shared<FontTagViewController>(), model())},
                               {},
                               std::move(tints)};
        tableFooters = std::vector<std::u16string>{
            u"", u"", localized(u"Give Color to your Default Tags. Coloring of done tag will not work."), u"",
            localized(u"Tint Cursor: For cursor, text selection, etc.")};
    } else {
        // Set in this branch alone; on older systems the switch is stored and nothing is called
        // back.
        tintDocumentBrowser->updateAction = [weak](platform::Responder&) {
            if (auto self = weak.lock()) self->tintCursorChangedDB();
        };
        // Read while the table is built, so a later change shows once the groups are constructed
        // again. When it is false, the dark group stays as an empty section with an empty footer,
        // which keeps the following groups at their indexes.
        const bool followsSystem = platform::UserDefaults::standard().boolean(shell::SystemDarkModeOption);
        Group dark;
        if (followsSystem)
            dark.push_back(std::make_shared<IFLinkCellController>(
                localized(u"Dark Mode Colors"), std::make_shared<DarkModeSettingsViewController>(), model()));
        tableGroups = std::vector<Group>{
            std::move(font),
            std::move(dark),
            {std::make_shared<IFLinkCellController>(localized(u"Normal/ Light Mode Colors"),
                                                    std::make_shared<NormalModeSettingsViewController>(), model())},
            {std::make_shared<IFLinkCellController>(localized(u"Format Tags"),
                                                    std::make_shared<FontTagViewController>(), model())},
            std::move(tints)};
        tableFooters =
            std::vector<std::u16string>{u"", followsSystem ? localized(u"Colors for System Dark Mode") : u"",
                                        localized(u"Colors for Normal/ Light Mode"), u"",
                                        followsSystem ? localized(u"Tint Color: For cursor, text selection, etc.")
                                                      : localized(u"Tint Cursor: For cursor, text selection, etc.")};
    }
    tableHeaders = std::vector<std::u16string>(5);
}

void FontAndColorSettingsViewController::viewWillAppear(bool animated) {
    ModeColorsSettingsViewController::viewWillAppear(animated);
    // The activity type begins with the running app's bundle identifier, so it changes when the
    // identifier does.
    userActivity =
        platform::UserActivity{platform::Bundle::main().identifier() + ".openFCSettings", u"Open Font Settings",
                               platform::Dict{{"fontKey", platform::Value(u"fontValue")}}, true, true};
}

// Only marks the caches for clearing; nothing is redrawn here, so stepping the size or margin many
// times just sets the same flag again.
void FontAndColorSettingsViewController::refreshViewFromDefaults() { setClearDefaultsCaches(true); }

void FontAndColorSettingsViewController::secondaryBrightnessChanged() { setClearDefaultsCaches(true); }

// Called by the Tint Document Browser switch. It goes from view to window to scene to the scene's
// delegate, and a null on the way, or a delegate of another type, leads to the application
// delegate instead. viewIfLoaded avoids building a view just for this lookup. Unless both a
// browser and its provider are found, nothing is tinted.
void FontAndColorSettingsViewController::tintCursorChangedDB() {
    // From system 13 each window has its own browser: the one of this screen's window scene.
    std::shared_ptr<platform::UIViewController> browser;
    shell::DocumentBrowserProvider* browsers = nullptr;
    std::shared_ptr<platform::View> shown = viewIfLoaded();
    platform::Window* window = shown ? shown->window() : nullptr;
    platform::WindowScene* scene = window ? window->windowScene() : nullptr;
    if (auto* sceneDelegate = scene ? dynamic_cast<shell::SceneController*>(scene->delegate()) : nullptr) {
        browser = sceneDelegate->documentBrowserViewController();
        browsers = sceneDelegate->services().documentBrowser.get();
    } else if (auto* delegate = dynamic_cast<shell::ApplicationController*>(platform::Application::shared().delegate())) {
        browser = delegate->documentBrowserViewController();
        browsers = delegate->services().documentBrowser.get();
    }
    if (browser && browsers) browsers->updateTintColor(*browser);
}

// Needs a model to be set. The name is stored before the refresh is requested, so whatever reads
// the defaults after the clearing finds the new font. The link row is absent until
// constructTableGroups has run, hence the check.
void FontAndColorSettingsViewController::fontPickerDidSelectFont(const platform::Font& font) {
    const std::u16string name = platform::u16(font.name());
    model()->setObject(platform::Value(name), shell::FontNameDefaultsKey);
    if (linkCell_) linkCell_->choice = name;
    refreshViewFromDefaults();
}

}  // namespace settings
