/*
 * Keeps an edited text as a list of pieces that point into the caller's text and into the strings
 * of inserted_. Reads and edits find their piece through locate, which walks from where the last
 * look ended. An edit cuts the pieces at both ends of its range, swaps those between for one new
 * piece, then brings size_ and the cursor back in line with pieces_.
 */
#include "lib/textdiff/patched_text.hpp"

#include <algorithm>
#include <cassert>

namespace textdiff {

PatchedText::PatchedText(std::u16string_view padding, std::u16string_view text) {
    if (!padding.empty()) {
        const std::u16string& stored = inserted_.emplace_back(padding);
        pieces_.push_back({stored.data(), stored.size()});
    }
    if (!text.empty()) pieces_.push_back({text.data(), text.size()});
    // Both ends share one stored string: edits change pieces, not the characters behind them.
    if (!padding.empty()) pieces_.push_back({inserted_.back().data(), inserted_.back().size()});
    size_ = 2 * padding.size() + text.size();
}

std::pair<std::size_t, std::size_t> PatchedText::locate(std::size_t position) const {
    assert(position <= size_);
    // Answered first because no piece holds the end; with no pieces at all, the size() - 1 below
    // would wrap around.
    if (position == size_) return {pieces_.size(), size_};
    std::size_t index = std::min(cursor_, pieces_.size() - 1);
    // After an edit at the end the cursor can lie past the last piece, so the walk starts from
    // that piece instead.
    std::size_t start = index == cursor_ ? cursorStart_ : size_ - pieces_.back().length;
    while (position < start) start -= pieces_[--index].length;
    while (position >= start + pieces_[index].length) start += pieces_[index++].length;
    cursor_ = index;
    cursorStart_ = start;
    return {index, start};
}

std::size_t PatchedText::cutAt(std::size_t position) {
    const auto [index, start] = locate(position);
    if (position == start) return index;
    // A copy, since the length is overwritten next and the insertion may move the pieces. Cutting
    // "abcd" at 2 leaves "ab" and "cd".
    const Piece piece = pieces_[index];
    const std::size_t head = position - start;
    pieces_[index].length = head;
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(index) + 1, Piece{piece.data + head, piece.length - head});
    cursor_ = index + 1;
    cursorStart_ = position;
    return index + 1;
}

void PatchedText::replace(std::size_t from, std::size_t length, std::u16string_view replacement) {
    assert(from + length <= size_);
    const std::size_t first = cutAt(from);
    // This cut lies at or after the first, so `first` stays valid; with length 0 both are equal
    // and nothing is erased.
    const std::size_t last = cutAt(from + length);
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first), pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    if (!replacement.empty()) {
        const std::u16string& stored = inserted_.emplace_back(replacement);
        pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(first), Piece{stored.data(), stored.size()});
    }
    size_ = size_ - length + replacement.size();
    cursor_ = first;
    cursorStart_ = from;
}

void PatchedText::append(std::size_t from, std::size_t to, std::u16string& out) const {
    if (from >= to) return;
    auto [index, start] = locate(from);
    // Only the first piece can be entered midway; later ones start at `at`.
    for (std::size_t at = from; at < to; start += pieces_[index++].length) {
        const Piece& piece = pieces_[index];
        const std::size_t end = std::min(to, start + piece.length);
        out.append(piece.data + (at - start), end - at);
        at = end;
    }
}

std::u16string_view PatchedText::slice(std::size_t from, std::size_t to, std::u16string& buffer) const {
    to = std::min(to, size_);
    if (from >= to) return {};
    const auto [index, start] = locate(from);
    const Piece& piece = pieces_[index];
    if (to <= start + piece.length) return std::u16string_view(piece.data + (from - start), to - from);
    buffer.clear();
    append(from, to, buffer);
    return buffer;
}

std::u16string PatchedText::text(std::size_t from, std::size_t to) const {
    std::u16string out;
    to = std::min(to, size_);
    if (from >= to) return out;
    out.reserve(to - from);
    append(from, to, out);
    return out;
}

}  // namespace textdiff
