#pragma once
// The projects menu: every project of the document, whatever the filter,
// indented by its level, under the header "Go to Project..." (or "No
// Projects"). A row carries the project's query, or the project itself for
// commands that act on it.

#include <memory>

#include "browser/menu_view.hpp"
#include "model/tree.hpp"

namespace document {

// The user data of a project row without a query.
using ProjectRowData = model::WeakSectionPtr;

// Adds the rows to the menu; no tree counts as no projects.
void fillProjectsMenu(browser::MenuView& menu, const model::Tree* tree, bool queryRows);

}  // namespace document
