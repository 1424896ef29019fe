/*
 * Tracks the lines changed since a marked state of the text and turns them into edits that lead
 * from the marked text to the current one. Each changed line maps to the number of marked units it
 * stands for, and TextEditsApplied streams the marked text through the resulting edits. Changes
 * and removals must be reported beforehand, while the old lengths can still be read.
 */
#include "model/text_since_mark.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#include "model/line_index.hpp"
#include "model/section.hpp"

namespace model {

void TextSinceMark::mark() {
    changed_.clear();
    tail_ = 0;
    marked_ = true;
}

void TextSinceMark::forget() {
    changed_.clear();
    tail_ = 0;
    marked_ = false;
}

void TextSinceMark::lineWillChange(const Section& line) {
    // Only the first report since the mark counts: try_emplace keeps the earlier length, which is
    // the marked one.
    if (marked_) changed_.try_emplace(&line, line.writtenLength());
}

void TextSinceMark::linesInserted(const std::vector<Section*>& lines) {
    if (!marked_) return;
    // Zero, because the line stands for no marked text.
    for (const Section* line : lines) changed_.try_emplace(line, 0);
}

void TextSinceMark::linesWillBeRemoved(const std::vector<Section*>& lines, const Section* following) {
    if (!marked_) return;
    std::size_t removed = 0;
    for (const Section* line : lines) {
        if (auto found = changed_.find(line); found != changed_.end()) {
            removed += found->second;
            changed_.erase(found);
        } else {
            removed += line->writtenLength();
        }
    }
    if (!following) {
        tail_ += removed;
        return;
    }
    // The removed units pass to the next line: 6 removed before an unchanged line of 8 give it 14
    // marked units, all replaced by its own text.
    changed_.try_emplace(following, following->writtenLength()).first->second += removed;
}

std::vector<TextEdit> TextSinceMark::edits(const LineIndex& lines) const {
    std::vector<std::pair<const Section*, std::size_t>> changed(changed_.begin(), changed_.end());
    std::sort(changed.begin(), changed.end(),
              [&lines](const auto& a, const auto& b) { return lines.positionOf(a.first) < lines.positionOf(b.first); });
    std::vector<TextEdit> edits;
    // The marked text's offset less the current text's, up to the line reached.
    std::ptrdiff_t shift = 0;
    auto add = [&edits](std::size_t from, std::size_t length, const Section* line) {
        // A line next to the last edit's joins it.
        if (edits.empty() || edits.back().from + edits.back().length != from) edits.push_back({from, 0, {}});
        edits.back().length += length;
        if (line) line->writeSelfInUTF8(edits.back().utf8);
    };
    for (const auto& [line, marked] : changed) {
        add(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(lines.offsetOf(line)) + shift), marked, line);
        // A line of 5 marked units that now has 8 lowers shift by 3, so a later line at offset 10
        // lay at 7.
        shift += static_cast<std::ptrdiff_t>(marked) - static_cast<std::ptrdiff_t>(line->writtenLength());
    }
    if (tail_ > 0) add(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(lines.length()) + shift), tail_, nullptr);
    return edits;
}

std::size_t TextEditsApplied::nextBoundary() const {
    if (replacing_) return edits_[next_].from + edits_[next_].length;
    return next_ < edits_.size() ? edits_[next_].from : std::numeric_limits<std::size_t>::max();
}

void TextEditsApplied::reachBoundary() {
    if (replacing_) {
        replacing_ = false;
        ++next_;
    }
    for (; next_ < edits_.size() && edits_[next_].from == units_; ++next_) {
        text_ += edits_[next_].utf8;
        if (edits_[next_].length > 0) {
            replacing_ = true;
            return;
        }
    }
}

void TextEditsApplied::add(std::string_view marked) {
    std::size_t at = 0;
    while (at < marked.size()) {
        // Up to the boundary: a lead byte is one UTF-16 unit, or two from four bytes on.
        const std::size_t boundary = nextBoundary();
        std::size_t end = at;
        for (; end < marked.size(); ++end) {
            const auto byte = static_cast<unsigned char>(marked[end]);
            // Continuation bytes are passed over, so a cut falls only at the start of a character,
            // even when a chunk ends inside one.
            if ((byte & 0xC0) == 0x80) continue;
            if (units_ == boundary) break;
            units_ += byte >= 0xF0 ? 2 : 1;
        }
        if (!replacing_) text_.append(marked.substr(at, end - at));
        at = end;
        if (at < marked.size()) reachBoundary();
    }
}

std::optional<std::string> TextEditsApplied::finish() {
    // An edit at the very end has no following byte to trigger it in add().
    if (units_ == nextBoundary()) reachBoundary();
    // Edits are left over when the marked text was too short or a boundary fell inside a surrogate
    // pair: a four-byte character at 4 moves the count to 6, past a boundary at 5.
    if (replacing_ || next_ < edits_.size()) return std::nullopt;
    return std::move(text_);
}

}  // namespace model
