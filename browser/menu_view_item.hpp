#pragma once
// One row of the shared popup menu: its text, indentation, whether it can
// be chosen, whether it is drawn as a separator line, and the data the
// menu's action reads from the chosen item (a keyword, a section, a URL...).

#include <any>
#include <cstdint>
#include <memory>
#include <string>

namespace browser {

class MenuViewItem {
public:
    MenuViewItem(std::u16string text, std::int64_t indentationLevel, bool enabled, bool checked, std::any userData);

    static std::shared_ptr<MenuViewItem> menuViewItem(std::u16string text, std::int64_t indentationLevel, bool enabled);
    static std::shared_ptr<MenuViewItem> menuViewItem(std::u16string text, std::int64_t indentationLevel, bool enabled,
                                                      bool checked, std::any userData);
    // An empty, disabled row drawn as a line between sections.
    static std::shared_ptr<MenuViewItem> separatorItem();

    std::u16string text;
    std::int64_t indentationLevel = 0;
    bool enabled = true;
    // Widens the menu for a check mark.
    bool checked = false;
    bool separator = false;
    std::any userData;
};

}  // namespace browser
