/*
 * Builds a table of two switches and a text field bound to user defaults through the model, and
 * trims the stored keys to the room there is. A cell stores an edit and then runs its update
 * action, which calls back into the screen; the keys handler reads the model and not the field, so
 * it relies on that order.
 */
#include "settings/screens/extended_keyboard_settings_view_controller.hpp"

#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/value_conversions.hpp"
#include "platform/graphics/color.hpp"
#include "platform/services/system_sound/system_sound.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/text_field.hpp"
#include "settings/table/close_button.hpp"
#include "settings/table/if_cell_model.hpp"
#include "settings/table/if_switch_cell_controller.hpp"
#include "settings/table/if_text_cell_controller.hpp"
#include "settings/table/weak_screen.hpp"
#include "shell/application_hub.hpp"
#include "shell/defaults_keys.hpp"

namespace settings {
namespace {

using platform::localized;

}  // namespace

void ExtendedKeyboardSettingsViewController::constructTableGroups() {
    // The actions are held by cells in the screen's own table groups, so a strong capture would
    // form a cycle and keep the screen alive.
    auto weak = weakScreen(this);
    auto shown = std::make_shared<IFSwitchCellController>(localized(u"Extended Keyboard"),
                                                          std::string(shell::ExtendedKeyboardDefaultsKey), model());
    shown->updateAction = [weak](platform::Responder&) {
        if (auto self = weak.lock()) self->extendedKeyboardChanged();
    };
    // This switch gets no update action: flipping it is stored but asks for no refresh from here.
    auto font = std::make_shared<IFSwitchCellController>(localized(u"Extended Keyboard Font"),
                                                         std::string(ChangeSecondaryKeyboardFont), model());
    auto keys = std::make_shared<IFTextCellController>(localized(u"Extended Keyboard Keys"), u"",
                                                       std::string(shell::ExtendedKeyboardKeysDefaultsKey), model());
    keys->autocorrectionType = IFTextCellController::kAutocorrectionOff;
    keys->autocapitalizationType = platform::Autocapitalization::None;
    keys->updateAction = [weak](platform::Responder& sender) {
        auto self = weak.lock();
        auto* field = dynamic_cast<platform::TextField*>(&sender);
        if (self && field) self->extendedKeysUpdated(*field);
    };
    // One group, hence one footer. The 9 in its text is separate from kMaxExtendedKeys, so the two
    // have to change together.
    tableGroups = std::vector<Group>{{shown, font, keys}};
    tableHeaders.reset();
    tableFooters = std::vector<std::u16string>{localized(u"Extended keyboard has room for a maximum of 9 characters.")};
}

void ExtendedKeyboardSettingsViewController::viewWillAppear(bool animated) {
    IFGenericTableViewController::viewWillAppear(animated);
    navigationItem().rightItem = makeCloseButton(*this, &ExtendedKeyboardSettingsViewController::cancel);
}

void ExtendedKeyboardSettingsViewController::viewWillDisappear(bool animated) {
    // The keys field may be editing; its keyboard must not outlive the screen.
    shell::applicationHub().hideKeyboardDarnIt();
    IFGenericTableViewController::viewWillDisappear(animated);
}

void ExtendedKeyboardSettingsViewController::extendedKeyboardChanged() { setClearDefaultsCaches(true); }

void ExtendedKeyboardSettingsViewController::extendedKeysUpdated(platform::TextField& field) {
    // Without a model there is nothing to trim, and neither the colour nor the refresh request is
    // touched.
    if (!model()) return;
    const std::u16string keys =
        platform::stringValue(model()->objectForKey(shell::ExtendedKeyboardKeysDefaultsKey)).value_or(u"");
    if (keys.size() <= kMaxExtendedKeys) {
        field.setTextColor(platform::Color::white(0));
    } else {
        // Whole characters only: an emoji cut in half would leave a lone surrogate.
        std::size_t kept = 0;
        // For "12345678" and an emoji, 10 units, the boundaries run from 1 to 8 and then 10, so
        // kept stops at 8. The next > kept test ends the loop when no further boundary comes. A
        // first character longer than 9 units leaves kept at 0, and an empty string is stored.
        for (std::size_t next = platform::nextGrapheme(keys, 0); next <= kMaxExtendedKeys && next > kept;
             next = platform::nextGrapheme(keys, next))
            kept = next;
        model()->setObject(platform::Value(keys.substr(0, kept)), shell::ExtendedKeyboardKeysDefaultsKey);
        field.setTextColor(platform::Color::rgba(1, 0, 0));
        platform::SystemSound::play(platform::kSystemSoundIDVibrate);
    }
    setClearDefaultsCaches(true);
}

// The rows ask for a refresh of the theme; off a full-screen iPad it waits for this close.
void ExtendedKeyboardSettingsViewController::cancel() { IFGenericTableViewController::dismissModalViewControllerAction(); }

}  // namespace settings
