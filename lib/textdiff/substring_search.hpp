#pragma once
// Finding a short pattern in a long UTF-16 text fast: many places at a time
// are tested for two of the pattern's units with vector compares, and only
// the places where both agree are compared in full. The two units are those
// that are rarest in the text searched (in a long text, as a sample of it
// shows; else in ordinary text), so that few places get that far: with the
// first and last unit of a pattern that starts with a tab and ends with a
// "-", most lines of an outline did, and the full compares cost more than
// the scan.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace textdiff {

namespace substring_search_detail {

// How common a unit is in ordinary text, roughly: higher is more common.
inline int commonness(char16_t unit) {
    // Lower-case letters by their frequency in English, the most common first.
    constexpr std::string_view letters = "etaoinshrdlcumwfgypbvkjxqz";
    if (unit == u' ') return 40;
    if (unit >= u'a' && unit <= u'z') return 12 + static_cast<int>(letters.size() - letters.find(static_cast<char>(unit)));
    if (unit == u'\t' || unit == u'\n') return 10;
    if (unit >= u'0' && unit <= u'9') return 6;
    if (unit >= u'A' && unit <= u'Z') return 4;
    if (unit < 0x80) return 3;
    return 1;
}

// How often units occur in a long text, from a sample of it: a text of one
// kind (an outline, with a tab and a "- " on most lines) has its own common
// units, and its own units that come together. Counted by a hash of the
// unit; a shared count merely makes a unit look commoner.
class TextSample {
public:
    static constexpr std::size_t kChunks = 16, kChunkLength = 64;

    explicit TextSample(std::u16string_view text) : text_(text) {
        if (text.size() < 8 * kChunks * kChunkLength) return;
        stride_ = text.size() / kChunks;
        // The chunks lie far apart in a text that the caches may not hold:
        // all of them are asked for at once, not one after the other.
        for (std::size_t chunk = 0; chunk < kChunks; ++chunk)
            for (std::size_t i = 0; i < kChunkLength; i += 16) __builtin_prefetch(text.data() + chunk * stride_ + i);
        // Neighbouring units, often equal, go to separate tallies: one
        // tally's increments would each wait for the one before.
        int tallies[kTallies][256] = {};
        for (std::size_t chunk = 0; chunk < kChunks; ++chunk)
            for (std::size_t i = 0; i < kChunkLength; ++i) ++tallies[i % kTallies][bucket(text[chunk * stride_ + i])];
        for (std::size_t b = 0; b < 256; ++b)
            for (std::size_t t = 0; t < kTallies; ++t) counts_[b] += tallies[t][b];
    }

    bool sampled() const { return stride_ != 0; }
    // Lower is rarer.
    int rarity(char16_t unit) const { return sampled() ? counts_[bucket(unit)] * 64 + commonness(unit) : commonness(unit); }

    // For each place of the sample that holds `unit`, calls visit(position).
    template <typename Visit>
    void forEachPlaceOf(char16_t unit, Visit visit) const {
        for (std::size_t chunk = 0; sampled() && chunk < kChunks; ++chunk)
            for (std::size_t i = chunk * stride_; i < chunk * stride_ + kChunkLength; ++i)
                if (text_[i] == unit) visit(i);
    }
    // The unit at position + distance of the text, or none outside it.
    bool holds(std::size_t position, std::ptrdiff_t distance, char16_t unit) const {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(position) + distance;
        return at >= 0 && at < static_cast<std::ptrdiff_t>(text_.size()) && text_[static_cast<std::size_t>(at)] == unit;
    }

private:
    static constexpr std::size_t kTallies = 4;
    static std::size_t bucket(char16_t unit) { return (unit ^ (unit >> 8)) & 0xFF; }

    std::u16string_view text_;
    std::size_t stride_ = 0;
    int counts_[256] = {};
};

// The two places of the pattern that are tested first: the rarest unit, and
// the place that least often agrees along with it (in a sampled text: units
// that are each rare may come together, as a line feed and the tabs and
// "-" after it do), else the rarest of the others, preferring one far from
// the first.
inline void pickProbes(std::u16string_view pattern, const TextSample& sample, std::size_t& first, std::size_t& second) {
    first = 0;
    for (std::size_t i = 1; i < pattern.size(); ++i)
        if (sample.rarity(pattern[i]) < sample.rarity(pattern[first])) first = i;
    std::vector<int> together(pattern.size(), 0);
    sample.forEachPlaceOf(pattern[first], [&](std::size_t position) {
        for (std::size_t i = 0; i < pattern.size(); ++i)
            if (sample.holds(position, static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(first), pattern[i])) ++together[i];
    });
    second = first == 0 ? pattern.size() - 1 : 0;
    auto distance = [&](std::size_t i) { return i > first ? i - first : first - i; };
    auto better = [&](std::size_t i, std::size_t than) {
        if (together[i] != together[than]) return together[i] < together[than];
        const int a = sample.rarity(pattern[i]), b = sample.rarity(pattern[than]);
        return a < b || (a == b && distance(i) > distance(than));
    };
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (i != first && better(i, second)) second = i;
}

#if defined(__x86_64__)
inline bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

constexpr std::size_t kDiffer = std::size_t(-1);

// Where a vector loop stopped: at a block of starts with a start where both
// probes agree (its bits in `hits`), or where it had to stop, with no hits;
// `differs` once the compared texts differ.
struct ProbedBlock {
    std::size_t position;
    std::uint64_t hits;
    bool differs;
};

__attribute__((target("avx2"))) inline __m256i loadUnits(const char16_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// Of 16 starts, those where both probes agree: all ones in their lanes.
__attribute__((target("avx2"))) inline __m256i agreeing(const char16_t* at, std::size_t first, std::size_t second,
                                                         __m256i ones, __m256i twos) {
    return _mm256_and_si256(_mm256_cmpeq_epi16(loadUnits(at + first), ones), _mm256_cmpeq_epi16(loadUnits(at + second), twos));
}

// Two mask bits for each start where the probes agree.
__attribute__((target("avx2"))) inline std::uint32_t bitsOf(__m256i agreeing) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(agreeing));
}

__attribute__((target("avx2"))) inline bool anyBits(__m256i bits) { return !_mm256_testz_si256(bits, bits); }

template <typename Candidate>
void visitAgreeing(std::size_t position, std::uint64_t bits, bool& probing, Candidate& candidate) {
    while (bits != 0 && probing) {
        const int bit = __builtin_ctzll(bits);
        bits &= ~(std::uint64_t{3} << bit);
        probing = candidate(position + static_cast<std::size_t>(bit) / 2);
    }
}

// The AVX2 loop itself, thirty-two starts at a time from `position` while
// below `stop` (two hit bits for each start), the texts compared as it
// goes. Out of line and free of calls, so that its vectors stay in
// registers: with the candidates' handling inlined into it, the compiler
// kept them on the stack and the pass took twice as long.
template <bool kCompare>
__attribute__((target("avx2"), noinline)) ProbedBlock scanAvx2(const char16_t* units, const char16_t* other,
                                                               std::size_t position, std::size_t stop, std::size_t first,
                                                               std::size_t second, char16_t one, char16_t two) {
    const __m256i ones = _mm256_set1_epi16(static_cast<short>(one));
    const __m256i twos = _mm256_set1_epi16(static_cast<short>(two));
    __m256i differences = _mm256_setzero_si256();
    for (std::size_t round = 1; position < stop; position += 32, ++round) {
        if constexpr (kCompare) {
            const __m256i low = _mm256_xor_si256(loadUnits(units + position), loadUnits(other + position));
            const __m256i high = _mm256_xor_si256(loadUnits(units + position + 16), loadUnits(other + position + 16));
            differences = _mm256_or_si256(differences, _mm256_or_si256(low, high));
            if (round % 8 == 0 && anyBits(differences)) return {position, 0, true};
        }
        const __m256i low = agreeing(units + position, first, second, ones, twos);
        const __m256i high = agreeing(units + position + 16, first, second, ones, twos);
        if (anyBits(_mm256_or_si256(low, high)))
            return {position, bitsOf(low) | std::uint64_t{bitsOf(high)} << 32, kCompare && anyBits(differences)};
    }
    return {position, 0, kCompare && anyBits(differences)};
}

// Tests the starts in [from, to) for the two probes, hands each start where
// both agree to candidate, and stops when it returns false; with `other`,
// also compares the text from `from` on with `other` from `from` on (a
// pointer already moved by any shift) and stops at once where they differ.
// Returns where it stopped: the first start not tested, or kDiffer; with
// `other`, the texts are compared up to there. The loads of a start reach
// the larger probe past it, which must be inside the text.
template <typename Candidate>
__attribute__((target("avx2"))) std::size_t probeAvx2(const char16_t* units, const char16_t* other, std::size_t from,
                                                      std::size_t to, std::size_t first, std::size_t second,
                                                      char16_t one, char16_t two, bool& probing, Candidate& candidate) {
    std::size_t position = from;
    const std::size_t stop = to >= 32 ? to - 31 : 0;  // where the blocks of 32 starts end
    while (probing && position < stop) {
        const ProbedBlock block = other ? scanAvx2<true>(units, other, position, stop, first, second, one, two)
                                        : scanAvx2<false>(units, nullptr, position, stop, first, second, one, two);
        if (block.differs) return kDiffer;
        position = block.position;
        if (block.hits == 0) break;
        visitAgreeing(position, block.hits, probing, candidate);
        position += 32;
    }
    // The last starts, sixteen at a time.
    const __m256i ones = _mm256_set1_epi16(static_cast<short>(one));
    const __m256i twos = _mm256_set1_epi16(static_cast<short>(two));
    __m256i differences = _mm256_setzero_si256();
    for (; probing && position + 16 <= to; position += 16) {
        if (other)
            differences = _mm256_or_si256(differences, _mm256_xor_si256(loadUnits(units + position), loadUnits(other + position)));
        visitAgreeing(position, bitsOf(agreeing(units + position, first, second, ones, twos)), probing, candidate);
    }
    if (other && anyBits(differences)) return kDiffer;
    return position;
}

inline bool hasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512bw");
    return has;
}

// How far apart the probes of the wide path may be: the farther one is
// taken from two loaded vectors, not loaded again.
constexpr std::size_t kWideProbeReach = 32;

__attribute__((target("avx512bw"))) inline __m512i loadWideUnits(const char16_t* at) { return _mm512_loadu_si512(at); }
// Where the units lie across cache lines (the other text, shifted by the
// change), two half-width loads each cross at most one line boundary, and
// one full-width load always crossed one: loaded whole, they slowed the
// pass by a fifth.
__attribute__((target("avx512bw"))) inline __m512i loadWideUnitsInHalves(const char16_t* at) {
    using Quarters = long long __attribute__((vector_size(32)));
    const auto low = reinterpret_cast<Quarters>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
    const auto high = reinterpret_cast<Quarters>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 16)));
    // Joined without the insert intrinsic, whose undefined upper lanes GCC 12 warns of.
    return reinterpret_cast<__m512i>(__builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7));
}
__attribute__((target("avx512bw"))) inline bool anyWideBits(__m512i bits) { return _mm512_test_epi64_mask(bits, bits) != 0; }

template <typename Candidate>
void visitWide(std::size_t position, std::uint64_t bits, bool& probing, Candidate& candidate) {
    while (bits != 0 && probing) {
        probing = candidate(position + static_cast<std::size_t>(__builtin_ctzll(bits)));
        bits &= bits - 1;
    }
}

// The wide loop itself, sixty-four starts at a time from `position` while
// below `stop` (bit i of the hits for the block's start + i); `units` and
// `other` point at the units under the nearer probe. Out of line for the
// reason scanAvx2 is: inlined, the pass took a third longer.
template <bool kCompare>
__attribute__((target("avx512bw"), noinline)) ProbedBlock scanWide(const char16_t* units, const char16_t* other,
                                                                 std::size_t position, std::size_t stop,
                                                                 std::size_t apart, char16_t nearUnit, char16_t farUnit) {
    alignas(64) std::uint16_t shuffle[32];
    for (std::size_t lane = 0; lane < 32; ++lane) shuffle[lane] = static_cast<std::uint16_t>(lane + apart);
    const __m512i farLanes = _mm512_load_si512(shuffle);
    const __m512i nears = _mm512_set1_epi16(static_cast<short>(nearUnit));
    const __m512i fars = _mm512_set1_epi16(static_cast<short>(farUnit));
    __m512i differences = _mm512_setzero_si512();
    __m512i low = loadWideUnits(units + position);
    for (std::size_t round = 1; position < stop; position += 64, ++round) {
        const char16_t* at = units + position;
        const __m512i high = loadWideUnits(at + 32), next = loadWideUnits(at + 64);
        if constexpr (kCompare) {
            const char16_t* theirs = other + position;
            // differences |= (low ^ their low) | (high ^ their high)
            differences = _mm512_ternarylogic_epi64(differences, low, loadWideUnitsInHalves(theirs), 0xF6);
            differences = _mm512_ternarylogic_epi64(differences, high, loadWideUnitsInHalves(theirs + 32), 0xF6);
            if (round % 8 == 0 && anyWideBits(differences)) return {position, 0, true};
        }
        const std::uint32_t lowHits = _mm512_cmpeq_epi16_mask(low, nears) &
                                      _mm512_cmpeq_epi16_mask(_mm512_permutex2var_epi16(low, farLanes, high), fars);
        const std::uint32_t highHits = _mm512_cmpeq_epi16_mask(high, nears) &
                                       _mm512_cmpeq_epi16_mask(_mm512_permutex2var_epi16(high, farLanes, next), fars);
        if ((lowHits | highHits) != 0) return {position, lowHits | std::uint64_t{highHits} << 32, kCompare && anyWideBits(differences)};
        low = next;
    }
    return {position, 0, kCompare && anyWideBits(differences)};
}

// As probeAvx2, sixty-four starts at a time, with fewer loads: the units
// under the nearer probe (`near` places past a start) are the units the
// comparison loads, and those under the farther one, `apart` places on,
// are shuffled out of them, so that each unit of the texts is loaded once.
// Loads then cost what the caches deliver, not the pass's instructions.
// With `other`, compares [from, at least the position returned) and no
// more than [from, compareEnd); loads reach no further than `size`.
template <typename Candidate>
__attribute__((target("avx512bw"))) std::size_t probeAvx512(const char16_t* units, const char16_t* other, std::size_t from,
                                                            std::size_t to, std::size_t compareEnd, std::size_t size,
                                                            std::size_t near, std::size_t apart, char16_t nearUnit,
                                                            char16_t farUnit, bool& probing, Candidate& candidate) {
    // The blocks of 64 starts that fit start below `stop`: their loads
    // reach 96 units past the nearer probe, their comparison 64.
    std::size_t stop = 0;
    if (to >= 64 && size >= near + 96 && (!other || compareEnd >= near + 64))
        stop = std::min({to - 64, size - near - 96, other ? compareEnd - near - 64 : to}) + 1;
    std::size_t position = from;
    // The loop's loads of `units` start at a cache line, each then reading
    // one line, not parts of two: the starts before are tested one by one.
    const std::size_t lead = (32 - reinterpret_cast<std::uintptr_t>(units + position + near) / sizeof(char16_t) % 32) % 32;
    if (!probing || position + lead >= stop) return position;
    // The comparison runs `near` places ahead of the loop's starts: what
    // lies before is compared here.
    if (other && std::memcmp(units + position, other + position, (lead + near) * sizeof(char16_t)) != 0) return kDiffer;
    for (const std::size_t end = position + lead; position < end; ++position) {
        if (units[position + near] != nearUnit || units[position + near + apart] != farUnit) continue;
        probing = candidate(position);
        if (!probing) return position + 1;
    }
    while (position < stop) {
        const ProbedBlock block =
            other ? scanWide<true>(units + near, other + near, position, stop, apart, nearUnit, farUnit)
                  : scanWide<false>(units + near, nullptr, position, stop, apart, nearUnit, farUnit);
        if (block.differs) return kDiffer;
        position = block.position;
        if (block.hits == 0) break;
        visitWide(position, block.hits, probing, candidate);
        position += 64;
        // Once nothing is looked for, the caller's comparison alone goes
        // faster than this loop.
        if (!probing) break;
    }
    return position;
}
#endif

// The starts in [from, to), eight at a time, on any processor; as
// probeAvx2, without a text to compare.
template <typename Candidate>
std::size_t probeVectors(const char16_t* units, std::size_t from, std::size_t to, std::size_t first,
                         std::size_t second, char16_t one, char16_t two, bool& probing, Candidate& candidate) {
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(std::uint16_t);
    const Lanes ones = Lanes{} + static_cast<std::uint16_t>(one);
    const Lanes twos = Lanes{} + static_cast<std::uint16_t>(two);
    std::size_t position = from;
    for (; position + kLanes <= to && probing; position += kLanes) {
        Lanes a, b;
        std::memcpy(&a, units + position + first, sizeof a);
        std::memcpy(&b, units + position + second, sizeof b);
        const auto hits = (a == ones) & (b == twos);
        std::uint64_t halves[2];
        std::memcpy(halves, &hits, sizeof halves);
        if ((halves[0] | halves[1]) == 0) continue;
        for (std::size_t lane = 0; lane < kLanes && probing; ++lane)
            if (hits[lane] != 0) probing = candidate(position + lane);
    }
    return position;
}

}  // namespace substring_search_detail

// One pattern, looked for in texts of one kind: its two probes are chosen
// once, from a text like those searched.
class PatternSearch {
public:
    // The pattern is not copied: it must outlive this.
    PatternSearch(std::u16string_view pattern, std::u16string_view sample) : pattern_(pattern) {
        if (!pattern.empty()) substring_search_detail::pickProbes(pattern, substring_search_detail::TextSample(sample), first_, second_);
    }

    // Calls visit(position) for every occurrence of the pattern in text, in
    // order, overlapping ones included, until visit returns false. An empty
    // pattern occurs at every position, the end included. False when visit
    // said to stop.
    template <typename Visit>
    bool forEach(std::u16string_view text, Visit visit) const {
        if (pattern_.empty()) {
            for (std::size_t i = 0; i <= text.size(); ++i)
                if (!visit(i)) return false;
            return true;
        }
        if (pattern_.size() > text.size()) return true;
        bool probing = true;
        auto candidate = [&](std::size_t position) { return !holdsAt(text, position) || visit(position); };
        probe(text.data(), nullptr, 0, text.size() - pattern_.size() + 1, text.size(), probing, candidate);
        return probing;
    }

    // Compares text[from, to) with other[from + shift, to + shift) and, while
    // `visiting` holds, calls visit for the occurrences of the pattern that
    // start in [from, to) (they may run on past to), clearing `visiting` when
    // visit returns false. One pass over the text does both, where the
    // processor allows. False when the texts differ there; the occurrences
    // are then not all visited.
    template <typename Visit>
    bool compareAndSearch(std::u16string_view text, std::u16string_view other, std::size_t from, std::size_t to,
                          std::ptrdiff_t shift, Visit& visit, bool& visiting) const {
        const char16_t* theirs = other.data() + shift;
        const std::size_t m = pattern_.size();
        const std::size_t starts = m == 0 || m > text.size() ? from : std::max(from, std::min(to, text.size() - m + 1));
        auto candidate = [&](std::size_t position) { return !holdsAt(text, position) || visit(position); };
        std::size_t position = from;
#if defined(__x86_64__)
        if (m != 0 && wide()) {
            position = substring_search_detail::probeAvx512(text.data(), theirs, position, starts, to, text.size(), near(),
                                                            apart(), pattern_[near()], pattern_[near() + apart()],
                                                            visiting, candidate);
            if (position == substring_search_detail::kDiffer) return false;
        }
        if (m != 0 && visiting && substring_search_detail::hasAvx2()) {
            position = substring_search_detail::probeAvx2(text.data(), theirs, position, starts, first_, second_,
                                                          pattern_[first_], pattern_[second_], visiting, candidate);
            if (position == substring_search_detail::kDiffer) return false;
        }
#endif
        if (std::memcmp(text.data() + position, theirs + position, (to - position) * sizeof(char16_t)) != 0) return false;
        if (visiting && m != 0) probe(text.data(), nullptr, position, starts, text.size(), visiting, candidate);
        return true;
    }

private:
    bool holdsAt(std::u16string_view text, std::size_t position) const {
        return std::memcmp(text.data() + position, pattern_.data(), pattern_.size() * sizeof(char16_t)) == 0;
    }

    std::size_t near() const { return std::min(first_, second_); }
    std::size_t apart() const { return std::max(first_, second_) - near(); }
#if defined(__x86_64__)
    bool wide() const { return apart() <= substring_search_detail::kWideProbeReach && substring_search_detail::hasAvx512(); }
#endif

    // The starts in [from, to) of a text of `size` units through the
    // probes, the fastest way there is.
    template <typename Candidate>
    void probe(const char16_t* units, const char16_t* other, std::size_t from, std::size_t to, std::size_t size,
               bool& probing, Candidate& candidate) const {
        namespace detail = substring_search_detail;
        const char16_t one = pattern_[first_], two = pattern_[second_];
        std::size_t position = from;
#if defined(__x86_64__)
        if (wide())
            position = detail::probeAvx512(units, other, position, to, to, size, near(), apart(), pattern_[near()],
                                           pattern_[near() + apart()], probing, candidate);
        if (probing && detail::hasAvx2())
            position = detail::probeAvx2(units, other, position, to, first_, second_, one, two, probing, candidate);
#endif
        if (probing) position = detail::probeVectors(units, position, to, first_, second_, one, two, probing, candidate);
        for (; position < to && probing; ++position)
            if (units[position + first_] == one && units[position + second_] == two) probing = candidate(position);
    }

    std::u16string_view pattern_;
    std::size_t first_ = 0, second_ = 0;
};

// Calls visit(position) for every occurrence of pattern in text, in order,
// overlapping ones included, until visit returns false. An empty pattern
// occurs at every position, the end included.
template <typename Visit>
void forEachOccurrence(std::u16string_view text, std::u16string_view pattern, Visit visit) {
    PatternSearch(pattern, text).forEach(text, visit);
}

}  // namespace textdiff
