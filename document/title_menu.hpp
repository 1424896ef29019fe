#pragma once
// The document's title menu (opened from the title field, and from the
// search bar's menu) and the keywords of its items, which the share menu of
// the actions menu uses too; running a keyword runs its operation on the
// open document.

#include <string_view>

namespace browser {
class MenuView;
}

namespace document {

class OpenDocument;

namespace menu_keyword {
inline constexpr std::string_view Rename = "rename";
inline constexpr std::string_view Export = "export";
inline constexpr std::string_view OpenIn = "openIn";
inline constexpr std::string_view WordCount = "wordCount";
inline constexpr std::string_view Sync = "sync";
inline constexpr std::string_view Share = "share";
inline constexpr std::string_view Email = "email";
inline constexpr std::string_view ExportAsPDF = "exportAsPDF";
}  // namespace menu_keyword

// Empties the menu and adds the title menu's items: Rename (a "LOCALDOC"
// window only), Export To Cloud Storage, Open In..., Statistics and, in a
// "LOCALDOC" window, a separator and Sync All Now.
void fillTitleMenu(browser::MenuView& menu, bool localDocWindow);

// Runs the keyword's operation; any other keyword runs nothing.
void runMenuKeyword(OpenDocument& document, std::string_view keyword);

}  // namespace document
