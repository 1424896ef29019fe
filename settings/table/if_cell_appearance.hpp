#pragma once
// The look every settings row shares: the app font for labels, and the ink
// colour for texts and controls while "ChangeTintColor" is on.

#include <memory>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/label.hpp"

namespace platform {
class NavigationController;
class TableView;
}  // namespace platform

namespace settings {

bool changesTintColor();
// The app font; the ink colour with "ChangeTintColor".
void styleRowLabel(platform::Label& label);
// The ink shade with "ChangeTintColor", else a fixed blue.
platform::Color valueTextColor(double inkShade);
// The right-hand text of a choice or link row.
std::shared_ptr<platform::Label> makeValueText(std::u16string text, platform::Size size, platform::Font font,
                                               double inkShade);
// The navigation controller of the screen that shows the table.
platform::NavigationController* navigationControllerOf(const platform::TableView& tableView);

}  // namespace settings
