#include "model/gram_index.hpp"

#include <algorithm>
#include <cassert>
#include <iterator>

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

// Up to four code units, exactly, with the length.
std::uint64_t packed(const char16_t* gram, std::size_t length) {
    std::uint64_t key = length;
    for (std::size_t i = 0; i < length; ++i) key = key << 16 | gram[i];
    return key;
}

}  // namespace

std::uint32_t GramIndex::row(const char16_t* gram, std::size_t length) {
    // A run of four fills the 64 bits; the length then only shares them, and
    // a longer run folds its second half in (a collision merely costs a
    // needless look).
    std::uint64_t key = length <= 4 ? packed(gram, length)
                                    : packed(gram, 4) * 0xD6E8FEB86659FD93ull ^ packed(gram + 4, length - 4);
    key ^= key >> 31;
    key *= 0x9E3779B97F4A7C15ull;
    if (length <= 4) return static_cast<std::uint32_t>(key >> (64 - kShortRowBits));
    return static_cast<std::uint32_t>(kShortRows + (key >> (64 - kLongRowBits)));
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
    if (blockOfColumn_.size() > words_ * 64) {
        // Room for a quarter more columns: the rows are laid out anew.
        const std::size_t words = (blockOfColumn_.size() * 5 / 4 + 63) / 64;
        std::vector<std::uint64_t> rows(kRows * words, 0);
        for (std::size_t r = 0; r < kRows; ++r)
            std::copy_n(rows_.begin() + static_cast<std::ptrdiff_t>(r * words_), words_,
                        rows.begin() + static_cast<std::ptrdiff_t>(r * words));
        rows_ = std::move(rows);
        words_ = words;
    }
    return column;
}

void GramIndex::clearColumn(std::int32_t column) {
    const std::uint64_t keep = ~(std::uint64_t{1} << (column % 64));
    for (std::size_t r = 0, at = static_cast<std::size_t>(column) / 64; r < kRows; ++r, at += words_) rows_[at] &= keep;
    builtRuns_[column] = 0;
    addedRuns_[column] = 0;
}

void GramIndex::addRuns(std::size_t from, std::size_t to, const LineIndexBlock* only) {
    to = std::min(to, lines_.length());
    if (from >= to) return;
    scratch_.clear();
    lines_.appendText(from, to + kLongestRun - 1, scratch_);
    const char16_t* text = scratch_.data();
    const std::size_t size = scratch_.size();
    const auto& blocks = lines_.blocks();
    std::vector<LineIndexBlock*> crowded;
    std::uint32_t rows[kRunKinds];
    std::size_t count = 0;
    auto addTo = [&](LineIndexBlock& block) {
        if (only && &block != only) return;
        for (std::size_t r = 0; r < count; ++r) setBit(rows[r], block.column);
        // A column that gathered far more runs than it was built from is built again.
        if (++addedRuns_[block.column] == 2 * builtRuns_[block.column] + 1024 && !only) crowded.push_back(&block);
    };
    // The block holding `from`, and where it starts.
    std::size_t start = 0;
    std::size_t ordinal = lines_.lineAt(from, &start)->lineBlock()->ordinal;
    start = lines_.blockOffset(*blocks[ordinal]);
    for (std::size_t at = from; at < to; ++at) {
        while (at >= start + blocks[ordinal]->length && ordinal + 1 < blocks.size()) start += blocks[ordinal++]->length;
        const std::size_t i = at - from;
        count = 0;
        for (std::size_t length : kRunLengths)
            if (i + length <= size) rows[count++] = row(text + i, length);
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
    } else {
        clearColumn(block.column);
    }
    const std::size_t start = lines_.blockOffset(block);
    addRuns(start, start + block.length + kOverlap, &block);
    builtRuns_[block.column] = addedRuns_[block.column];
    addedRuns_[block.column] = 0;
}

void GramIndex::reset() {
    built_ = false;
    rows_ = {};
    words_ = 0;
    blockOfColumn_ = {};
    freeColumns_ = {};
    builtRuns_ = {};
    addedRuns_ = {};
    for (const auto& block : lines_.blocks()) block->column = -1;
}

void GramIndex::build() {
    built_ = true;
    rows_.clear();
    words_ = 0;
    blockOfColumn_.clear();
    freeColumns_.clear();
    builtRuns_.clear();
    addedRuns_.clear();
    // Room for all columns at once.
    words_ = (lines_.blocks().size() * 5 / 4 + 64) / 64;
    rows_.assign(kRows * words_, 0);
    for (const auto& block : lines_.blocks()) block->column = -1;
    for (const auto& block : lines_.blocks()) buildColumn(*block);
}

void GramIndex::blockCreated(LineIndexBlock& block) {
    if (built_) buildColumn(block);
}

void GramIndex::blockRemoved(LineIndexBlock& block) {
    if (!built_ || block.column < 0) return;
    clearColumn(block.column);
    blockOfColumn_[block.column] = nullptr;
    freeColumns_.push_back(block.column);
    block.column = -1;
}

void GramIndex::blocksMerged(LineIndexBlock& into, LineIndexBlock& from) {
    if (!built_) return;
    if (into.column >= 0 && from.column >= 0) {
        const std::size_t word = static_cast<std::size_t>(from.column) / 64;
        const std::uint64_t bit = std::uint64_t{1} << (from.column % 64);
        const std::uint64_t to = std::uint64_t{1} << (into.column % 64);
        const std::size_t toWord = static_cast<std::size_t>(into.column) / 64;
        for (std::size_t r = 0; r < kRows; ++r)
            if (rows_[r * words_ + word] & bit) rows_[r * words_ + toWord] |= to;
        addedRuns_[into.column] += builtRuns_[from.column] + addedRuns_[from.column];
    }
    blockRemoved(from);
}

void GramIndex::textChanged(std::size_t offset, std::size_t length) {
    if (!built_) return;
    // The runs that start up to seven before the change reach into it; those
    // up to kOverlap after its end may now be in reach of an earlier block.
    addRuns(offset >= kLongestRun - 1 ? offset - (kLongestRun - 1) : 0, offset + length + kOverlap, nullptr);
}

bool GramIndex::occursStartingIn(std::u16string_view pattern, std::size_t first, std::size_t last) {
    assert(!pattern.empty() && pattern.size() <= kLongestPattern);
    if (first > last || first >= lines_.length()) return false;
    if (!built_) build();
    std::vector<std::uint32_t> rows;
    if (pattern.size() < kFourRun) {
        rows.push_back(row(pattern.data(), pattern.size()));
    } else {
        for (std::size_t length : {kFourRun, kLongestRun})
            for (std::size_t i = 0; i + length <= pattern.size(); ++i) rows.push_back(row(pattern.data() + i, length));
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
    for (std::size_t word = 0; word < words_; ++word) {
        std::uint64_t candidates = ~std::uint64_t{0};
        for (std::uint32_t r : rows) candidates &= rows_[r * words_ + word];
        while (candidates) {
            const int bit = __builtin_ctzll(candidates);
            candidates &= candidates - 1;
            const LineIndexBlock* block = blockOfColumn_[word * 64 + static_cast<std::size_t>(bit)];
            if (!block) continue;
            const std::size_t start = lines_.blockOffset(*block);
            const std::size_t from = std::max(first, start);
            const std::size_t to = std::min(last, start + block->length - 1);
            if (from > to) continue;
            scratch_.clear();
            lines_.appendText(from, to + pattern.size(), scratch_);
            const std::size_t found = std::u16string_view(scratch_).find(pattern);
            if (found != std::u16string_view::npos && found <= to - from) return true;
        }
    }
    return false;
}

}  // namespace model
