/*
 * Supplies TagSwitchViewController with the dark-mode counterparts of the light screen's key,
 * colour array and list, and adds no behaviour.
 */
#pragma once
// Turns the dark-mode tag colours on and leads to their list.

#include <memory>

#include "outline_view/per_tag_arrays.hpp"
#include "platform/foundation/localized.hpp"
#include "settings/screens/dark_tag_and_color_settings_view_controller.hpp"
#include "settings/screens/tag_switch_view_controller.hpp"

namespace settings {

class DarkColoredTagViewController : public TagSwitchViewController {
public:
    // The first two texts match the light screen's; only the third names dark mode. Key, array and
    // list must all stay the dark ones, or the switch and the colours would disagree.
    DarkColoredTagViewController()
        : TagSwitchViewController(outline_view::UseDarkColoredTagEnabled, PerTagArray::darkColors(),
                                  {platform::localized(u"Tags and Colors"), platform::localized(u"Use Colored Tag"),
                                   platform::localized(u"Turn ON Switch To Use Colored Tags for Dark Mode")},
                                  [] { return std::make_shared<DarkTagAndColorSettingsViewController>(); }) {}
};

}  // namespace settings
