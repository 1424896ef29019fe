/*
 * Draws the bar behind a selected row in two steps: a faint ink band inside the padding, then a
 * fade over each end in the table's background colour. Colours and padding are looked up at each
 * drawing, so a refresh only has to ask for a new one.
 */
#include "browser/folder_view_cell_selected_background.hpp"

#include "platform/graphics/context.hpp"
#include "platform/ui/table_view.hpp"
#include "shell/color_helpers.hpp"
#include "shell/draw_fade_function.hpp"
#include "shell/theme.hpp"
#include "shell/view_helpers.hpp"

namespace browser {
namespace {

// Slightly less than π: the fade of the right end, as it has always been drawn.
constexpr double kMirroredFadeAngle = 3.141;

// The nearest table above the view decides the colour; with no table, or a table without a
// background, the fade colour is clear.
platform::Color tableBackground(const platform::View& view) {
    for (const platform::View* up = view.superview(); up; up = up->superview())
        if (dynamic_cast<const platform::TableView*>(up)) return up->backgroundColor().value_or(platform::Color::clear());
    return platform::Color::clear();
}

}  // namespace

FolderViewCellSelectedBackground::FolderViewCellSelectedBackground() {
    setBackgroundColor(platform::Color::clear());
    setOpaque(false);
    // Its band spans its width, which follows the row's.
    setContentMode(platform::ContentMode::Redraw);
}

void FolderViewCellSelectedBackground::refreshFromDefaults() {
    setNeedsDisplay();
    setNeedsLayout();
}

void FolderViewCellSelectedBackground::draw(platform::Context& context, platform::Rect) {
    shell::Theme& theme = shell::theme();
    const platform::EdgeInsets p = shell::ancestorPadding(*this);
    const platform::Rect b = bounds();
    // In a row of 400 by 43 with 16 points of padding on each side, the band starts at 16, 1 and
    // measures 368 by 40. It ends at 41, one point above the rule at 42.
    const platform::Rect band(b.minX() + p.left, b.minY() + 1, b.width() - p.left - p.right, b.height() - 3);
    context.fillRect(band, shell::dm_colorWithColorLight(theme.inkColorByPercent(0.1), theme.darkInkColorByPercent(0.1)));
    const platform::Color fade = tableBackground(*this);
    const double slice = theme.leading();
    // The fades must come after the band, since they paint over its ends. Each is one line height
    // wide.
    shell::DrawFadeFunction(context, fade, band.minX(), band.minY(), slice, band.height(), 0);
    shell::DrawFadeFunction(context, fade, band.maxX() - slice, band.minY(), slice, band.height(), kMirroredFadeAngle);
}

}  // namespace browser
