#include "platform/foundation/utf8_piece_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/text.hpp"

namespace platform {
namespace {

BytesView viewOf(std::string_view bytes) { return BytesView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()); }

std::optional<std::u16string> decodeInPieces(std::string_view bytes, const std::vector<std::size_t>& cuts) {
    Utf8PieceDecoder decoder;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        decoder.add(viewOf(bytes.substr(from, cut - from)));
        from = cut;
    }
    decoder.add(viewOf(bytes.substr(from)));
    return decoder.finish();
}

// Wherever the pieces are cut, the text (or the failure) is that of the
// bytes decoded at once.
TEST(Utf8PieceDecoder, CutsAnywhereGiveTheWholeDecoding) {
    const std::string_view inputs[] = {
        "",
        "plain ascii",
        "A\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E z",   // two-, three- and four-byte characters
        "\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
        "ok \xC3\x28 no",                             // a lead byte without its continuation
        "\xE2\x82",                                   // cut off at the end of the file
        "tail \xF0\x9D\x84",
        "\x80 stray continuation",
        "a\xC0\x80",                                  // overlong
        "\xED\xA0\x80",                               // an encoded surrogate
        "\xF5\x80\x80\x80",                           // past U+10FFFF
        "\xE2\x82\xAC\x82",                           // one continuation too many
    };
    // Each also between and after runs of ASCII long enough to be widened a block at a time.
    const std::string run = "twenty ascii bytes..";
    std::vector<std::string> cases;
    for (std::string_view input : inputs) {
        cases.emplace_back(input);
        cases.push_back(run + std::string(input) + run);
        cases.push_back(std::string(input) + run + run);
    }
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        const std::optional<std::u16string> whole = u16Strict(viewOf(bytes));
        EXPECT_EQ(decodeInPieces(bytes, {}), whole);
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) EXPECT_EQ(decodeInPieces(bytes, {cut}), whole) << cut;
        std::vector<std::size_t> everyByte;
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) everyByte.push_back(cut);
        EXPECT_EQ(decodeInPieces(bytes, everyByte), whole);
    }
}

TEST(Utf8PieceDecoder, TakesNothingAfterBadBytes) {
    Utf8PieceDecoder decoder;
    EXPECT_TRUE(decoder.add(viewOf("fine")));
    EXPECT_FALSE(decoder.add(viewOf("\xC3\x28 more")));
    EXPECT_FALSE(decoder.add(viewOf("fine again")));
    EXPECT_FALSE(decoder.finish());
}

}  // namespace
}  // namespace platform
