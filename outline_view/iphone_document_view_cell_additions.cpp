#include "outline_view/iphone_document_view_cell_additions.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "model/section.hpp"
#include "outline_view/dark_screen.hpp"
#include "outline_view/default_tags.hpp"
#include "outline_view/per_tag_arrays.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/text_layout.hpp"
#include "shell/color_defaults.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/theme.hpp"

namespace outline_view {

namespace {

constexpr double kDoneShade = 0.35;
constexpr double kNoteShade = 0.4;

bool setting(std::string_view key) { return platform::UserDefaults::standard().boolean(key); }

// The first position (below both counts) where the row carries the default
// tag with this format, counted only while font formats are on and the row
// is not done.
bool hasTagFormatted(const model::Section& section, const std::vector<std::u16string>& tags,
                     const std::vector<std::u16string>& formats, std::u16string_view format) {
    const std::size_t count = std::min(tags.size(), formats.size());
    for (std::size_t i = 0; i < count; ++i)
        if (formats[i] == format && hasDefaultTag(section, tags[i])) return true;
    return false;
}

platform::Font taskFont(const model::Section& section) {
    shell::Theme& theme = shell::theme();
    if (!setting(UseFontTagEnabled) || isDone(section)) return theme.font();
    const std::vector<std::u16string> tags = defaultTags();
    const std::vector<std::u16string> formats = storedTagFormats();
    // Bold beats Light beats Italic, whatever the order of the tags.
    if (hasTagFormatted(section, tags, formats, TagFormatBold)) return theme.highFont();
    if (hasTagFormatted(section, tags, formats, TagFormatLight)) return theme.lightFont();
    if (hasTagFormatted(section, tags, formats, TagFormatItalic)) return theme.italicFont();
    return theme.font();
}

platform::Font noteFont() {
    platform::Font font = shell::theme().font();
    if (!setting(shell::ItalicFontForNotes)) return font;
    if (std::optional<platform::Font> italic = font.italicFace()) return italic->withSize(font.pointSize());
    return font;
}

}  // namespace

platform::Color inkPair() {
    shell::Theme& theme = shell::theme();
    return shell::dm_colorWithColorLight(theme.inkColor(), theme.darkInkColor());
}

platform::Color inkShade(double percent) {
    shell::Theme& theme = shell::theme();
    return shell::dm_colorWithColorLight(theme.inkColorByPercent(percent), theme.darkInkColorByPercent(percent));
}

std::optional<platform::Color> exclusiveTypeColor(std::string_view darkFlag, std::string_view darkKey,
                                                  std::string_view lightFlag, std::string_view lightKey) {
    if (isScreenDark() && setting(darkFlag))
        if (auto color = shell::colorForDefaultsKey(darkKey)) return color;
    if (setting(lightFlag))
        if (auto color = shell::colorForDefaultsKey(lightKey)) return color;
    return std::nullopt;
}

std::u16string rowText(const model::Section& section) {
    if (section.type() != model::SectionTypeProject) return section.content();
    // Written afresh: the line's cache would stay with every project measured.
    std::u16string line;
    section.writeSelfToString(line, true);
    std::erase(line, u'\n');
    return platform::trimWhitespaceAndNewlines(line);
}

platform::Font sectionFont(const model::Section& section) {
    switch (section.type()) {
        case model::SectionTypeProject: return shell::theme().projectFont();
        case model::SectionTypeNote: return noteFont();
        case model::SectionTypeTask: return taskFont(section);
    }
    return shell::theme().font();
}

platform::Color sectionColor(const model::Section& section) {
    if (isDone(section) && setting(shell::TintDoneItems)) return inkShade(kDoneShade);
    switch (section.type()) {
        case model::SectionTypeTask: return inkPair();
        case model::SectionTypeProject:
            return exclusiveTypeColor(shell::DarkColorForProjectsExclusive, shell::DarkProjectColorDefaultsKey,
                                      shell::ColorForProjectsExclusive, shell::ProjectColorDefaultsKey)
                .value_or(inkPair());
        default:
            return exclusiveTypeColor(shell::DarkColorForNotesExclusive, shell::DarkNoteColorDefaultsKey,
                                      shell::ColorForNotesExclusive, shell::NoteColorDefaultsKey)
                .value_or(inkShade(kNoteShade));
    }
}

platform::Size sizeThatFits(const model::Section& section, platform::Size size) {
    const double level = static_cast<double>(section.level());
    const double width = size.width - (level * kRowLevelIndent + 16);
    platform::TextStyle style;
    style.font = sectionFont(section);
    style.lineBreak = platform::LineBreak::WordWrap;
    // An empty row is one line high.
    const double textHeight = platform::TextLayout::heightOf(section.content().empty() ? u"\n" : rowText(section), style, width);
    return {size.width, textHeight + 8};
}

}  // namespace outline_view
