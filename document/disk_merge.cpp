#include "document/disk_merge.hpp"

#include <optional>

#include "lib/textdiff/three_way_merge.hpp"

namespace document {
namespace {

// A file's text, with `ending` as the outline writes it: every line, the last
// one too, ends in a line feed. Copied only where the last line lacks one.
class EndedLines {
public:
    EndedLines(std::u16string_view text, bool ending) : text_(text) {
        if (ending && !text.empty() && text.back() != u'\n') ended_ = std::u16string(text) + u'\n';
    }
    std::u16string_view view() const { return ended_ ? std::u16string_view(*ended_) : text_; }

private:
    std::u16string_view text_;
    std::optional<std::u16string> ended_;
};

}  // namespace

DiskMerge mergeDiskChanges(std::u16string_view base, std::u16string_view disk, std::u16string_view outline) {
    if (disk == base) return {std::u16string(outline), false, false};
    // The outline ends its last line where the file may not have: compared so, a line the
    // file added after its last line is a line added, not an edit of the line before it.
    const bool outlineEndsLines = !outline.empty() && outline.back() == u'\n';
    const EndedLines endedBase(base, outlineEndsLines), endedDisk(disk, outlineEndsLines);
    const std::u16string_view from = endedBase.view(), to = endedDisk.view();
    // Nothing local to keep: the patches would only rebuild the file's text.
    if (outline == from) return {std::u16string(disk), true, false};
    // The file's text differs from the base only by the last line's line feed.
    if (from == to) return {std::u16string(outline), false, false};
    // A conflict keeps the outline's text whole: what the user typed is never merged away.
    textdiff::ThreeWayMerge merged = textdiff::threeWayMerge(from, to, outline);
    return {std::move(merged.text), true, !merged.clean()};
}

}  // namespace document
