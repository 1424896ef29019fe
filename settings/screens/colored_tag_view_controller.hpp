/*
 * Supplies TagSwitchViewController with the light-mode setting key, colour array, texts and list
 * screen; the behaviour is all in the base class.
 */
#pragma once
// Turns the light-mode tag colours on and leads to their list.

#include <memory>

#include "outline_view/per_tag_arrays.hpp"
#include "platform/foundation/localized.hpp"
#include "settings/screens/tag_and_color_settings_view_controller.hpp"
#include "settings/screens/tag_switch_view_controller.hpp"

namespace settings {

class ColoredTagViewController : public TagSwitchViewController {
public:
    // The list is passed as a factory, so constructing this screen builds no list, and each call
    // of the factory makes a new one.
    ColoredTagViewController()
        : TagSwitchViewController(outline_view::UseColoredTagEnabled, PerTagArray::lightColors(),
                                  {platform::localized(u"Tags and Colors"), platform::localized(u"Use Colored Tag"),
                                   platform::localized(u"Turn ON Switch To Use Colored Tags")},
                                  [] { return std::make_shared<TagAndColorSettingsViewController>(); }) {}
};

}  // namespace settings
