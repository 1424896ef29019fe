#pragma once
// The links menu: the web links, e-mail addresses ("mailto:") and phone
// numbers ("tel:") found in the items not tagged done, whatever the filter;
// every link of every item first, then every number, duplicates kept.

#include <string>
#include <vector>

#include "browser/menu_view.hpp"
#include "model/tree.hpp"

namespace document {

// A number written with blanks, or one that reads as a date, is not listed.
std::vector<std::u16string> linksInTree(const model::Tree& tree);

// Adds the rows to the menu under "Link..." (or "No Links"); no tree counts as no links.
void fillLinksMenu(browser::MenuView& menu, const model::Tree* tree);

}  // namespace document
