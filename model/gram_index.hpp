#pragma once
// Which blocks of lines may hold a short text: for every block, the set of
// the one- to four- and eight-character runs that start in it (or shortly
// after it, so that a text starting near its end is covered), as a column
// of bits over hashed runs. A text can start in a block only if all its runs
// are in the block's column; the candidates of 64 blocks come from one word
// per run, so that a question costs a few dozen words whatever the size of
// the document. Edits only add runs (a removed run merely costs a needless
// look later); a column that has gathered many is built again.
//
// A long document is indexed whole with its parse, which runs away from the
// main thread when the file is long, so that its first end of editing finds
// every block in the index. Blocks made later (and a short document's) come
// into it a few at a time, with each question, and a block not yet in it is
// searched directly.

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
    // How many characters of blocks each question brings into the index.
    static constexpr std::size_t kIndexedPerQuestion = std::size_t{1} << 16;

    // A text at least this long is indexed whole when parsed for editing. A shorter
    // one's first question indexes a quarter of it and searches the rest
    // directly, which costs little more than the question's commit.
    static constexpr std::size_t kIndexedWithTheParse = 4 * kIndexedPerQuestion;

    explicit GramIndex(const LineIndex& lines) : lines_(lines) {}

    // Whether the text occurs in the document starting at an offset in
    // [first, last].
    bool occursStartingIn(std::u16string_view pattern, std::size_t first, std::size_t last);

    // Whether some blocks are in the index, which then follows the text.
    bool active() const { return indexedBlocks_ != 0; }
    // Whether every block is.
    bool complete() const { return indexedBlocks_ == lines_.blocks().size(); }
    // Forgets every column.
    void reset();
    // Brings every block into the index.
    void indexEveryBlock();
    // Into an index without columns: those of `from`, whose blocks have gone
    // to this index's lines (LineIndex::takeLines).
    void takeColumns(GramIndex& from);

    // From the line index. A new block comes into the index later.
    void blockRemoved(LineIndexBlock& block);
    void blocksMerged(LineIndexBlock& into, LineIndexBlock& from);
    // The text at [offset, offset + length) is new, and so are the runs that
    // cross its ends.
    void textChanged(std::size_t offset, std::size_t length);

private:
    // A block's short runs fill a tenth to a quarter of the 2^13 rows kept
    // for them, so that runs it lacks seldom share a row with runs it has; its
    // runs of eight, nearly all different, have rows of their own, fewer, as a
    // text of eight or more is looked up by many of them at once. Twice the
    // rows cost a long document's index its size again and made no end of
    // editing faster; half of them made those of numbered, alike lines
    // hundreds of times slower.
    static constexpr unsigned kShortRowBits = 13, kLongRowBits = 12;
    static constexpr std::size_t kShortRows = std::size_t{1} << kShortRowBits;
    static constexpr std::size_t kRows = kShortRows + (std::size_t{1} << kLongRowBits);
    // Text searched directly at a time: it stays in the processor's cache.
    static constexpr std::size_t kSearchPiece = std::size_t{1} << 15;

    static std::uint32_t row(const char16_t* gram, std::size_t length);
    static std::uint32_t rowOfKey(std::uint64_t key, bool longRun);
    // The rows of the runs of every length that start at `text`, which holds
    // at least eight units: what row gives, from two loads.
    static void rowsAt(const char16_t* text, std::uint32_t* rows);
    // The columns are stored in tiles of 64, a tile holding one word per row:
    // a column is built within one tile, which the cache holds.
    std::uint64_t& word(std::uint32_t row, std::size_t tile) { return rows_[tile * kRows + row]; }
    std::int32_t newColumn();
    void clearColumn(std::int32_t column);
    void freeColumn(LineIndexBlock& block);
    // Adds the runs that start in [from, to) to the columns of the blocks
    // they belong to (or only to `only`'s column).
    void addRuns(std::size_t from, std::size_t to, LineIndexBlock* only);
    void buildColumn(LineIndexBlock& block);
    // Brings blocks into the index, about `characters` of their text.
    void indexSome(std::size_t characters);
    bool occursInIndexedBlocks(std::u16string_view pattern, std::size_t first, std::size_t last);
    bool occursInOtherBlocks(std::u16string_view pattern, std::size_t first, std::size_t last);
    // Whether the text starts in [first, last], read from the lines.
    bool occursInText(std::u16string_view pattern, std::size_t first, std::size_t last);

    const LineIndex& lines_;
    std::vector<std::uint64_t> rows_;   // the tiles, kRows words each
    std::size_t tiles_ = 0;
    std::vector<LineIndexBlock*> blockOfColumn_;
    std::vector<std::int32_t> freeColumns_;
    // Per column: the runs it was built from and those added since.
    std::vector<std::size_t> builtRuns_, addedRuns_;
    std::size_t indexedBlocks_ = 0;
    std::size_t nextToIndex_ = 0;   // the ordinal where indexing goes on
    std::u16string scratch_;
};

}  // namespace model
