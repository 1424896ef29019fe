#include "outline_view/iphone_document_view_cell.hpp"

#include <algorithm>
#include <cmath>

#include "model/task_symbol_choices.hpp"
#include "outline_view/dark_screen.hpp"
#include "outline_view/default_tags.hpp"
#include "outline_view/iphone_document_view_cell_additions.hpp"
#include "outline_view/per_tag_arrays.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/context.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/text_layout.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/image_helpers.hpp"

namespace outline_view {

namespace {

using platform::Color;
using platform::Rect;

constexpr double kSelectedShade = 0.1, kCoveredShade = 0.05;
constexpr double kSelectedMix = 0.25, kCoveredMix = 0.15;
constexpr double kEditorDarkening = 0.15;
constexpr double kDoneShade = 0.35;

bool setting(std::string_view key) { return platform::UserDefaults::standard().boolean(key); }

void storeChoice(std::string_view key, const std::optional<std::u16string>& index) {
    if (index)
        platform::UserDefaults::standard().set(key, platform::Value(*index));
    else
        platform::UserDefaults::standard().remove(key);
}

// The strike-through of a done row: a project's or note's own exclusive
// colour when done rows are not tinted, else the row colour.
Color strikeColor(const model::Section& section, const Color& rowColor) {
    if (section.type() == model::SectionTypeTask || setting(shell::TintDoneItems)) return rowColor;
    if (section.type() == model::SectionTypeProject)
        return exclusiveTypeColor(shell::DarkColorForProjectsExclusive, shell::DarkProjectColorDefaultsKey,
                                  shell::ColorForProjectsExclusive, shell::ProjectColorDefaultsKey)
            .value_or(rowColor);
    return exclusiveTypeColor(shell::DarkColorForNotesExclusive, shell::DarkNoteColorDefaultsKey,
                              shell::ColorForNotesExclusive, shell::NoteColorDefaultsKey)
        .value_or(rowColor);
}

}  // namespace

IPhoneDocumentViewCell::IPhoneDocumentViewCell(Rect frame) {
    setFrame(frame);
    setOpaque(true);
    setUserInteractionEnabled(false);
    model::TaskSymbolChoices choices = model::TaskSymbolChoices::readFromDefaults();
    selectedImage_ = std::move(choices.selectedImage);
    selectedImageNotDone_ = std::move(choices.selectedImageNotDone);
}

Rect IPhoneDocumentViewCell::textRectForSection(const model::Section& section, Rect bounds) {
    const double indent = static_cast<double>(section.level()) * kRowLevelIndent;
    return Rect(bounds.origin.x + indent + 8, bounds.origin.y + 4, bounds.size.width - (indent + 16),
                bounds.size.height - 8);
}

void IPhoneDocumentViewCell::setSection(model::SectionPtr section) {
    section_ = std::move(section);
    setNeedsLayout();
    setNeedsDisplay();
}

void IPhoneDocumentViewCell::setSelected(bool selected) {
    selected_ = selected;
    setNeedsDisplay();
}

void IPhoneDocumentViewCell::setSecondarySelected(bool secondarySelected) {
    secondarySelected_ = secondarySelected;
    setNeedsDisplay();
}

void IPhoneDocumentViewCell::setEdited(bool edited) {
    edited_ = edited;
    setNeedsDisplay();
}

void IPhoneDocumentViewCell::setSelectedImage(std::optional<std::u16string> index) {
    storeChoice(model::TaskSymbolChoices::SetByDefaultsKey, index);
    selectedImage_ = std::move(index);
}

void IPhoneDocumentViewCell::setSelectedImageNotDone(std::optional<std::u16string> index) {
    storeChoice(model::TaskSymbolChoices::SetNotDoneDefaultsKey, index);
    selectedImageNotDone_ = std::move(index);
}

platform::Size IPhoneDocumentViewCell::sizeThatFits(platform::Size size) const {
    return section_ ? outline_view::sizeThatFits(*section_, size) : platform::Size{0, 0};
}

void IPhoneDocumentViewCell::refreshFromDefaults() { setNeedsDisplay(); }

void IPhoneDocumentViewCell::layoutSubviews() {
    RowCell::layoutSubviews();
    setNeedsDisplay();
}

void IPhoneDocumentViewCell::draw(platform::Context& context, Rect dirty) {
    auto& hub = shell::applicationHub();
    context.fillRect(dirty, shell::dm_colorWithColorLight(hub.paperColor(), hub.darkPaperColor()));
    if (!section_) return;
    const Rect textRect = textRectForSection(*section_, bounds());
    const platform::Font font = sectionFont(*section_);
    if ((selected_ || secondarySelected_) && !edited_) drawSelection(context, dirty);
    drawTagColor(context, dirty);
    // The row editor over an edited row shows its text: drawn here too it would only be laid out
    // and painted again, unseen, at every typed key.
    if (!section_->content().empty() && !edited_) drawText(context, textRect, font);
    if (section_->type() == model::SectionTypeTask) drawTaskSymbol(context, textRect, font);
}

void IPhoneDocumentViewCell::drawSelection(platform::Context& context, Rect dirty) const {
    auto& hub = shell::applicationHub();
    if (setting(shell::TintColorDefaultsKey)) {
        context.fillRect(dirty, inkShade(selected_ ? kSelectedShade : kCoveredShade));
        return;
    }
    // The editor colour, darkened, mixed into the paper.
    const auto editor = shell::dm_colorWithColorLight(hub.editorColor(), hub.darkEditorColor()).rgba();
    const auto paper = shell::dm_colorWithColorLight(hub.paperColor(), hub.darkPaperColor()).rgba();
    if (!editor || !paper) return;
    const double k = selected_ ? kSelectedMix : kCoveredMix;
    auto mix = [&](double paperPart, double editorPart) {
        return paperPart + (std::max(editorPart - kEditorDarkening, 0.0) - paperPart) * k;
    };
    context.fillRect(dirty, Color::rgba(mix(paper->red, editor->red), mix(paper->green, editor->green),
                                        mix(paper->blue, editor->blue), 1));
}

void IPhoneDocumentViewCell::drawTagColor(platform::Context& context, Rect dirty) const {
    std::string_view key;
    if (isScreenDark() && setting(UseDarkColoredTagEnabled))
        key = shell::DarkStoredTagAndColors;
    else if (setting(UseColoredTagEnabled))
        key = shell::StoredTagAndColors;
    else
        return;
    if (selected_ || secondarySelected_ || isDone(*section_)) return;
    const std::vector<std::optional<Color>> colors = storedTagColors(key);
    const std::vector<std::u16string> tags = defaultTags();
    // Every match fills again: the last matching tag of the list shows.
    for (std::size_t i = 0; i < tags.size() && i < colors.size(); ++i)
        if (colors[i] && hasDefaultTag(*section_, tags[i])) context.fillRect(dirty, *colors[i]);
}

void IPhoneDocumentViewCell::drawText(platform::Context& context, Rect textRect, const platform::Font& font) const {
    const model::Section& section = *section_;
    const std::u16string text = rowText(section);
    platform::TextStyle style;
    style.font = font;
    style.color = sectionColor(section);
    style.lineBreak = platform::LineBreak::WordWrap;
    const double width = textRect.size.width;
    const bool done = isDone(section);

    if (setting(UseFontTagEnabled) && !done) {
        const std::vector<std::u16string> tags = defaultTags();
        const std::vector<std::u16string> formats = storedTagFormats();
        platform::TextStyle underlined = style;
        underlined.underline = true;
        underlined.underlineColor = style.color;
        // Drawn under the plain text at the same place, so the underline stays visible.
        for (std::size_t i = 0; i < std::min(tags.size(), formats.size()); ++i)
            if (formats[i] == TagFormatUnderline && hasDefaultTag(section, tags[i]))
                context.drawText(platform::TextLayout(text, underlined, width), textRect.origin);
    }
    context.drawText(platform::TextLayout(text, style, width), textRect.origin);

    if (done) {
        platform::TextStyle struck = style;
        struck.strike = true;
        struck.strikeColor = strikeColor(section, style.color);
        context.drawText(platform::TextLayout(text, struck, width), textRect.origin);
    }
}

void IPhoneDocumentViewCell::drawTaskSymbol(platform::Context& context, Rect textRect,
                                            const platform::Font& font) const {
    auto& hub = shell::applicationHub();
    const bool done = isDone(*section_);
    const std::u16string& index = (done ? selectedImage_ : selectedImageNotDone_).value_or(u"0");
    const std::string name = platform::utf8(index) + (done ? "B" : "A");
    const Color tint = done && setting(shell::TintDoneItems) ? inkShade(kDoneShade) : inkPair();
    hub.setBullet(shell::colorizeImage(platform::Image::named(name), tint));
    // A top-level task shows no symbol.
    if (section_->level() < 1 || !hub.bullet()) return;
    const platform::Image& bullet = *hub.bullet();
    const platform::Size size = bullet.size();
    const double x = std::trunc(textRect.origin.x - 10 - size.width / 1.5);
    const double y = std::trunc(textRect.origin.y + font.lineHeight() * 0.5 - size.height / 1.9);
    context.drawImage(bullet, Rect(x, y, size.width, size.height));
}

}  // namespace outline_view
