/*
 * Lists the app's icons in one section, marks the one in use and changes the icon on a tap. A
 * fixed table gives each row its title, image, handler and icon name. A tap runs the handler,
 * which passes its own icon name to setIconName; the result comes back in a callback, and on
 * success the table is reloaded so that the mark follows the icon in use.
 */
#include "settings/screens/alt_icon_settings_view_controller.hpp"

#include "platform/foundation/localized.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/screens/alternate_app_icon.hpp"
#include "settings/table/close_button.hpp"
#include "settings/table/if_button_cell_controller.hpp"
#include "settings/table/weak_screen.hpp"
#include "shell/defaults_keys.hpp"

namespace settings {
namespace {

using platform::localized;

struct IconRow {
    const char16_t* title;
    const char* image;
    void (AltIconSettingsViewController::*action)();
    // The alternate icon name the row sets; none for the primary icon.
    const char* name;
};

// The name here only decides the mark, while the icon a tap sets comes from the handler. Both must
// agree in each row, or the mark would land on a different row from the one tapped.
constexpr IconRow kIconRows[] = {
    {u"Red and White", "Icon@29.png", &AltIconSettingsViewController::clickIcon, nullptr},
    {u"Blue and White", "Icon1@29.png", &AltIconSettingsViewController::clickIcon1, "Icon1"},
    {u"White and Black", "Icon2@29.png", &AltIconSettingsViewController::clickIcon2, "Icon2"},
    {u"Orange Red", "Icon3@29.png", &AltIconSettingsViewController::clickIcon3, "Icon3"},
    {u"Deep Purple", "Icon4@29.png", &AltIconSettingsViewController::clickIcon4, "Icon4"},
    {u"Slate Blue", "Icon5@29.png", &AltIconSettingsViewController::clickIcon5, "Icon5"},
    {u"Gold", "Icon6@29.png", &AltIconSettingsViewController::clickIcon6, "Icon6"},
    {u"Rainbow", "Icon7@29.png", &AltIconSettingsViewController::clickIcon7, "Icon7"},
    {u"White and Blue", "Icon8@29.png", &AltIconSettingsViewController::clickIcon8, "Icon8"},
};

// No name in use means the primary icon, so the row without a name matches only then. With "Icon3"
// in use, "Orange Red" gives true and "Red and White" false.
bool isIconInUse(const IconRow& icon) {
    const std::optional<std::string> inUse = AlternateAppIcon::alternateIconName();
    return icon.name ? inUse == icon.name : !inUse;
}

}  // namespace

void AltIconSettingsViewController::constructTableGroups() {
    auto weak = weakScreen(this);
    Group icons;
    for (const IconRow& icon : kIconRows) {
        auto row = std::make_shared<IFButtonCellController>(
            localized(icon.title), [weak, action = icon.action](IFButtonCellController&) {
                // The screen owns the row and the row owns this callback, so a strong pointer here
                // would keep the screen alive for good.
                if (auto self = weak.lock()) (self.get()->*action)();
            });
        row->textAlignment = platform::Alignment::Left;
        row->image = platform::Image::named(icon.image);
        // The icon in use carries the mark.
        if (isIconInUse(icon)) row->accessoryType = platform::Accessory::Checkmark;
        icons.push_back(row);
    }
    tableGroups = std::vector<Group>{std::move(icons)};
    tableHeaders.reset();
    tableFooters.reset();
}

void AltIconSettingsViewController::viewWillAppear(bool animated) {
    IFGenericTableViewController::viewWillAppear(animated);
    navigationItem().rightItem = makeCloseButton(*this, &AltIconSettingsViewController::dismissModalViewControllerAction);
}

void AltIconSettingsViewController::dismissModalViewControllerAction() {
    platform::Application::shared().statusBarStyle =
        platform::UserDefaults::standard().boolean(shell::NightModeStatusBar) ? platform::StatusBarStyle::LightContent
                                                                               : platform::StatusBarStyle::Default;
    // Inside a navigation controller the dismissal goes through it, so the whole sheet closes; a
    // screen shown on its own dismisses itself.
    if (platform::NavigationController* navigation = navigationController())
        navigation->dismiss(true);
    else
        dismiss(true);
}

void AltIconSettingsViewController::setIconName(std::optional<std::string> name) {
    // Without support for alternate icons a tap ends here: nothing is logged and the mark stays.
    if (!AlternateAppIcon::supportsAlternateIcons()) return;
    AlternateAppIcon::setAlternateIconName(std::move(name), [weak = weakScreen(this)](std::optional<platform::Error> error) {
        // The result is logged even if the screen has gone by now; only the reload needs it, and
        // after an error the mark stays where it was.
        platform::systemLog(error ? u"error => " + error->localizedDescription : std::u16string(u"done!"));
        // The mark moves to the icon now in use.
        if (auto self = weak.lock(); self && !error) self->updateAndReload();
    });
}

}  // namespace settings
