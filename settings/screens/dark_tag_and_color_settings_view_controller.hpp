#pragma once
// The tag colour list for dark mode, on its own array and seed colour.

#include "settings/screens/tag_and_color_settings_view_controller.hpp"

namespace settings {

class DarkTagAndColorSettingsViewController : public TagAndColorSettingsViewController {
public:
    DarkTagAndColorSettingsViewController()
        : TagAndColorSettingsViewController(PerTagArray::darkColors(), "DarkTagAndColorDataCell") {}
};

}  // namespace settings
