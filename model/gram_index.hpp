#pragma once
// Which blocks of lines may hold a short text: for every block, the set of
// the one- to four- and eight-character runs that start in it (or shortly
// after it, so that a text starting near its end is covered), as a column
// of bits over hashed runs. A text can start in a block only if all its runs
// are in the block's column; the columns are stored row by row, so that the
// candidates of all blocks come from a few dozen words whatever the size of
// the document. Edits only add runs (a removed run merely costs a needless
// look later); a column that has gathered many is built again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/line_index.hpp"

namespace model {

class GramIndex {
public:
    // The longest text asked for, in code units.
    static constexpr std::size_t kLongestPattern = 32;

    explicit GramIndex(const LineIndex& lines) : lines_(lines) {}

    // Whether the text occurs in the document starting at an offset in
    // [first, last]. Builds the columns on first use.
    bool occursStartingIn(std::u16string_view pattern, std::size_t first, std::size_t last);

    // Whether the columns are built (and so follow the text).
    bool active() const { return built_; }
    // Forgets the columns; the next question builds them again.
    void reset();

    // From the line index.
    void blockCreated(LineIndexBlock& block);
    void blockRemoved(LineIndexBlock& block);
    void blocksMerged(LineIndexBlock& into, LineIndexBlock& from);
    // The text at [offset, offset + length) is new, and so are the runs that
    // cross its ends.
    void textChanged(std::size_t offset, std::size_t length);

private:
    // A block's short runs fill about a tenth of the 2^14 rows kept for them,
    // so that runs it lacks seldom share a row with runs it has; its runs of
    // eight, nearly all different, have rows of their own, fewer, as a text
    // of eight or more is looked up by many of them at once.
    static constexpr unsigned kShortRowBits = 14, kLongRowBits = 13;
    static constexpr std::size_t kShortRows = std::size_t{1} << kShortRowBits;
    static constexpr std::size_t kRows = kShortRows + (std::size_t{1} << kLongRowBits);

    static std::uint32_t row(const char16_t* gram, std::size_t length);
    void build();
    std::int32_t newColumn();
    void clearColumn(std::int32_t column);
    void setBit(std::uint32_t row, std::int32_t column) {
        rows_[row * words_ + static_cast<std::size_t>(column) / 64] |= std::uint64_t{1} << (column % 64);
    }
    // Adds the runs that start in [from, to) to the columns of the blocks
    // they belong to (or only to `only`'s column).
    void addRuns(std::size_t from, std::size_t to, const LineIndexBlock* only);
    void buildColumn(LineIndexBlock& block);

    const LineIndex& lines_;
    bool built_ = false;
    std::vector<std::uint64_t> rows_;   // kRows rows of words_ words
    std::size_t words_ = 0;
    std::vector<LineIndexBlock*> blockOfColumn_;
    std::vector<std::int32_t> freeColumns_;
    // Per column: the runs it was built from and those added since.
    std::vector<std::size_t> builtRuns_, addedRuns_;
    std::u16string scratch_;
};

}  // namespace model
