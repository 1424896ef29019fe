/*
 * Builds the title menu and carries out the item picked from it. The two halves share only the
 * keyword: filling stores it in each item beside the visible title, and running compares it with
 * the same constants to choose the document's operation.
 */
#include "document/title_menu.hpp"

#include <string>

#include "browser/menu_view.hpp"
#include "document/open_document.hpp"
#include "platform/foundation/localized.hpp"

namespace document {

namespace {

// Only the title is localized; the keyword stays as it is, so matching works in every language.
void addItem(browser::MenuView& menu, std::u16string_view text, std::string_view keyword) {
    menu.addItem(browser::MenuViewItem::menuViewItem(platform::localized(text), 1, true, false, std::string(keyword)));
}

}  // namespace

void fillTitleMenu(browser::MenuView& menu, bool localDocWindow) {
    // Clearing first lets a menu be filled again without doubling its items.
    menu.removeAllItems();
    if (localDocWindow) addItem(menu, u"Rename", menu_keyword::Rename);
    addItem(menu, u"Export To Cloud Storage", menu_keyword::Export);
    addItem(menu, u"Open In...", menu_keyword::OpenIn);
    addItem(menu, u"Statistics", menu_keyword::WordCount);
    if (localDocWindow) {
        menu.addItem(browser::MenuViewItem::separatorItem());
        addItem(menu, u"Sync All Now", menu_keyword::Sync);
    }
}

// Keywords match by exact content, case included. Share, Email and ExportAsPDF are handled here
// although fillTitleMenu adds no items for them.
void runMenuKeyword(OpenDocument& document, std::string_view keyword) {
    if (keyword == menu_keyword::Rename) document.rename();
    else if (keyword == menu_keyword::Export) document.export_(nullptr);
    else if (keyword == menu_keyword::OpenIn) document.openIn(nullptr);
    else if (keyword == menu_keyword::WordCount) document.showWordCount();
    else if (keyword == menu_keyword::Sync) document.sync();
    else if (keyword == menu_keyword::Share) document.share(nullptr);
    else if (keyword == menu_keyword::Email) document.email(nullptr);
    else if (keyword == menu_keyword::ExportAsPDF) document.exportAsPDF();
}

}  // namespace document
