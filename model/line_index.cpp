/*
 * Keeps a document's lines in ordered blocks, so that an offset leads to a line, and a line to its
 * offset or number, by way of the blocks and then a walk through one block. Each indexed line
 * points back to its block and each block knows its ordinal; edits must keep both true. After an
 * edit, large blocks are cut and small ones may join the block before. Sums of lengths and line
 * starts are caches, rebuilt when a question needs them. The gram index, if there is one, hears of
 * changed text only once the lengths are up to date, since it is told in document offsets.
 */
#include "model/line_index.hpp"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

#include "model/gram_index.hpp"
#include "model/section.hpp"

namespace model {

LineIndex::LineIndex(Tree* tree) : tree_(tree) {}

std::unique_ptr<LineIndexBlock> LineIndex::newBlock() const {
    auto block = std::make_unique<Block>();
    block->tree = tree_;
    return block;
}

// Lines may outlive the index, and contains() reads through their block pointer, so none may be
// left pointing at a freed block.
LineIndex::~LineIndex() {
    for (const auto& block : blocks_)
        for (Block::Entry& entry : block->entries) entry.line->lineBlock_ = nullptr;
}

// The block must be the very one at its ordinal here, so a line that belongs to another index
// gives false.
bool LineIndex::contains(const Section* line) const {
    const Block* block = line->lineBlock_;
    return block && block->ordinal < blocks_.size() && blocks_[block->ordinal].get() == block;
}

std::size_t LineIndex::indexInBlock(const Section* line) const {
    const auto& entries = line->lineBlock_->entries;
    const auto found = std::find_if(entries.begin(), entries.end(), [line](const Block::Entry& e) { return e.line == line; });
    assert(found != entries.end());
    return static_cast<std::size_t>(found - entries.begin());
}

std::size_t LineIndex::lengthBefore(const Block& block, std::size_t index) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < index; ++i) length += block.entries[i].length;
    return length;
}

// Blocks before `ordinal` must already be numbered rightly. The sums are dropped because their
// layout depends on the number and order of the blocks.
void LineIndex::renumberFrom(std::size_t ordinal) {
    for (std::size_t i = ordinal; i < blocks_.size(); ++i) blocks_[i]->ordinal = i;
    sumsValid_ = false;
    countsChanged();
}

// The blocks' lengths are kept in a Fenwick tree: sums_[i] covers the
// blocks (i - lowbit(i), i], one-based.
void LineIndex::ensureSums() const {
    if (sumsValid_) return;
    sums_.assign(blocks_.size() + 1, 0);
    for (std::size_t i = 1; i <= blocks_.size(); ++i) {
        sums_[i] += blocks_[i - 1]->length;
        // Each sum is complete when the loop reaches it and is handed on once, so building is
        // linear. For i = 6 the lowest set bit is 2: sums_[6] covers blocks 5 and 6 and is added
        // to sums_[8].
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= blocks_.size()) sums_[parent] += sums_[i];
    }
    sumsValid_ = true;
}

// Expects block.length to be updated by the caller, as a later rebuild reads it; with invalid sums
// there is nothing else to do. With eight blocks, a change in ordinal 4 touches sums_[5], sums_[6]
// and sums_[8].
void LineIndex::lengthChanged(const Block& block, std::ptrdiff_t delta) {
    if (!sumsValid_ || delta == 0) return;
    for (std::size_t i = block.ordinal + 1; i <= blocks_.size(); i += i & (~i + 1))
        sums_[i] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(sums_[i]) + delta);
}

void LineIndex::insertAfter(Section* previous, const std::vector<Section*>& lines) {
    insertLines(previous, lines, lines.size());
}

void LineIndex::insertAll(SectionEnumerator lines, std::size_t count) {
    assert(blocks_.empty());
    insertLines(nullptr, lines, count);
}

// Puts `lines` after `previous`, or at the very front when it is null. `count` must be the exact
// number of lines, and none of them may be in a block yet.
template <typename Lines>
void LineIndex::insertLines(Section* previous, Lines&& lines, std::size_t count) {
    if (count == 0) return;
    countsChanged();
    if (blocks_.empty()) {
        blocks_.push_back(newBlock());
        sumsValid_ = false;
    }
    Block* block = previous ? previous->lineBlock_ : blocks_.front().get();
    assert(!previous || contains(previous));
    const std::size_t at = previous ? indexInBlock(previous) + 1 : 0;
    const bool followGrams = grams_ && grams_->active();
    // Taken before the insertion, since a split may move this place into another block.
    const std::size_t offset = followGrams ? blockOffset(*block) + lengthBefore(*block, at) : 0;
    std::size_t length = 0;
    const auto entryOf = [&length](Section* line) {
        assert(!line->lineBlock_);
        const auto written = static_cast<std::uint32_t>(line->writtenLength());
        length += written;
        return Block::Entry{line, written};
    };
    if (block->entries.size() + count > kMaxEntries) {
        // Too many for one block: the lines go straight into blocks of the
        // size splitting would cut, rather than into one that is cut after.
        std::vector<Block::Entry> entries = std::move(block->entries);
        // A moved-from vector has unspecified contents, so it is cleared before the block is
        // filled again as the first piece.
        block->entries.clear();
        block->entries.reserve(kMaxEntries / 2);
        block->length = 0;
        Pieces pieces(block);
        // The three loops keep document order: the entries before the place, the new lines, then
        // the rest. Only new lines pass through entryOf, so `length` counts just what was added.
        for (std::size_t i = 0; i < at; ++i) place(entries[i], pieces);
        for (Section* line : lines) place(entryOf(line), pieces);
        for (std::size_t i = at; i < entries.size(); ++i) place(entries[i], pieces);
        lineCount_ += count;
        length_ += length;
        // Renumbers the blocks, which rebuilds the sums of lengths.
        insertPieces(*block, std::move(pieces.added));
    } else {
        auto& entries = block->entries;
        // Room for all the lines is opened at once, so the entries behind them shift a single
        // time.
        const auto first = entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), count, Block::Entry{});
        [[maybe_unused]] const auto filled = std::transform(lines.begin(), lines.end(), first, [&](Section* line) {
            const Block::Entry entry = entryOf(line);
            // Set after entryOf, which asserts that the line has no block and measures it.
            line->lineBlock_ = block;
            return entry;
        });
        assert(filled == first + static_cast<std::ptrdiff_t>(count));
        block->length += length;
        lengthChanged(*block, static_cast<std::ptrdiff_t>(length));
        lineCount_ += count;
        length_ += length;
        splitIfLarge(*block);
    }
    if (followGrams) grams_->textChanged(offset, length);
}

// Fills the last piece up to half the limits, then starts another. Were kMaxEntries 8, ten short
// lines would go 4, 4 and 2. An empty piece takes an entry of any length, so a very long line gets
// a place and no piece stays empty.
void LineIndex::place(const Block::Entry& entry, Pieces& pieces) {
    Block* piece = pieces.last;
    if (!piece->entries.empty() && (piece->entries.size() >= kMaxEntries / 2 || piece->length + entry.length > kMaxLength / 2)) {
        pieces.added.push_back(newBlock());
        piece = pieces.last = pieces.added.back().get();
        piece->entries.reserve(kMaxEntries / 2);
    }
    piece->entries.push_back(entry);
    piece->length += entry.length;
    entry.line->lineBlock_ = piece;
}

// The pieces follow `block` directly, which itself holds the first part; renumbering gives them
// their ordinals and drops the sums that its old length went into.
void LineIndex::insertPieces(Block& block, std::vector<std::unique_ptr<Block>> pieces) {
    const std::size_t after = block.ordinal + 1;
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(after), std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
    renumberFrom(block.ordinal);
}

void LineIndex::splitIfLarge(Block& block) {
    // A block of one line is left alone however long it is, because a line is never divided
    // between blocks.
    if (block.entries.size() <= kMaxEntries && (block.length <= kMaxLength || block.entries.size() < 2)) return;
    // Cut into blocks of half the largest size: later insertions have room.
    std::vector<Block::Entry> entries = std::move(block.entries);
    block.entries.clear();
    block.length = 0;
    Pieces pieces(&block);
    for (const Block::Entry& entry : entries) place(entry, pieces);
    insertPieces(block, std::move(pieces.added));
}

void LineIndex::mergeIfSmall(Block& block) {
    if (block.entries.size() >= kMinEntries) return;
    // Into the block before, when the two fit in one.
    if (block.ordinal == 0) return;
    Block& before = *blocks_[block.ordinal - 1];
    // Entries are held to three quarters of the limit, so that the merged block can take some
    // insertions before it is cut again.
    if (before.entries.size() + block.entries.size() > kMaxEntries * 3 / 4 || before.length + block.length > kMaxLength) return;
    for (Block::Entry& entry : block.entries) {
        entry.line->lineBlock_ = &before;
        before.entries.push_back(entry);
    }
    before.length += block.length;
    // Called while `block` still exists, since the erasure below destroys it; the ordinal is
    // copied out for the same reason.
    if (grams_) grams_->blocksMerged(before, block);
    const std::size_t ordinal = block.ordinal;
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(ordinal));
    renumberFrom(ordinal);
}

// Takes out `count` lines in document order from `first` on, across blocks if need be; that many
// must exist. Emptied blocks stay in place until the loop is over.
void LineIndex::remove(Section* first, std::size_t count) {
    if (count == 0) return;
    assert(contains(first));
    countsChanged();
    Block* block = first->lineBlock_;
    std::size_t at = indexInBlock(first);
    const std::size_t offset = blockOffset(*block) + lengthBefore(*block, at);
    std::vector<Block*> touched;
    while (count > 0) {
        assert(block);
        auto& entries = block->entries;
        const std::size_t take = std::min(count, entries.size() - at);
        std::size_t length = 0;
        for (std::size_t i = at; i < at + take; ++i) {
            length += entries[i].length;
            entries[i].line->lineBlock_ = nullptr;
        }
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at), entries.begin() + static_cast<std::ptrdiff_t>(at + take));
        block->length -= length;
        lengthChanged(*block, -static_cast<std::ptrdiff_t>(length));
        length_ -= length;
        lineCount_ -= take;
        count -= take;
        touched.push_back(block);
        // The next block is found by ordinal, which holds because nothing has been erased yet.
        block = block->ordinal + 1 < blocks_.size() ? blocks_[block->ordinal + 1].get() : nullptr;
        at = 0;
    }
    // Empty blocks go; small ones join the block before.
    const std::size_t firstTouched = touched.front()->ordinal;
    bool erased = false;
    // Going backwards, an erasure shifts only blocks already dealt with. If ordinals 4 and 5 are
    // empty, 5 goes first and 4 is still right.
    for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
        Block* t = *it;
        if (!t->entries.empty()) continue;
        if (grams_) grams_->blockRemoved(*t);
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(t->ordinal));
        erased = true;
    }
    if (erased) renumberFrom(std::min(firstTouched, blocks_.size()));
    if (firstTouched < blocks_.size()) mergeIfSmall(*blocks_[firstTouched]);
    // The size is tested anew, as the merge above may have taken a block away.
    if (firstTouched + 1 < blocks_.size()) mergeIfSmall(*blocks_[firstTouched + 1]);
    // No text is new, but the ends now meet: taking "cd\n" out of "ab\ncd\nef\n" makes the run
    // "\ne", which the index must learn.
    if (grams_ && grams_->active()) grams_->textChanged(offset, 0);
}

void LineIndex::lineChanged(Section* line) {
    if (!contains(line)) return;
    Block& block = *line->lineBlock_;
    const std::size_t at = indexInBlock(line);
    Block::Entry& entry = block.entries[at];
    const auto written = static_cast<std::uint32_t>(line->writtenLength());
    // An equal length is no proof of equal text: "cat" turned into "dog" changes no sums, but its
    // runs must still reach an active gram index.
    if (written == entry.length && !(grams_ && grams_->active())) return;
    block.length = block.length - entry.length + written;
    lengthChanged(block, static_cast<std::ptrdiff_t>(written) - static_cast<std::ptrdiff_t>(entry.length));
    length_ = length_ - entry.length + written;
    entry.length = written;
    if (grams_ && grams_->active()) grams_->textChanged(blockOffset(block) + lengthBefore(block, at), written);
    // Comes last, because splitting moves the entries away and leaves `entry` and `at` without
    // meaning.
    splitIfLarge(block);
}

void LineIndex::clear() {
    // The gram index keeps pointers to blocks, so it forgets them before they are freed.
    if (grams_) grams_->reset();
    for (const auto& block : blocks_)
        for (Block::Entry& entry : block->entries) entry.line->lineBlock_ = nullptr;
    blocks_.clear();
    sumsValid_ = false;
    countsChanged();
    lineCount_ = 0;
    length_ = 0;
}

// The blocks change owner but not address, so the lines' pointers to them stay right and only the
// tree is set anew. The sums come along, as they depend on lengths alone, and `from` is left
// empty.
void LineIndex::takeLines(LineIndex& from) {
    assert(blocks_.empty());
    blocks_ = std::exchange(from.blocks_, {});
    for (const auto& block : blocks_) block->tree = tree_;
    sums_ = std::exchange(from.sums_, {});
    sumsValid_ = std::exchange(from.sumsValid_, false);
    countsChanged();
    from.countsChanged();
    lineCount_ = std::exchange(from.lineCount_, 0);
    length_ = std::exchange(from.length_, 0);
}

std::size_t LineIndex::blockOffset(const Block& block) const {
    ensureSums();
    std::size_t offset = 0;
    // Adds the ranges that end at the ordinal: for ordinal 6, sums_[6] covers blocks 5 and 6, and
    // sums_[4] the first four.
    for (std::size_t i = block.ordinal; i > 0; i -= i & (~i + 1)) offset += sums_[i];
    return offset;
}

std::size_t LineIndex::offsetOf(const Section* line) const {
    assert(contains(line));
    const Block& block = *line->lineBlock_;
    std::size_t offset = blockOffset(block);
    for (const Block::Entry& entry : block.entries) {
        if (entry.line == line) return offset;
        offset += entry.length;
    }
    assert(false);
    return offset;
}

std::size_t LineIndex::numberOf(const Section* line) const {
    assert(contains(line));
    // Blocks of 3, 5 and 4 lines start at 0, 3 and 8, so the second line of the last block has
    // number 9, counted from zero.
    if (!lineStartsValid_) {
        lineStarts_.resize(blocks_.size());
        std::size_t start = 0;
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            lineStarts_[i] = start;
            start += blocks_[i]->entries.size();
        }
        lineStartsValid_ = true;
    }
    return lineStarts_[line->lineBlock_->ordinal] + indexInBlock(line);
}

// An offset at or past the end gives nullptr and leaves *lineStart untouched.
Section* LineIndex::lineAt(std::size_t offset, std::size_t* lineStart) const {
    if (offset >= length_) return nullptr;
    // The block: the last whose start is at or before the offset.
    ensureSums();
    std::size_t ordinal = 0, start = 0;
    std::size_t step = 1;
    while (step * 2 <= blocks_.size()) step *= 2;
    // Descends the sums by halving steps. For lengths 10, 5, 20 and offset 12, step 2 fails as 15
    // > 12, step 1 succeeds as 10 <= 12, and the search ends at ordinal 1 with start 10.
    for (; step > 0; step /= 2) {
        if (ordinal + step <= blocks_.size() && start + sums_[ordinal + step] <= offset) {
            ordinal += step;
            start += sums_[ordinal];
        }
    }
    for (const Block::Entry& entry : blocks_[ordinal]->entries) {
        if (offset < start + entry.length) {
            if (lineStart) *lineStart = start;
            return entry.line;
        }
        start += entry.length;
    }
    return nullptr;
}

void LineIndex::appendText(std::size_t from, std::size_t to, std::u16string& text) const {
    to = std::min(to, length_);
    if (from >= to) return;
    std::size_t start = 0;
    const Section* first = lineAt(from, &start);
    const Block* block = first->lineBlock_;
    std::size_t index = indexInBlock(first);
    std::u16string line;
    while (start < to) {
        const Block::Entry& entry = block->entries[index];
        const std::size_t end = start + entry.length;
        // Lines wholly inside the range are written straight to the result; only those cut by an
        // end go through `line`.
        if (start >= from && end <= to) {
            entry.line->writeSelfToString(text, true);
        } else {
            line.clear();
            entry.line->writeSelfToString(line, true);
            const std::size_t begin = from > start ? from - start : 0;
            // For a line at [10, 20) and a range [12, 15), `begin` is 2 and the count is 15 - 10 -
            // 2 = 3.
            text.append(line, begin, std::min(end, to) - start - begin);
        }
        start = end;
        if (++index == block->entries.size()) {
            if (block->ordinal + 1 >= blocks_.size()) break;
            block = blocks_[block->ordinal + 1].get();
            index = 0;
        }
    }
}

// Relies, like lastLine, on no block staying empty: remove erases emptied blocks, and insertLines
// makes none for a count of 0.
Section* LineIndex::firstLine() const { return blocks_.empty() ? nullptr : blocks_.front()->entries.front().line; }

Section* LineIndex::lastLine() const { return blocks_.empty() ? nullptr : blocks_.back()->entries.back().line; }

}  // namespace model
