#pragma once
// The view that draws one outline row: the paper, the selection tint, a
// whole-row fill for a coloured default tag, the text in its type's font and
// colour with tag underlines and a done strike-through, and the task symbol.
// Every draw re-reads the settings it depends on, so a changed setting shows
// at the next redraw; only the two task-symbol choices are read once, when
// the cell is made.

#include <optional>
#include <string>

#include "model/section.hpp"
#include "outline_view/row_cell.hpp"
#include "platform/graphics/font.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace outline_view {

class IPhoneDocumentViewCell : public RowCell, public shell::RefreshesFromDefaults {
public:
    // Opaque, taking no touches; reads the task-symbol choices.
    explicit IPhoneDocumentViewCell(platform::Rect frame = {});

    // The rectangle the text of a section takes in a row's bounds: each
    // level indents 20 points, with 8 points left and right and 4 above and below.
    static platform::Rect textRectForSection(const model::Section& section, platform::Rect bounds);

    const model::SectionPtr& section() const { return section_; }
    void setSection(model::SectionPtr section);
    // In the outline view's selected rows.
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    // In the selection's cover (descendants of selected rows).
    bool secondarySelected() const { return secondarySelected_; }
    void setSecondarySelected(bool secondarySelected);
    // Under the row editor.
    bool edited() const { return edited_; }
    void setEdited(bool edited);

    // The task-symbol choices (indexes as decimal text) for done and open
    // tasks; nullopt when never chosen. The setters also store the choice.
    const std::optional<std::u16string>& selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::optional<std::u16string> index);
    const std::optional<std::u16string>& selectedImageNotDone() const { return selectedImageNotDone_; }
    void setSelectedImageNotDone(std::optional<std::u16string> index);

    // The section's row size; zero without a section.
    platform::Size sizeThatFits(platform::Size size) const override;
    void refreshFromDefaults() override;
    void layoutSubviews() override;
    void draw(platform::Context& context, platform::Rect dirty) override;

    std::string className() const override { return "IPhoneDocumentViewCell"; }

private:
    void drawSelection(platform::Context& context, platform::Rect dirty) const;
    void drawTagColor(platform::Context& context, platform::Rect dirty) const;
    void drawText(platform::Context& context, platform::Rect textRect, const platform::Font& font) const;
    void drawTaskSymbol(platform::Context& context, platform::Rect textRect, const platform::Font& font) const;

    model::SectionPtr section_;
    bool selected_ = false, secondarySelected_ = false, edited_ = false;
    std::optional<std::u16string> selectedImage_, selectedImageNotDone_;
};

}  // namespace outline_view
