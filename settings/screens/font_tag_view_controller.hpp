/*
 * Sets up the shared tag switch screen for font formats by giving it a defaults key, the format
 * arrays, three texts and a way to make the list.
 */
#pragma once
// Turns the tag font formats on and leads to their list.

#include <memory>

#include "outline_view/per_tag_arrays.hpp"
#include "platform/foundation/localized.hpp"
#include "settings/screens/tag_and_font_settings_view_controller.hpp"
#include "settings/screens/tag_switch_view_controller.hpp"

namespace settings {

class FontTagViewController : public TagSwitchViewController {
public:
    // The list is passed as a function, so it is made when the function is called and not together
    // with this screen.
    FontTagViewController()
        : TagSwitchViewController(outline_view::UseFontTagEnabled, PerTagArray::formats(),
                                  {platform::localized(u"Tags and Fonts"), platform::localized(u"Use Font Tag"),
                                   platform::localized(u"Turn ON Switch To Use Format Tags")},
                                  [] { return std::make_shared<TagAndFontSettingsViewController>(); }) {}
};

}  // namespace settings
