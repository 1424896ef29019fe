/*
 * Checks encoding and decoding against known pairs, then the refusal of malformed text.
 */
#include "platform/foundation/base64.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

Bytes bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(Base64, Rfc4648VectorsAndBadInput) {
    // The last pair passes its length explicitly because its bytes include a zero, where a plain
    // literal would be cut short.
    const std::pair<std::string_view, std::string_view> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {std::string_view("\xFF\xFE\x00", 3), "//4A"},
    };
    for (auto [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(bytes(plain)), encoded);
        EXPECT_EQ(base64Decode(encoded), bytes(plain)) << encoded;
    }
    // Covers wrong lengths, excess or misplaced padding, and foreign characters.
    for (std::string_view bad : {"Zg=", "Zg", "Z===", "Zg==Zg==", "Zm9v!A==", "Zm 9v", "=Zm9"})
        EXPECT_FALSE(base64Decode(bad)) << bad;
}

}  // namespace
}  // namespace platform
