#pragma once
// Items on the general pasteboard as outline lines: each item's written line
// (level tabs, type marker, content with its tags) under
// "public.utf8-plain-text", read back as top-level items with their subtrees
// at the levels the tabs give.

#include <optional>
#include <string>
#include <vector>

#include "model/section.hpp"

namespace document {

// The items and all their descendants in document order, whether or not a filter shows them.
std::u16string outlineLinesOfSubtrees(const std::vector<model::Section*>& topmost);
void putOutlineLinesOnPasteboard(std::u16string lines);
bool pasteboardHasOutlineLines();
// None when the pasteboard holds no text; an empty text gives one empty item.
std::optional<std::vector<model::SectionPtr>> outlineItemsOnPasteboard();

}  // namespace document
