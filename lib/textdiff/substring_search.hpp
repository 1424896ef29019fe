#pragma once
// Finding a short pattern in a long UTF-16 text fast: eight places at a
// time are tested for the pattern's first and last unit with vector
// compares, and only those where both agree are compared in full.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace textdiff {

// Calls visit(position) for every occurrence of pattern in text, in order,
// overlapping ones included, until visit returns false. An empty pattern
// occurs at every position, the end included.
template <typename Visit>
void forEachOccurrence(std::u16string_view text, std::u16string_view pattern, Visit visit) {
    const std::size_t n = text.size(), m = pattern.size();
    if (m == 0) {
        for (std::size_t i = 0; i <= n; ++i)
            if (!visit(i)) return;
        return;
    }
    if (m > n) return;
    const char16_t* const units = text.data();
    // The first and last unit matched; the units between them.
    auto matchesAt = [&](std::size_t position) {
        return m <= 2 || std::memcmp(units + position + 1, pattern.data() + 1, (m - 2) * sizeof(char16_t)) == 0;
    };

    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(std::uint16_t);
    const Lanes firsts = Lanes{} + static_cast<std::uint16_t>(pattern.front());
    const Lanes lasts = Lanes{} + static_cast<std::uint16_t>(pattern.back());
    std::size_t position = 0;
    for (; position + m - 1 + kLanes <= n; position += kLanes) {
        Lanes starts, ends;
        std::memcpy(&starts, units + position, sizeof starts);
        std::memcpy(&ends, units + position + m - 1, sizeof ends);
        const auto hits = (starts == firsts) & (ends == lasts);
        std::uint64_t halves[2];
        std::memcpy(halves, &hits, sizeof halves);
        if ((halves[0] | halves[1]) == 0) continue;
        for (std::size_t lane = 0; lane < kLanes; ++lane)
            if (hits[lane] != 0 && matchesAt(position + lane) && !visit(position + lane)) return;
    }
    for (; position + m <= n; ++position)
        if (units[position] == pattern.front() && units[position + m - 1] == pattern.back() && matchesAt(position) &&
            !visit(position))
            return;
}

}  // namespace textdiff
