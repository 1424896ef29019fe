#include "document/title_menu.hpp"

#include <string>

#include "browser/menu_view.hpp"
#include "document/task_view_controller.hpp"
#include "platform/foundation/localized.hpp"

namespace document {

namespace {

void addItem(browser::MenuView& menu, std::u16string_view text, std::string_view keyword) {
    menu.addItem(browser::MenuViewItem::menuViewItem(platform::localized(text), 1, true, false, std::string(keyword)));
}

}  // namespace

void fillTitleMenu(browser::MenuView& menu, bool localDocWindow) {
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

void runMenuKeyword(TaskViewController& controller, std::string_view keyword) {
    if (keyword == menu_keyword::Rename) controller.rename();
    else if (keyword == menu_keyword::Export) controller.export_(nullptr);
    else if (keyword == menu_keyword::OpenIn) controller.openIn(nullptr);
    else if (keyword == menu_keyword::WordCount) controller.showWordCount();
    else if (keyword == menu_keyword::Sync) controller.sync();
    else if (keyword == menu_keyword::Share) controller.share(nullptr);
    else if (keyword == menu_keyword::Email) controller.email(nullptr);
    else if (keyword == menu_keyword::ExportAsPDF) controller.exportAsPDF();
}

}  // namespace document
