/*
 * Holds the block-wise text loops to answers worked out by plain one-unit loops and std::string
 * searches in the tests themselves. The first test sweeps short lengths and moves one differing
 * unit through each position; the bytes it narrows then feed the ASCII checks and the widening.
 * The second draws texts and needles from a fixed seed and compares the folded search with
 * std::string::find, on a lowered copy when case is ignored and on the text itself when it counts.
 */
#include "platform/foundation/unit_blocks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace platform::unit_blocks {
namespace {

// Every answer is checked against the plain loop, for the odd unit at each
// place in, across and after the eight-unit blocks, within texts of each
// length around them.
TEST(UnitBlocks, EachLoopAnswersAsTheUnitByUnitLoopWhereverTheOddUnitStands) {
    // Length 26 makes three full blocks of eight and two units over; length 0 covers empty input.
    for (std::size_t length = 0; length <= 26; ++length)
        for (std::size_t odd = 0; odd <= length; ++odd)
            for (char16_t unit : {u'\n', u'\u2029', u'\u00e9', u'\u20ac', u'\u0080'}) {
                std::u16string text(length, u'a');
                // When odd equals length the text stays all 'a', the case with nothing to stop at.
                if (odd < length) text[odd] = unit;
                SCOPED_TRACE(testing::Message() << "length " << length << ", odd unit " << int(unit) << " at " << odd);

                // Starts five apart fall at different offsets in a block. With length 10 the last
                // start is 10 itself, an empty range whose answer is 10.
                for (std::size_t from = 0; from <= length; from += 5) {
                    std::size_t expected = from;
                    while (expected < length && text[expected] != u'\n' && text[expected] != u'\u2029') ++expected;
                    // No text here holds '\r', so the plain loop above can leave it out.
                    EXPECT_EQ(findAnyOf(text.data(), from, length, u'\n', u'\r', u'\u2029'), expected) << "from " << from;
                }

                std::string bytes(length, '\0');
                auto* narrowed = reinterpret_cast<unsigned char*>(bytes.data());
                char16_t all = 0;
                for (char16_t c : text) all |= c;
                EXPECT_EQ(narrow(text.data(), length, narrowed), all);
                for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(narrowed[i], text[i] & 0xFF) << i;

                std::size_t asciiBytes = 0;
                while (asciiBytes < length && narrowed[asciiBytes] < 0x80) ++asciiBytes;
                EXPECT_EQ(asciiPrefix(narrowed, length), asciiBytes);
                EXPECT_EQ(isAscii(narrowed, length), asciiBytes == length);

                std::u16string widened(length, u'\0');
                widen(narrowed, length, widened.data());
                // A byte must widen without its sign: 0xE9 becomes 0x00E9, not 0xFFE9.
                for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(widened[i], narrowed[i]) << i;

                std::string ascii(length, '\0');
                std::size_t asciiLength = 0;
                while (asciiLength < length && text[asciiLength] < 0x80) ++asciiLength;
                EXPECT_EQ(narrowAscii(text.data(), length, ascii.data()), asciiLength);
                // Only the ASCII prefix is compared; what lies beyond it in the output is left
                // open.
                for (std::size_t i = 0; i < asciiLength; ++i) ASSERT_EQ(ascii[i], static_cast<char>(text[i])) << i;

                // Letters and their neighbours in the code chart, with the odd unit's low byte among them.
                std::string mixed(length, '\0');
                // '@' and '[' stand just outside A-Z, '`' and '{' just outside a-z, so a range one
                // too wide shows up at once.
                for (std::size_t i = 0; i < length; ++i) mixed[i] = "A@Z[a`z{"[i % 8];
                if (odd < length) mixed[odd] = static_cast<char>(unit & 0xFF);
                std::string lowered(length, '\0');
                const bool allAscii = std::all_of(mixed.begin(), mixed.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
                EXPECT_EQ(lowerAscii(reinterpret_cast<const unsigned char*>(mixed.data()), length,
                                     reinterpret_cast<unsigned char*>(lowered.data())),
                          allAscii);
                // With a byte of 0x80 or more in the text only the return value is checked, not
                // the output.
                for (std::size_t i = 0; allAscii && i < length; ++i)
                    ASSERT_EQ(lowered[i], mixed[i] >= 'A' && mixed[i] <= 'Z' ? mixed[i] + 32 : mixed[i]) << i;
            }
}

// Over random texts of few letters, so that first and last bytes often
// match where the whole does not; half of them with the needle planted, in
// any case. Lengths run across the blocks, the copied end and past it.
TEST(UnitBlocks, AFoldedSearchFindsWhatAPlainSearchOfTheLoweredTextFinds) {
    std::mt19937 random(7);
    const auto pick = [&](std::string_view from) { return from[random() % from.size()]; };
    for (int round = 0; round < 40000; ++round) {
        std::string text(random() % 100, '\0'), needle(1 + random() % 72, '\0');
        for (char& c : text) c = pick("aAbB@[");
        // The needle has no upper-case letters, since it is looked up in the lowered text, where
        // one could never match.
        for (char& c : needle) c = pick("ab@[");
        if (round % 2 == 0 && needle.size() <= text.size()) {
            // The + 1 lets the needle end on the last byte: 10 bytes of text and 4 of needle give
            // places 0 to 6.
            const std::size_t at = random() % (text.size() - needle.size() + 1);
            for (std::size_t k = 0; k < needle.size(); ++k)
                text[at + k] = random() % 2 && needle[k] >= 'a' ? static_cast<char>(needle[k] - 32) : needle[k];
        }
        std::string lowered = text;
        for (char& c : lowered) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        ASSERT_EQ(containsFolded(bytes, text.size(), needle, true), lowered.find(needle) != std::string::npos)
            << "\"" << text << "\" holds \"" << needle << "\" ignoring case";
        ASSERT_EQ(containsFolded(bytes, text.size(), needle, false), text.find(needle) != std::string::npos)
            << "\"" << text << "\" holds \"" << needle << "\"";
    }
}

}  // namespace
}  // namespace platform::unit_blocks
