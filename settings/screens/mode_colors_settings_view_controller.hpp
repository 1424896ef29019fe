#pragma once
// The colours of one appearance: text, background and editor colours, the
// tag colours, and the note and project colours with their switches. The
// light screen works on the plain keys, the dark one on the "Dark" keys.
// Each build registers the note and project colours of the appearance with
// its text colour of that moment, so a colour never chosen shows as text.

#include <string_view>

#include "platform/graphics/color.hpp"
#include "settings/table/if_generic_table_view_controller.hpp"

namespace platform {
class Responder;
}

namespace settings {

class ModeColorsSettingsViewController : public IFGenericTableViewController {
public:
    // The keys and colours of one appearance.
    struct Appearance {
        std::string_view ink, paper, editor, notesExclusive, note, projectsExclusive, project;
        bool dark;
    };
    static const Appearance& light();
    static const Appearance& dark();
    // Registers the appearance's note and project colours as its current text colour.
    static void registerNoteAndProjectColors(const Appearance& appearance);

    void viewWillAppear(bool animated) override;

    // The row's update calls, with the colour picker that reported the colour.
    void textColorChanged(platform::Responder& picker);
    void backgroundColorChanged(platform::Responder& picker);
    void editorColorChanged(platform::Responder& picker);
    void noteColorChanged(platform::Responder& picker);
    void projectColorChanged(platform::Responder& picker);

    // The rows of the text, background and editor colours, then the note and
    // project switches, each followed by its colour while the switch is on.
    Group mainColorRows();
    Group noteAndProjectRows();

protected:
    explicit ModeColorsSettingsViewController(const Appearance& appearance) : appearance_(appearance) {}
    const Appearance& appearance() const { return appearance_; }

private:
    enum class Preview { TextOnPaper, InkOnBackground, Both, TextOnly };
    void colorChanged(platform::Responder& picker, Preview preview);
    platform::Color currentInk() const;
    platform::Color currentPaper() const;

    const Appearance& appearance_;
};

class NormalModeSettingsViewController final : public ModeColorsSettingsViewController {
public:
    NormalModeSettingsViewController() : ModeColorsSettingsViewController(light()) {}
    void constructTableGroups() override;
};

class DarkModeSettingsViewController final : public ModeColorsSettingsViewController {
public:
    DarkModeSettingsViewController() : ModeColorsSettingsViewController(dark()) {}
    void constructTableGroups() override;
};

}  // namespace settings
