#pragma once
// The text patch_apply edits: the text it was given, with the padding at
// both ends and the edits made so far, kept as pieces of the given text and
// of the inserted texts rather than as one string. An edit costs what it
// changes, not a move of the rest of the text, and the patched text is
// written out once, at the end. Positions count UTF-16 code units of the
// text as edited so far.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace textdiff {

class PatchedText {
public:
    // The text is not copied: it must outlive this.
    PatchedText(std::u16string_view padding, std::u16string_view text);

    std::size_t size() const { return size_; }

    // The characters in [from, to): a view of one piece when they lie in
    // one, else copied into `buffer`. Valid until the next edit.
    std::u16string_view slice(std::size_t from, std::size_t to, std::u16string& buffer) const;
    // The characters in [from, to), written out.
    std::u16string text(std::size_t from, std::size_t to) const;

    void replace(std::size_t from, std::size_t length, std::u16string_view replacement);

private:
    struct Piece {
        const char16_t* data;
        std::size_t length;
    };

    // The piece holding the position and where it starts; at the end of the
    // text, the number of pieces and the text's size.
    std::pair<std::size_t, std::size_t> locate(std::size_t position) const;
    // Cuts the piece that holds the position there; the index of the piece
    // that starts at it.
    std::size_t cutAt(std::size_t position);
    void append(std::size_t from, std::size_t to, std::u16string& out) const;

    std::vector<Piece> pieces_;
    std::deque<std::u16string> inserted_;   // a deque keeps its strings where they are
    std::size_t size_ = 0;
    // Where the last look ended: edits go through the text mostly in order.
    mutable std::size_t cursor_ = 0, cursorStart_ = 0;
};

}  // namespace textdiff
