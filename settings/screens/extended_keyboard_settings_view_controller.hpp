#pragma once
// The extra-key-row screen: whether the editor shows the row of extra keys,
// whether their titles use the app font, and the characters of the keys,
// at most kMaxExtendedKeys of them.
//
// The extra key row reads these settings. The hub registers the row switch
// and the keys; ChangeSecondaryKeyboardFont (false) is for the row to
// register each time one is made.

#include <cstddef>
#include <string_view>

#include "settings/table/if_generic_table_view_controller.hpp"

namespace platform {
class TextField;
}

namespace settings {

inline constexpr std::string_view ChangeSecondaryKeyboardFont = "ChangeSecondaryKeyboardFont";

class ExtendedKeyboardSettingsViewController : public IFGenericTableViewController {
public:
    // UTF-16 units: the row has room for no more keys.
    static constexpr std::size_t kMaxExtendedKeys = 9;

    void constructTableGroups() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void extendedKeyboardChanged();
    // Keeps at most kMaxExtendedKeys in the store; the field keeps showing
    // everything typed, in red while it is too long.
    void extendedKeysUpdated(platform::TextField& field);
    // Closes the whole settings sheet, then applies a requested theme refresh.
    void cancel();
};

}  // namespace settings
