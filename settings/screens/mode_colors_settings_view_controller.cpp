/*
 * Builds the colour rows for the light or the dark appearance and reacts when a colour in them
 * changes. An Appearance holds the defaults keys of one mode, so the same row builders and
 * handlers serve both; the subclasses add the tag link and the footers. A row's update action runs
 * the screen's handler, which marks the caches for clearing and restyles the picker's preview.
 * Rows that depend on a switch are chosen while the groups are built, so a later flip shows at the
 * next build.
 */
#include "settings/screens/mode_colors_settings_view_controller.hpp"

#include "platform/foundation/localized.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/color_picker/hex_color_view.hpp"
#include "settings/color_picker/hex_color_view_controller.hpp"
#include "settings/screens/colored_tag_view_controller.hpp"
#include "settings/screens/dark_colored_tag_view_controller.hpp"
#include "settings/table/close_button.hpp"
#include "settings/table/if_color_cell_controller.hpp"
#include "settings/table/if_link_cell_controller.hpp"
#include "settings/table/if_switch_cell_controller.hpp"
#include "settings/table/weak_screen.hpp"
#include "shell/color_defaults.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/theme.hpp"

namespace settings {
namespace {

using platform::localized;

}  // namespace

// The entries are positional and must keep the order of Appearance's fields; the last one is the
// dark flag. The object is static, so the returned reference stays valid.
const ModeColorsSettingsViewController::Appearance& ModeColorsSettingsViewController::light() {
    static const Appearance keys{shell::InkColorDefaultsKey,     shell::PaperColorDefaultsKey,
                                 shell::EditorColorDefaultsKey,  shell::ColorForNotesExclusive,
                                 shell::NoteColorDefaultsKey,    shell::ColorForProjectsExclusive,
                                 shell::ProjectColorDefaultsKey, false};
    return keys;
}

// Same field order as in light(), with the dark keys and the flag set, which makes the current
// colours come from the theme's dark side.
const ModeColorsSettingsViewController::Appearance& ModeColorsSettingsViewController::dark() {
    static const Appearance keys{shell::DarkInkColorDefaultsKey,     shell::DarkPaperColorDefaultsKey,
                                 shell::DarkEditorColorDefaultsKey,  shell::DarkColorForNotesExclusive,
                                 shell::DarkNoteColorDefaultsKey,    shell::DarkColorForProjectsExclusive,
                                 shell::DarkProjectColorDefaultsKey, true};
    return keys;
}

// Makes the current text colour the fallback for notes and projects. Registered defaults give way
// to stored values, so a colour the user has chosen is kept, while one never chosen takes the ink
// found at this call.
void ModeColorsSettingsViewController::registerNoteAndProjectColors(const Appearance& appearance) {
    shell::Theme& theme = shell::theme();
    const platform::Value ink(shell::archivedColor(appearance.dark ? theme.darkInkColor() : theme.inkColor()));
    platform::UserDefaults::standard().registerDefaults(
        platform::Dict{{std::string(appearance.note), ink}, {std::string(appearance.project), ink}});
}

void ModeColorsSettingsViewController::viewWillAppear(bool animated) {
    IFGenericTableViewController::viewWillAppear(animated);
    IFGenericTableViewController& screen = *this;
    navigationItem().rightItem =
        makeCloseButton(screen, &IFGenericTableViewController::dismissModalViewControllerAction);
}

// Gives the three rows that are present whatever the switches say, each tied to the handler for
// its own kind of preview.
IFGenericTableViewController::Group ModeColorsSettingsViewController::mainColorRows() {
    // The screen holds the rows and the rows hold these actions, so a strong pointer to the screen
    // would form a cycle and keep both alive.
    auto weak = weakScreen(this);
    using Handler = void (ModeColorsSettingsViewController::*)(platform::Responder&);
    auto color = [&](const char16_t* label, std::string_view key, Handler handler) {
        auto row = std::make_shared<IFColorCellController>(localized(label), std::string(key), model());
        row->updateAction = [weak, handler](platform::Responder& picker) {
            // Does nothing once the screen is gone. The raw pointer is needed because shared_ptr
            // has no operator for member pointers.
            if (auto self = weak.lock()) (self.get()->*handler)(picker);
        };
        return row;
    };
    return {color(u"Text Color", appearance_.ink, &ModeColorsSettingsViewController::textColorChanged),
            color(u"Background Color", appearance_.paper, &ModeColorsSettingsViewController::backgroundColorChanged),
            color(u"Editor/Cursor/Selection Color", appearance_.editor,
                  &ModeColorsSettingsViewController::editorColorChanged)};
}

// Gives two to four rows, each colour row directly below its switch. With notes on and projects
// off the result is the notes switch, Note Color and the projects switch.
IFGenericTableViewController::Group ModeColorsSettingsViewController::noteAndProjectRows() {
    // Comes before the colour rows are made, so their keys already have a value when the user has
    // never chosen one.
    registerNoteAndProjectColors(appearance_);
    auto weak = weakScreen(this);
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    Group rows;
    auto colorRow = [&](const char16_t* label, std::string_view key,
                        void (ModeColorsSettingsViewController::*handler)(platform::Responder&)) {
        auto row = std::make_shared<IFColorCellController>(localized(label), std::string(key), model());
        row->updateAction = [weak, handler](platform::Responder& picker) {
            if (auto self = weak.lock()) (self.get()->*handler)(picker);
        };
        return row;
    };
    rows.push_back(std::make_shared<IFSwitchCellController>(localized(u"Color for Notes"),
                                                            std::string(appearance_.notesExclusive), model()));
    // Read once for each build; flipping the switch does not by itself add or remove the row.
    if (defaults.boolean(appearance_.notesExclusive))
        rows.push_back(colorRow(u"Note Color", appearance_.note, &ModeColorsSettingsViewController::noteColorChanged));
    rows.push_back(std::make_shared<IFSwitchCellController>(localized(u"Color for Projects"),
                                                            std::string(appearance_.projectsExclusive), model()));
    if (defaults.boolean(appearance_.projectsExclusive))
        rows.push_back(
            colorRow(u"Project Color", appearance_.project, &ModeColorsSettingsViewController::projectColorChanged));
    return rows;
}

void ModeColorsSettingsViewController::textColorChanged(platform::Responder& picker) {
    colorChanged(picker, Preview::TextOnPaper);
}
// The chosen colour becomes the ground, with the current ink on it, so the user can judge how the
// text will read.
void ModeColorsSettingsViewController::backgroundColorChanged(platform::Responder& picker) {
    colorChanged(picker, Preview::InkOnBackground);
}
void ModeColorsSettingsViewController::editorColorChanged(platform::Responder& picker) {
    colorChanged(picker, Preview::Both);
}
void ModeColorsSettingsViewController::noteColorChanged(platform::Responder& picker) {
    colorChanged(picker, Preview::TextOnly);
}
void ModeColorsSettingsViewController::projectColorChanged(platform::Responder& picker) {
    colorChanged(picker, Preview::TextOnly);
}

// Follows the appearance being edited and not the one the device is showing, so the dark screen
// previews with dark colours.
platform::Color ModeColorsSettingsViewController::currentInk() const {
    return appearance_.dark ? shell::theme().darkInkColor() : shell::theme().inkColor();
}

platform::Color ModeColorsSettingsViewController::currentPaper() const {
    return appearance_.dark ? shell::theme().darkPaperColor() : shell::theme().paperColor();
}

// Common end of the five handlers. The sender is expected to be the picker, whose preview label is
// then styled according to the kind of colour that changed.
void ModeColorsSettingsViewController::colorChanged(platform::Responder& sender, Preview preview) {
    // Set before the picker is looked at, so the refresh is asked for even when there is no
    // preview to style.
    setClearDefaultsCaches(true);
    auto* picker = dynamic_cast<HexColorViewController*>(&sender);
    HexColorView* wheel = picker ? picker->wheelView() : nullptr;
    // Covers a sender of another type as well as a picker without a wheel.
    if (!wheel) return;
    const platform::Color chosen = wheel->color();
    platform::Label& label = wheel->colorPreviewView();
    switch (preview) {
        case Preview::TextOnPaper:
            label.setTextColor(chosen);
            label.setBackgroundColor(currentPaper());
            break;
        case Preview::InkOnBackground:
            label.setTextColor(currentInk());
            label.setBackgroundColor(chosen);
            break;
        // Text and background get the same colour, which turns the label into a plain patch of it.
        case Preview::Both:
            label.setTextColor(chosen);
            label.setBackgroundColor(chosen);
            break;
        // The label's background stays as it was.
        case Preview::TextOnly: label.setTextColor(chosen); break;
    }
    label.setNeedsDisplay();
}

// Groups, headers and footers are matched by index, so the three lists must keep the same length.
// The tag link is group 1, and only that group has a footer text.
void NormalModeSettingsViewController::constructTableGroups() {
    tableGroups =
        std::vector<Group>{mainColorRows(),
                           {std::make_shared<IFLinkCellController>(
                               localized(u"Colored Tags"), std::make_shared<ColoredTagViewController>(), model())},
                           noteAndProjectRows()};
    tableHeaders = std::vector<std::u16string>(3);
    tableFooters = std::vector<std::u16string>{
        u"", localized(u"Give Color to your Default Tags. Coloring of done tag will not work."), u""};
}

// Same layout as the light screen. The inherited builders use the dark keys through appearance_,
// so only the linked tag screen and the footer are named here.
void DarkModeSettingsViewController::constructTableGroups() {
    tableGroups =
        std::vector<Group>{mainColorRows(),
                           {std::make_shared<IFLinkCellController>(
                               localized(u"Colored Tags"), std::make_shared<DarkColoredTagViewController>(), model())},
                           noteAndProjectRows()};
    tableHeaders = std::vector<std::u16string>(3);
    tableFooters = std::vector<std::u16string>{
        u"", localized(u"Give Color to your Default Tags in Dark Mode. Coloring of @done tag will not work."), u""};
}

}  // namespace settings
