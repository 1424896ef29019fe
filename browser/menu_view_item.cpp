/*
 * Builds popup menu rows through two factories, the shorter of which calls the longer with no
 * check mark and no user data.
 */
#include "browser/menu_view_item.hpp"

namespace browser {

MenuViewItem::MenuViewItem(std::u16string text, std::int64_t indentationLevel, bool enabled, bool checked,
                           std::any userData)
    : text(std::move(text)),
      indentationLevel(indentationLevel),
      enabled(enabled),
      checked(checked),
      userData(std::move(userData)) {}

std::shared_ptr<MenuViewItem> MenuViewItem::menuViewItem(std::u16string text, std::int64_t indentationLevel,
                                                         bool enabled) {
    return menuViewItem(std::move(text), indentationLevel, enabled, false, {});
}

std::shared_ptr<MenuViewItem> MenuViewItem::menuViewItem(std::u16string text, std::int64_t indentationLevel,
                                                         bool enabled, bool checked, std::any userData) {
    return std::make_shared<MenuViewItem>(std::move(text), indentationLevel, enabled, checked, std::move(userData));
}

std::shared_ptr<MenuViewItem> MenuViewItem::separatorItem() {
    // The constructor takes no separator flag, so it is set afterwards. The item is disabled so
    // that the menu neither chooses it nor sends a long press for it.
    auto item = menuViewItem(u"", 0, false);
    item->separator = true;
    return item;
}

}  // namespace browser
