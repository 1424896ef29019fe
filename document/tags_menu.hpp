#pragma once
// The tag menus: every tag name of the document and the default tags, then
// the tag values. The tags menu lists each comma-separated piece of a value
// ("Go to Values..."), the tags-and-values menu of "Tag with..." each whole
// value ("Tag with Values...").

#include <string>
#include <vector>

#include "browser/menu_view.hpp"
#include "model/tree.hpp"

namespace document {

enum class TagsMenuKind { Tags, TagsAndValues };

// The document's tag names followed by the default tags it lacks, sorted
// case-insensitively; empty and repeated defaults are skipped.
std::vector<std::u16string> tagMenuNames(const model::Tree* tree);

// Adds the rows to the menu; no tree counts as no tags.
void fillTagsMenu(browser::MenuView& menu, const model::Tree* tree, TagsMenuKind kind);

}  // namespace document
