#pragma once
// The fonts and colours: the outline font, its size, italic notes, the side
// margin, the colours (on the screen itself before system 13, else behind
// links to the light and dark colour screens), the tag colour and format
// screens, and the tint settings. Font, size, margin, colour and interface
// tint changes ask for the theme refresh.

#include <memory>

#include "settings/screens/font_picker_delegate.hpp"
#include "settings/screens/mode_colors_settings_view_controller.hpp"
#include "settings/screens/settings_navigation_controller.hpp"

namespace settings {

class IFLinkCellController;

class FontAndColorSettingsViewController : public ModeColorsSettingsViewController, public FontPickerDelegate {
public:
    FontAndColorSettingsViewController() : ModeColorsSettingsViewController(light()) {}

    // The screen on its own in a new settings sheet over a new store.
    static std::shared_ptr<MyFCNavigationController> viewControllerForDisplayingFCSettings();

    void constructTableGroups() override;
    void viewWillAppear(bool animated) override;

    void refreshViewFromDefaults();
    void secondaryBrightnessChanged();
    // The document browser takes the editor colour, or leaves it, at once.
    void tintCursorChangedDB();
    // Stores the face's PostScript name and shows it in the font row; the size stays.
    void fontPickerDidSelectFont(const platform::Font& font) override;

    // The font row, kept to show a newly chosen name.
    const std::shared_ptr<IFLinkCellController>& linkCell() const { return linkCell_; }

private:
    std::shared_ptr<IFLinkCellController> linkCell_;
};

}  // namespace settings
