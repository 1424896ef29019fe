/*
 * Checks the hasher against fixed digests for empty content, a short text and content just over
 * one block, by way of hash, update in pieces and hashFile.
 */
#include "platform/services/dropbox/content_hash.hpp"

#include <fstream>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Expected values from the definition, computed with Python's hashlib.
TEST(DropboxContentHasherTest, HashesBlockDigests) {
    // Empty content has no blocks, so this is the plain SHA-256 of no bytes.
    EXPECT_EQ(DropboxContentHasher::hash({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const std::string hello = "hello";
    EXPECT_EQ(DropboxContentHasher::hash(BytesView(reinterpret_cast<const std::uint8_t*>(hello.data()), hello.size())),
              "9595c9df90075148eb06860365df33584b75bff782a510c6cd4883a419833d50");

    // Just over one block, fed in pieces that straddle the block boundary.
    Bytes big(4 * 1024 * 1024 + 10);
    // The pattern repeats every 251 bytes, so the blocks don't begin at the same point of it.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>((i * 7 + 3) % 251);
    const std::string expected = "6680e73bcc5cbbff118113bdb154d9cd1960a02bd1fc159d202d0c08c4d842c9";
    DropboxContentHasher pieces;
    // Four pieces reach 3,999,932; the fifth, of 194,382 bytes, crosses the boundary at 4,194,304.
    for (std::size_t offset = 0; offset < big.size(); offset += 999983)
        pieces.update(BytesView(big).subspan(offset, std::min<std::size_t>(999983, big.size() - offset)));
    EXPECT_EQ(pieces.finish(), expected);

    const std::string path = ::testing::TempDir() + "/content_hash_test.bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
    EXPECT_EQ(DropboxContentHasher::hashFile(path), expected);
    EXPECT_EQ(DropboxContentHasher::hashFile(path + ".missing"), std::nullopt);
}

}  // namespace
}  // namespace platform
