#pragma once
// The lines of a tree in document order, in blocks of a few dozen, each line
// with its written length: where a line starts in the document text, and
// which line holds an offset, cost a walk over the blocks and one block, not
// over every line. The root keeps it in step with every insertion and
// removal, the tree with every line whose text changes in place.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/section.hpp"

namespace model {

class GramIndex;
class Tree;

struct LineIndexBlock {
    // Twelve bytes, aligned to four: an index holds one for every line.
    struct __attribute__((packed, aligned(4))) Entry {
        Section* line;
        std::uint32_t length;   // of the written line, its line feed included
    };
    std::vector<Entry> entries;
    // The tree the lines are in: a line's tree is its block's.
    Tree* tree = nullptr;
    std::size_t length = 0;     // the sum of the entries' lengths
    std::size_t ordinal = 0;    // the block's place in the index
    std::int32_t column = -1;   // its column in the gram index; -1 for none
};

class LineIndex {
public:
    using Block = LineIndexBlock;

    // The index of the tree's lines; of lines not yet in a tree for nullptr.
    explicit LineIndex(Tree* tree);
    ~LineIndex();
    LineIndex(const LineIndex&) = delete;
    LineIndex& operator=(const LineIndex&) = delete;

    std::size_t lineCount() const { return lineCount_; }
    // The length of the document text.
    std::size_t length() const { return length_; }
    bool contains(const Section* line) const;

    // The lines, in document order, directly after `previous` (first when
    // previous is nullptr).
    void insertAfter(Section* previous, const std::vector<Section*>& lines);
    // Into an empty index: the `count` lines of the walk, in document order.
    void insertAll(SectionEnumerator lines, std::size_t count);
    // `count` consecutive lines from `first` on.
    void remove(Section* first, std::size_t count);
    // The line's written length may have changed.
    void lineChanged(Section* line);
    void clear();
    // Into an empty index: every line of `from`, which is left empty; its
    // blocks become the tree's.
    void takeLines(LineIndex& from);

    std::size_t offsetOf(const Section* line) const;
    // The line's place in document order, counted from 0.
    std::size_t numberOf(const Section* line) const;
    // The line's place in document order, as its block and its index there;
    // orders lines without offsets.
    std::pair<std::size_t, std::size_t> positionOf(const Section* line) const {
        return {line->lineBlock_->ordinal, indexInBlock(line)};
    }
    // Appends the document text from `from` up to `to` (or its end).
    void appendText(std::size_t from, std::size_t to, std::u16string& text) const;
    // The line holding the offset, and where it starts; nullptr at or past
    // the end of the text.
    Section* lineAt(std::size_t offset, std::size_t* lineStart) const;
    // The first and the last line; nullptr when there are none.
    Section* firstLine() const;
    Section* lastLine() const;

    const std::vector<std::unique_ptr<Block>>& blocks() const { return blocks_; }
    // Where the block starts in the document text.
    std::size_t blockOffset(const Block& block) const;
    // The gram index that follows the blocks' texts, or nullptr.
    void setGramIndex(GramIndex* grams) { grams_ = grams; }

private:
    static constexpr std::size_t kMaxEntries = 128;
    static constexpr std::size_t kMinEntries = 32;
    // Blocks of long lines split sooner, so that each block's grams stay few.
    static constexpr std::size_t kMaxLength = 8192;

    // Where place puts entries: the block being filled, after those made so far.
    struct Pieces {
        explicit Pieces(Block* first) : last(first) {}
        Block* last;
        std::vector<std::unique_ptr<Block>> added;
    };

    std::size_t indexInBlock(const Section* line) const;
    // `count` lines from a range, in document order, after `previous`.
    template <typename Lines>
    void insertLines(Section* previous, Lines&& lines, std::size_t count);
    // Appends the entry to the last piece, or to a new one when that is at
    // half the largest size.
    void place(const Block::Entry& entry, Pieces& pieces);
    // Puts the new pieces after the block they were cut from.
    void insertPieces(Block& block, std::vector<std::unique_ptr<Block>> pieces);
    static std::size_t lengthBefore(const Block& block, std::size_t index);
    void renumberFrom(std::size_t ordinal);
    void ensureSums() const;
    // Blocks were added, removed or given more or fewer lines.
    void countsChanged() { lineStartsValid_ = false; }
    void lengthChanged(const Block& block, std::ptrdiff_t delta);
    void splitIfLarge(Block& block);
    void mergeIfSmall(Block& block);

    // A new block of the tree's.
    std::unique_ptr<Block> newBlock() const;

    Tree* tree_;
    std::vector<std::unique_ptr<Block>> blocks_;
    mutable std::vector<std::size_t> sums_;
    mutable bool sumsValid_ = false;
    // The number of the first line of each block, counted when asked for
    // after a change of the blocks' line counts: a walk over the blocks.
    mutable std::vector<std::size_t> lineStarts_;
    mutable bool lineStartsValid_ = false;
    std::size_t lineCount_ = 0;
    std::size_t length_ = 0;
    GramIndex* grams_ = nullptr;
};

}  // namespace model
