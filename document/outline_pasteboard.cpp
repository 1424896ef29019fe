/*
 * Writes outline items to the general pasteboard as plain text and builds items from such text
 * again.
 */
#include "document/outline_pasteboard.hpp"

#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/uti.hpp"

namespace document {

// Pass no item together with its ancestor: its lines would be written twice, once on its own and
// once among the ancestor's descendants.
std::u16string outlineLinesOfSubtrees(const std::vector<model::Section*>& topmost) {
    std::vector<model::Section*> lines;
    for (model::Section* item : topmost)
        for (model::Section* line : item->descendantsWithSelf()) lines.push_back(line);
    return model::Section::sectionsToString(lines, true);
}

void putOutlineLinesOnPasteboard(std::u16string lines) { platform::Pasteboard::general().setString(std::move(lines)); }

bool pasteboardHasOutlineLines() { return platform::Pasteboard::general().containsType(platform::uti::kUtf8PlainText); }

std::optional<std::vector<model::SectionPtr>> outlineItemsOnPasteboard() {
    if (!pasteboardHasOutlineLines()) return std::nullopt;
    std::optional<std::u16string> text = platform::Pasteboard::general().string();
    // The type check alone does not prove that a string can be had, so the result is tested too.
    if (!text) return std::nullopt;
    return model::Section::sectionsFromString(*text);
}

}  // namespace document
