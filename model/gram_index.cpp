#include "model/gram_index.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <utility>

#include "lib/textdiff/substring_search.hpp"

namespace model {

namespace {

// Runs are added up to this far past a block's end, so that every text of
// up to kLongestPattern code units starting in the block has all its runs
// in the block's column.
constexpr std::size_t kOverlap = GramIndex::kLongestPattern;
// Runs of one to four characters, and of eight: in documents of numbered,
// alike lines the three-character runs of a text are in most blocks, those of
// four in few; but a line much like others elsewhere has all its short runs
// in their blocks too, and only its longer runs tell them apart.
constexpr std::size_t kRunLengths[] = {1, 2, 3, 4, 8};
constexpr std::size_t kRunKinds = std::size(kRunLengths);
constexpr std::size_t kLongestRun = 8;
// A text at least this long is looked up by its runs of this length.
constexpr std::size_t kFourRun = 4;

// Up to four code units, exactly, with the length in the bits above them
// (shared with the last unit's for four).
std::uint64_t packed(const char16_t* gram, std::size_t length) {
    std::uint64_t units = 0;
    std::memcpy(&units, gram, length * sizeof(char16_t));
    return units ^ std::uint64_t{length} << 60;
}

constexpr std::uint64_t kFold = 0xD6E8FEB86659FD93ull;

}  // namespace

std::uint32_t GramIndex::rowOfKey(std::uint64_t key, bool longRun) {
    key ^= key >> 31;
    key *= 0x9E3779B97F4A7C15ull;
    if (!longRun) return static_cast<std::uint32_t>(key >> (64 - kShortRowBits));
    return static_cast<std::uint32_t>(kShortRows + (key >> (64 - kLongRowBits)));
}

void GramIndex::rowsAt(const char16_t* text, std::uint32_t* rows) {
    static_assert(kRunKinds == 5 && kRunLengths[3] == 4 && kRunLengths[4] == 2 * 4);
    std::uint64_t first = 0, second = 0;
    std::memcpy(&first, text, sizeof first);
    std::memcpy(&second, text + 4, sizeof second);
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t length = kRunLengths[k];
        const std::uint64_t mask = length == 4 ? ~std::uint64_t{0} : (std::uint64_t{1} << (16 * length)) - 1;
        rows[k] = rowOfKey((first & mask) ^ std::uint64_t{length} << 60, false);
    }
    constexpr std::uint64_t four = std::uint64_t{4} << 60;
    rows[4] = rowOfKey((first ^ four) * kFold ^ (second ^ four), true);
}

std::uint32_t GramIndex::row(const char16_t* gram, std::size_t length) {
    // A longer run folds its second half in (a collision merely costs a
    // needless look).
    if (length <= 4) return rowOfKey(packed(gram, length), false);
    return rowOfKey(packed(gram, 4) * kFold ^ packed(gram + 4, length - 4), true);
}

std::int32_t GramIndex::newColumn() {
    if (!freeColumns_.empty()) {
        const std::int32_t column = freeColumns_.back();
        freeColumns_.pop_back();
        return column;
    }
    const auto column = static_cast<std::int32_t>(blockOfColumn_.size());
    blockOfColumn_.push_back(nullptr);
    builtRuns_.push_back(0);
    addedRuns_.push_back(0);
    if (blockOfColumn_.size() > tiles_ * 64) {
        rows_.resize(rows_.size() + kRows, 0);
        ++tiles_;
    }
    return column;
}

void GramIndex::clearColumn(std::int32_t column) {
    const std::uint64_t keep = ~(std::uint64_t{1} << (column % 64));
    const std::size_t tile = static_cast<std::size_t>(column) / 64;
    for (std::uint32_t r = 0; r < kRows; ++r) word(r, tile) &= keep;
    builtRuns_[column] = 0;
    addedRuns_[column] = 0;
}

void GramIndex::freeColumn(LineIndexBlock& block) {
    if (block.column < 0) return;
    clearColumn(block.column);
    blockOfColumn_[block.column] = nullptr;
    freeColumns_.push_back(block.column);
    block.column = -1;
    --indexedBlocks_;
}

void GramIndex::addRuns(std::size_t from, std::size_t to, LineIndexBlock* only) {
    to = std::min(to, lines_.length());
    if (from >= to) return;
    scratch_.clear();
    lines_.appendText(from, to + kLongestRun - 1, scratch_);
    // Runs past the end of the text are none: the padding merely adds rows.
    scratch_.append(kLongestRun, u'\0');
    const char16_t* text = scratch_.data();
    std::uint32_t rows[kRunKinds];
    if (only) {
        const std::size_t tile = static_cast<std::size_t>(only->column) / 64;
        const std::uint64_t bit = std::uint64_t{1} << (only->column % 64);
        for (std::size_t i = 0; i < to - from; ++i) {
            rowsAt(text + i, rows);
            for (std::uint32_t r : rows) word(r, tile) |= bit;
        }
        addedRuns_[only->column] += to - from;
        return;
    }
    const auto& blocks = lines_.blocks();
    std::vector<LineIndexBlock*> crowded;
    auto addTo = [&](LineIndexBlock& block) {
        if (block.column < 0) return;
        const std::size_t tile = static_cast<std::size_t>(block.column) / 64;
        const std::uint64_t bit = std::uint64_t{1} << (block.column % 64);
        for (std::uint32_t r : rows) word(r, tile) |= bit;
        // A column that gathered far more runs than it was built from is built again.
        if (++addedRuns_[block.column] == 2 * builtRuns_[block.column] + 1024) crowded.push_back(&block);
    };
    // The block holding `from`, and where it starts.
    std::size_t start = 0;
    std::size_t ordinal = lines_.lineAt(from, &start)->lineBlock()->ordinal;
    start = lines_.blockOffset(*blocks[ordinal]);
    for (std::size_t at = from; at < to; ++at) {
        while (at >= start + blocks[ordinal]->length && ordinal + 1 < blocks.size()) start += blocks[ordinal++]->length;
        rowsAt(text + (at - from), rows);
        addTo(*blocks[ordinal]);
        // And the blocks before that end less than kOverlap before it.
        if (at < start + kOverlap) {
            std::size_t end = start;
            for (std::size_t b = ordinal; b > 0 && at < end + kOverlap;) {
                --b;
                addTo(*blocks[b]);
                end -= blocks[b]->length;
            }
        }
    }
    for (LineIndexBlock* block : crowded) buildColumn(*block);
}

void GramIndex::buildColumn(LineIndexBlock& block) {
    if (block.column < 0) {
        block.column = newColumn();   // cleared when it was freed, or new
        blockOfColumn_[block.column] = &block;
        ++indexedBlocks_;
    } else {
        clearColumn(block.column);
    }
    const std::size_t start = lines_.blockOffset(block);
    addRuns(start, start + block.length + kOverlap, &block);
    builtRuns_[block.column] = addedRuns_[block.column];
    addedRuns_[block.column] = 0;
}

void GramIndex::indexSome(std::size_t characters) {
    const auto& blocks = lines_.blocks();
    std::size_t indexed = 0;
    for (std::size_t looked = 0; looked < blocks.size() && indexed < characters && !complete(); ++looked) {
        if (nextToIndex_ >= blocks.size()) nextToIndex_ = 0;
        LineIndexBlock& block = *blocks[nextToIndex_++];
        if (block.column >= 0) continue;
        buildColumn(block);
        indexed += block.length;
    }
}

void GramIndex::reset() {
    rows_ = {};
    tiles_ = 0;
    blockOfColumn_ = {};
    freeColumns_ = {};
    builtRuns_ = {};
    addedRuns_ = {};
    indexedBlocks_ = 0;
    nextToIndex_ = 0;
    for (const auto& block : lines_.blocks()) block->column = -1;
}

void GramIndex::indexEveryBlock() { indexSome(lines_.length()); }

void GramIndex::takeColumns(GramIndex& from) {
    assert(!active() && from.lines_.blocks().empty());
    rows_ = std::exchange(from.rows_, {});
    tiles_ = std::exchange(from.tiles_, 0);
    blockOfColumn_ = std::exchange(from.blockOfColumn_, {});
    freeColumns_ = std::exchange(from.freeColumns_, {});
    builtRuns_ = std::exchange(from.builtRuns_, {});
    addedRuns_ = std::exchange(from.addedRuns_, {});
    indexedBlocks_ = std::exchange(from.indexedBlocks_, 0);
    nextToIndex_ = std::exchange(from.nextToIndex_, 0);
}

void GramIndex::blockRemoved(LineIndexBlock& block) { freeColumn(block); }

void GramIndex::blocksMerged(LineIndexBlock& into, LineIndexBlock& from) {
    if (into.column >= 0 && from.column >= 0) {
        const std::size_t fromTile = static_cast<std::size_t>(from.column) / 64;
        const std::size_t intoTile = static_cast<std::size_t>(into.column) / 64;
        const std::uint64_t bit = std::uint64_t{1} << (from.column % 64);
        const std::uint64_t to = std::uint64_t{1} << (into.column % 64);
        for (std::uint32_t r = 0; r < kRows; ++r)
            if (word(r, fromTile) & bit) word(r, intoTile) |= to;
        addedRuns_[into.column] += builtRuns_[from.column] + addedRuns_[from.column];
    } else {
        // The merged block lacks the runs of the half that was not indexed:
        // it is searched directly until it comes into the index again.
        freeColumn(into);
    }
    freeColumn(from);
}

void GramIndex::textChanged(std::size_t offset, std::size_t length) {
    if (!active()) return;
    // The runs that start up to seven before the change reach into it; those
    // up to kOverlap after its end may now be in reach of an earlier block.
    addRuns(offset >= kLongestRun - 1 ? offset - (kLongestRun - 1) : 0, offset + length + kOverlap, nullptr);
}

bool GramIndex::occursStartingIn(std::u16string_view pattern, std::size_t first, std::size_t last) {
    assert(!pattern.empty() && pattern.size() <= kLongestPattern);
    if (first > last || first >= lines_.length()) return false;
    last = std::min(last, lines_.length() - 1);
    indexSome(kIndexedPerQuestion);
    if (active() && occursInIndexedBlocks(pattern, first, last)) return true;
    return !complete() && occursInOtherBlocks(pattern, first, last);
}

bool GramIndex::occursInIndexedBlocks(std::u16string_view pattern, std::size_t first, std::size_t last) {
    std::vector<std::uint32_t> rows;
    if (pattern.size() < kFourRun) {
        rows.push_back(row(pattern.data(), pattern.size()));
    } else {
        for (std::size_t length : {kFourRun, kLongestRun})
            for (std::size_t i = 0; i + length <= pattern.size(); ++i) rows.push_back(row(pattern.data() + i, length));
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
    for (std::size_t tile = 0; tile < tiles_; ++tile) {
        std::uint64_t candidates = ~std::uint64_t{0};
        for (std::uint32_t r : rows) candidates &= word(r, tile);
        while (candidates) {
            const int bit = __builtin_ctzll(candidates);
            candidates &= candidates - 1;
            const LineIndexBlock* block = blockOfColumn_[tile * 64 + static_cast<std::size_t>(bit)];
            if (!block) continue;
            const std::size_t start = lines_.blockOffset(*block);
            if (occursInText(pattern, std::max(first, start), std::min(last, start + block->length - 1))) return true;
        }
    }
    return false;
}

bool GramIndex::occursInOtherBlocks(std::u16string_view pattern, std::size_t first, std::size_t last) {
    const auto& blocks = lines_.blocks();
    std::size_t start = 0;
    std::size_t ordinal = lines_.lineAt(first, &start)->lineBlock()->ordinal;
    start = lines_.blockOffset(*blocks[ordinal]);
    // Consecutive blocks outside the index are searched together, a piece at a time.
    std::size_t from = 0, to = 0;
    bool open = false;
    for (; ordinal < blocks.size() && start <= last; start += blocks[ordinal++]->length) {
        const LineIndexBlock& block = *blocks[ordinal];
        if (block.column >= 0) {
            if (open && occursInText(pattern, from, to)) return true;
            open = false;
            continue;
        }
        if (!open) from = std::max(first, start);
        to = std::min(last, start + block.length - 1);
        open = true;
        if (to - from >= kSearchPiece) {
            if (occursInText(pattern, from, to)) return true;
            open = false;
        }
    }
    return open && occursInText(pattern, from, to);
}

bool GramIndex::occursInText(std::u16string_view pattern, std::size_t first, std::size_t last) {
    if (first > last) return false;
    scratch_.clear();
    lines_.appendText(first, last + pattern.size(), scratch_);
    bool found = false;
    textdiff::forEachOccurrence(scratch_, pattern, [&](std::size_t) {
        found = true;
        return false;
    });
    return found;
}

}  // namespace model
