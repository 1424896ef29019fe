/*
 * Draws one line of text for a folder row from a stored name and optional colour. The setters only
 * store and request a redraw; font and default colours are read from the theme at each draw, so a
 * theme change needs just another redraw.
 */
#include "browser/folder_cell_view_content.hpp"

#include <cmath>

#include "platform/graphics/context.hpp"
#include "platform/graphics/text_layout.hpp"
#include "shell/color_helpers.hpp"
#include "shell/theme.hpp"

namespace browser {

FolderCellViewContent::FolderCellViewContent(platform::Rect frame) : View(frame) {
    // Redrawn at its new size, never stretched.
    setContentMode(platform::ContentMode::Redraw);
}

void FolderCellViewContent::setName(std::u16string name) {
    name_ = std::move(name);
    setNeedsDisplay();
}

void FolderCellViewContent::setColor(std::optional<platform::Color> color) {
    color_ = std::move(color);
    setNeedsDisplay();
}

void FolderCellViewContent::draw(platform::Context& context, platform::Rect) {
    shell::Theme& theme = shell::theme();
    platform::TextStyle style;
    style.font = theme.font();
    style.color = color_ ? *color_ : shell::dm_colorWithColorLight(theme.inkColor(), theme.darkInkColor());
    style.alignment = platform::Alignment::Left;
    style.lineBreak = platform::LineBreak::TruncateTail;
    style.maxLines = 1;
    const platform::Rect box = bounds();
    platform::TextLayout layout(name_, style, box.width());
    // Rounded down to a whole offset: a 17-high line in a 44-high box starts at 13, not 13.5.
    const double top = std::floor((box.height() - layout.size().height) / 2);
    context.drawText(layout, {box.minX(), box.minY() + top});
}

}  // namespace browser
