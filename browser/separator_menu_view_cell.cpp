#include "browser/separator_menu_view_cell.hpp"

#include "shell/color_helpers.hpp"
#include "shell/theme.hpp"

namespace browser {

SeparatorMenuViewCell::SeparatorMenuViewCell() : TableViewCell(platform::CellStyle::Default, kReuseIdentifier) {
    selectionStyle = platform::SelectionStyle::None;
    setBackgroundColor(platform::Color::clear());
    setOpaque(false);
    setContentMode(platform::ContentMode::Redraw);
}

void SeparatorMenuViewCell::draw(platform::Context& context, platform::Rect) {
    shell::Theme& theme = shell::theme();
    const platform::Rect b = bounds();
    platform::Path line;
    line.moveTo({b.minX() + 1, b.midY()});
    line.lineTo({b.maxX() - 1, b.midY()});
    context.strokePath(
        line, shell::dm_colorWithColorLight(theme.inkColorByPercent(0.3), theme.darkInkColorByPercent(0.3)), 1);
}

}  // namespace browser
