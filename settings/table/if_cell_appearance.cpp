/*
 * Chooses fonts and colours for settings rows from the shared theme. The tint setting is read
 * afresh at every call and nothing is cached, so a change shows only on labels styled after it.
 */
#include "settings/table/if_cell_appearance.hpp"

#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/theme.hpp"

namespace settings {

bool changesTintColor() { return platform::UserDefaults::standard().boolean(shell::ChangeTintColor); }

void styleRowLabel(platform::Label& label) {
    label.setFont(shell::theme().font());
    // With the setting off, the label keeps the text colour it already has.
    if (changesTintColor()) label.setTextColor(shell::theme().inkColor());
}

platform::Color valueTextColor(double inkShade) {
    if (changesTintColor()) return shell::theme().inkColorByPercent(inkShade);
    return platform::Color::rgba(0.2, 0.31, 0.52, 1);
}

std::shared_ptr<platform::Label> makeValueText(std::u16string text, platform::Size size, platform::Font font,
                                               double inkShade) {
    auto label = std::make_shared<platform::Label>(platform::Rect({0, 0}, size));
    // Clear and not opaque, so the row's background, highlighted or not, shows behind the text.
    label->setBackgroundColor(platform::Color::clear());
    label->setOpaque(false);
    label->setHighlightedTextColor(platform::Color::white(1));
    label->setAlignment(platform::Alignment::Right);
    label->setFont(std::move(font));
    label->setTextColor(valueTextColor(inkShade));
    label->setText(std::move(text));
    return label;
}

platform::NavigationController* navigationControllerOf(const platform::TableView& tableView) {
    // Works only where the screen itself is the table's data source; with another source, or none,
    // the cast gives null and so does the function.
    auto* screen = dynamic_cast<platform::UIViewController*>(tableView.dataSource);
    return screen ? screen->navigationController() : nullptr;
}

}  // namespace settings
