#pragma once
// The loops that pass over every unit of a document's text as it is read,
// parsed and written, eight UTF-16 units at a time. They are written with
// the compiler's vector types, which it turns into SSE2 on x86-64 (and into
// plain loops where there is no such unit): at -O2 it vectorizes none of
// these loops by itself, and each costs several times as much a unit alone.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform::unit_blocks {

using Units = std::uint16_t __attribute__((vector_size(16)));
// What comparing two blocks of units gives: all ones in a lane that holds.
using Lanes = std::int16_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(8)));
inline constexpr std::size_t kUnits = sizeof(Units) / sizeof(std::uint16_t);

inline Units load(const char16_t* units) {
    Units block;
    std::memcpy(&block, units, sizeof block);
    return block;
}

// The first lane that is set in a compare's lanes (all ones or all zeros
// each), kUnits for none.
inline std::size_t firstSetLane(Lanes lanes) {
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    if (halves[0]) return static_cast<std::size_t>(std::countr_zero(halves[0])) / 16;
    if (halves[1]) return kUnits / 2 + static_cast<std::size_t>(std::countr_zero(halves[1])) / 16;
    return kUnits;
}

// The first position in [from, size) whose unit is a, b or c; size for none.
inline std::size_t findAnyOf(const char16_t* units, std::size_t from, std::size_t size, char16_t a, char16_t b,
                             char16_t c) {
    const Units as = Units{} + a, bs = Units{} + b, cs = Units{} + c;
    std::size_t i = from;
    for (; i + kUnits <= size; i += kUnits) {
        const Units block = load(units + i);
        const std::size_t lane = firstSetLane((block == as) | (block == bs) | (block == cs));
        if (lane < kUnits) return i + lane;
    }
    for (; i < size; ++i)
        if (units[i] == a || units[i] == b || units[i] == c) return i;
    return size;
}

// Writes the `count` bytes as as many units.
inline void widen(const unsigned char* bytes, std::size_t count, char16_t* out) {
    std::size_t i = 0;
    for (; i + kUnits <= count; i += kUnits) {
        Bytes block;
        std::memcpy(&block, bytes + i, sizeof block);
        const Units wide = __builtin_convertvector(block, Units);
        std::memcpy(out + i, &wide, sizeof wide);
    }
    for (; i < count; ++i) out[i] = bytes[i];
}

// Writes the low byte of each of the `count` units; answers all the units
// or'ed together, which is above 0xFF when one of them did not fit a byte.
inline char16_t narrow(const char16_t* units, std::size_t count, unsigned char* out) {
    Units seen{};
    std::size_t i = 0;
    for (; i + kUnits <= count; i += kUnits) {
        const Units block = load(units + i);
        seen |= block;
        const Bytes narrowed = __builtin_convertvector(block, Bytes);
        std::memcpy(out + i, &narrowed, sizeof narrowed);
    }
    char16_t all = 0;
    for (std::size_t lane = 0; lane < kUnits; ++lane) all |= seen[lane];
    for (; i < count; ++i) {
        all |= units[i];
        out[i] = static_cast<unsigned char>(units[i]);
    }
    return all;
}

// How many of the `count` bytes come before the first that is not ASCII.
inline std::size_t asciiPrefix(const unsigned char* bytes, std::size_t count) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::size_t i = 0;
    for (; i + sizeof kHighBits <= count; i += sizeof kHighBits) {
        std::uint64_t block;
        std::memcpy(&block, bytes + i, sizeof block);
        if (block & kHighBits) break;
    }
    while (i < count && bytes[i] < 0x80) ++i;
    return i;
}

// Whether all of the `count` bytes are ASCII: eight at a time, the last
// eight overlapping those before them, with no early stop, since most texts
// asked about are short and ASCII.
inline bool isAscii(const unsigned char* bytes, std::size_t count) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::uint64_t seen = 0, block;
    if (count < sizeof block) {
        for (std::size_t i = 0; i < count; ++i) seen |= bytes[i];
        return (seen & 0x80) == 0;
    }
    for (std::size_t i = 0; i + sizeof block <= count; i += sizeof block) {
        std::memcpy(&block, bytes + i, sizeof block);
        seen |= block;
    }
    std::memcpy(&block, bytes + count - sizeof block, sizeof block);
    return ((seen | block) & kHighBits) == 0;
}

// Writes the units before the first that is not ASCII as bytes; how many.
inline std::size_t narrowAscii(const char16_t* units, std::size_t count, char* out) {
    const Units high = Units{} + 0xFF80;
    std::size_t i = 0;
    for (; i + kUnits <= count; i += kUnits) {
        const Units block = load(units + i);
        if (firstSetLane((block & high) != 0) < kUnits) break;
        const Bytes narrowed = __builtin_convertvector(block, Bytes);
        std::memcpy(out + i, &narrowed, sizeof narrowed);
    }
    for (; i < count && units[i] < 0x80; ++i) out[i] = static_cast<char>(units[i]);
    return i;
}

// Writes the `count` bytes with A to Z lower-cased; false when one of them
// is not ASCII (what was written is then of no use).
inline bool lowerAscii(const unsigned char* bytes, std::size_t count, unsigned char* out) {
    using Wide = std::uint8_t __attribute__((vector_size(16)));
    const Wide a = Wide{} + 'A', letters = Wide{} + 26, toLower = Wide{} + 0x20;
    Wide seen{};
    std::size_t i = 0;
    for (; i + sizeof(Wide) <= count; i += sizeof(Wide)) {
        Wide block;
        std::memcpy(&block, bytes + i, sizeof block);
        seen |= block;
        block += reinterpret_cast<Wide>(block - a < letters) & toLower;
        std::memcpy(out + i, &block, sizeof block);
    }
    unsigned char all = 0;
    for (std::size_t lane = 0; lane < sizeof(Wide); ++lane) all |= seen[lane];
    for (; i < count; ++i) {
        const unsigned char c = bytes[i];
        all |= c;
        out[i] = static_cast<unsigned char>(static_cast<unsigned char>(c - 'A') < 26 ? c + 0x20 : c);
    }
    return (all & 0x80) == 0;
}

// Whether the `count` bytes of ASCII text hold `needle` (a non-empty
// ASCII text, already lower-cased where `lower`), reading A to Z as a to z
// where `lower`. Sixteen places at a time are tried by their first and last
// bytes, and only those that pass are compared whole.
inline bool containsFolded(const unsigned char* text, std::size_t count, std::string_view needle, bool lower) {
    using Wide = std::uint8_t __attribute__((vector_size(16)));
    constexpr std::size_t kBlock = sizeof(Wide);
    const std::size_t length = needle.size();
    if (length == 0 || length > count) return false;
    const auto folded = [lower](unsigned char c) {
        return static_cast<unsigned char>(lower && static_cast<unsigned char>(c - 'A') < 26 ? c + 0x20 : c);
    };
    const auto first = static_cast<unsigned char>(needle.front()), last = static_cast<unsigned char>(needle.back());
    // A byte folds to a lower-case letter just when, with 0x20 set, it is
    // that letter; any other byte must be itself.
    const auto caseBit = [lower](unsigned char c) -> std::uint8_t {
        return lower && static_cast<unsigned char>(c - 'a') < 26 ? 0x20 : 0;
    };
    const Wide firsts = Wide{} + first, lasts = Wide{} + last;
    const Wide firstCase = Wide{} + caseBit(first), lastCase = Wide{} + caseBit(last);
    const auto load = [](const unsigned char* at) {
        Wide block;
        std::memcpy(&block, at, sizeof block);
        return block;
    };
    const auto matchesAt = [&](const unsigned char* at) {
        for (std::size_t k = 1; k + 1 < length; ++k)
            if (folded(at[k]) != static_cast<unsigned char>(needle[k])) return false;
        return true;
    };
    // The block of places from `at` on, whose length - 1 + kBlock bytes can be read.
    const auto inBlock = [&](const unsigned char* at) {
        const Wide hits =
            reinterpret_cast<Wide>(((load(at) | firstCase) == firsts) & ((load(at + length - 1) | lastCase) == lasts));
        std::uint64_t halves[2];
        std::memcpy(halves, &hits, sizeof halves);
        for (std::size_t half = 0; half < 2; ++half)
            for (std::uint64_t lanes = halves[half]; lanes;) {
                const int bit = std::countr_zero(lanes);   // a lane's lowest bit: its byte's eight are all set
                if (matchesAt(at + half * 8 + static_cast<std::size_t>(bit) / 8)) return true;
                lanes &= ~(std::uint64_t{0xFF} << bit);
            }
        return false;
    };
    const std::size_t places = count - length + 1;
    if (places < kBlock) {
        for (std::size_t i = 0; i < places; ++i)
            if (folded(text[i]) == first && folded(text[i + length - 1]) == last && matchesAt(text + i)) return true;
        return false;
    }
    std::size_t i = 0;
    for (; i + kBlock <= places; i += kBlock)
        if (inBlock(text + i)) return true;
    // The last places in a block that ends with them, over some tried already.
    return i < places && inBlock(text + places - kBlock);
}

}  // namespace platform::unit_blocks
