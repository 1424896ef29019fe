// Screens that ask for the same long file while it is read share one read:
// the first still there gets its parse, every other one still there the text
// and a parse of its own, both made away from the main thread.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "document/long_file_read.hpp"
#include "platform/testing/temporary_files.hpp"
#include "platform/testing/test_context.hpp"

namespace document {
namespace {

class LongFileReadTest : public platform::TestContext {
protected:
    LongFileReadTest() : platform::TestContext(platform::DispatchMode::Manual) {}
    ~LongFileReadTest() override { std::filesystem::remove_all(folder); }
    std::string folder = platform::makeTemporaryFolder("long-file-read");
    std::string file = folder + "/List.txt";
};

TEST_F(LongFileReadTest, AsksForTheSameFileWhileItIsReadShareTheReadAndEachStillThereGetsATreeParsedAway) {
    std::ofstream(file) << "Project:\r\n\t- one\r\n";
    auto gone = std::make_unique<platform::LifetimeToken>();
    platform::LifetimeToken first, second;
    std::optional<LongFileRead> toGone, toFirst, toSecond;
    readLongFileAway(file, platform::TextEncoding::UTF8, gone->watch(), [&](LongFileRead read) { toGone = std::move(read); });
    readLongFileAway(file, platform::TextEncoding::UTF8, first.watch(), [&](LongFileRead read) { toFirst = std::move(read); });
    readLongFileAway(file, platform::TextEncoding::UTF8, second.watch(), [&](LongFileRead read) { toSecond = std::move(read); });
    EXPECT_EQ(platformContext().dispatcher().pendingJobs(), 1u) << "one read for the three";
    gone.reset();
    platformContext().dispatcher().runAllJobs();
    runUntilIdle();
    EXPECT_TRUE(toFirst && toFirst->parsed);
    EXPECT_FALSE(toSecond) << "the second's tree is parsed away before it hears";
    EXPECT_EQ(platformContext().dispatcher().pendingJobs(), 1u);
    platformContext().dispatcher().runAllJobs();
    runUntilIdle();

    EXPECT_FALSE(toGone);
    ASSERT_TRUE(toFirst && toSecond);
    for (const LongFileRead* read : {&*toFirst, &*toSecond}) {
        ASSERT_TRUE(read->text);
        EXPECT_EQ(*read->text, u"Project:\n\t- one\n");
        EXPECT_EQ(read->lineEnding, u"\r\n");
        EXPECT_EQ(read->info.size, 18u);
        ASSERT_TRUE(read->known) << "the known text is made away as well";
        EXPECT_TRUE(read->known->holds(u"Project:\n\t- one\n"));
    }
    for (LongFileRead* read : {&*toFirst, &*toSecond}) {
        ASSERT_TRUE(read->parsed);
        EXPECT_EQ(model::Tree(std::move(*read->parsed)).textContent(), u"Project:\n\t- one\n");
    }

    // Once it has ended, the next ask reads the file again.
    readLongFileAway(file, platform::TextEncoding::UTF8, first.watch(), [](LongFileRead) {});
    EXPECT_EQ(platformContext().dispatcher().pendingJobs(), 1u);
    platformContext().dispatcher().runAllJobs();
    runUntilIdle();
}

}  // namespace
}  // namespace document
