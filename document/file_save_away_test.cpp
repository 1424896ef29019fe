// A save away from the main thread writes only over the text last known in
// the file, and is finished on the spot when it must be done before the
// program goes on; the known text is kept in UTF-8 and compared without
// being turned back into UTF-16.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "document/document_text_file.hpp"
#include "document/file_save_away.hpp"
#include "document/known_file_text.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/temporary_files.hpp"
#include "platform/testing/test_context.hpp"

namespace document {
namespace {

void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::shared_ptr<const std::string> utf8(const std::string& bytes) { return std::make_shared<const std::string>(bytes); }

TEST(KnownFileTextTest, HoldsExactlyTheTextItWasMadeOfInEveryPlaneAndNothingLongerOrShorter) {
    const std::u16string texts[] = {u"", u"- plain\n", u"caf\u00e9 \u20ac \U0001F600\n", u"a\xD800z", u"\xDC00"};
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(platform::utf8(text));
        const KnownFileText known(text);
        EXPECT_EQ(known.utf8(), platform::utf8(text));
        EXPECT_TRUE(known.holds(text));
        EXPECT_FALSE(known.holds(text + u"x"));
        if (!text.empty()) {
            EXPECT_FALSE(known.holds(text.substr(0, text.size() - 1)));
        }
        EXPECT_EQ(known.text(), platform::u16(platform::utf8(text)));
    }
    EXPECT_FALSE(KnownFileText(u"caf\u00e9").holds(u"cafe"));

    // A long document's text, and the same text with one character changed in its middle.
    std::u16string document;
    for (int line = 0; line < 20000; ++line) document += u"\t- item " + platform::u16(std::to_string(line)) + u" @due\n";
    const KnownFileText known(document);
    EXPECT_TRUE(known.holds(document));
    EXPECT_EQ(known.utf8Size(), document.size());
    std::u16string changed = document;
    changed[changed.size() / 2] = u'#';
    EXPECT_FALSE(known.holds(changed));
    EXPECT_EQ(KnownFileText::fromUTF8(known.utf8()).text(), document);

    // Held against a file's bytes a piece at a time: the same bytes, one changed, one more, CRLF line ends.
    const std::string folder = platform::makeTemporaryFolder("known-file-text");
    const std::string file = folder + "/List.txt";
    const std::string bytes = platform::utf8(document);
    struct Case {
        const char* name;
        std::string onDisk;
        bool held;
    } cases[] = {
        {"the text", bytes, true},
        {"one byte changed", bytes.substr(0, bytes.size() - 2) + "#\n", false},
        {"one byte more", bytes + "x", false},
        {"CRLF line ends", std::string("a\r\n"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(file, c.onDisk);
        EXPECT_EQ(known.isUTF8InFile(file), c.held);
    }
    put(file, "");
    EXPECT_TRUE(KnownFileText().isUTF8InFile(file));
    EXPECT_FALSE(known.isUTF8InFile(folder + "/none.txt"));
    std::filesystem::remove_all(folder);
}

class FileSaveAwayTest : public platform::TestContext {
protected:
    FileSaveAwayTest() : platform::TestContext(platform::DispatchMode::Manual) {}
    std::string folder = platform::makeTemporaryFolder("file-save-away");
    std::string file = folder + "/List.txt";
    ~FileSaveAwayTest() override { std::filesystem::remove_all(folder); }
};

// What the file holds when the save runs, and whether the new text goes over it; a check
// finds the known text in the same files and writes nothing.
TEST_F(FileSaveAwayTest, WritesOnlyOverTheKnownTextWhereACheckFindsIt) {
    struct Case {
        const char* name;
        std::string onDisk;   // empty: no file
        bool written;
    } cases[] = {
        {"the known text", "one\ntwo\n", true},
        {"the known text with CRLF line ends", "one\r\ntwo\r\n", true},
        {"changed by another program", "one\ntwo\nthree\n", false},
        {"gone", "", false},
        {"in another encoding", std::string("\xFF\xFE", 2) + std::string("o\0n\0e\0\n\0t\0w\0o\0\n\0", 16), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        if (!c.onDisk.empty()) put(file, c.onDisk);
        const SavedAway checked = checkKnownText(file, KnownFileText(u"one\ntwo\n"), platform::TextEncoding::UTF8);
        EXPECT_EQ(checked.held, c.written);
        EXPECT_FALSE(checked.written);
        if (!c.onDisk.empty()) {
            EXPECT_EQ(platform::fileContents(file), c.onDisk) << "a check writes nothing";
        }
        const SavedAway saved =
            saveOverKnownText(file, KnownFileText(u"one\ntwo\n"), utf8("one\ntwo!\n"), platform::TextEncoding::UTF8);
        EXPECT_EQ(saved.written, c.written);
        EXPECT_FALSE(saved.writeError);
        if (c.written) {
            EXPECT_EQ(platform::fileContents(file), "one\ntwo!\n");
            EXPECT_TRUE(saved.known.holds(u"one\ntwo!\n"));
            EXPECT_FALSE(saved.known.isFileStamp(platform::FileManager::shared().stat(file, true)))
                << "a stamp as fresh as the write is not trusted";
        } else if (!c.onDisk.empty()) {
            EXPECT_EQ(platform::fileContents(file), c.onDisk) << "left as it was";
        } else {
            EXPECT_FALSE(std::filesystem::exists(file)) << "not made again";
        }
    }
}

TEST_F(FileSaveAwayTest, WritesInTheFilesEncodingAndTrustsOnlyAStampOlderThanTheFileSystemsTick) {
    put(file, "caf\xE9\n");
    platform::TextEncoding eightBit = platform::TextEncoding::UTF8;
    ASSERT_TRUE(readDocumentText(file, eightBit));
    ASSERT_FALSE(eightBit.isSameEncoding(platform::TextEncoding::UTF8));
    SavedAway saved = saveOverKnownText(file, KnownFileText(u"caf\u00e9\n"), utf8("caf\xC3\xA9s\n"), eightBit);
    ASSERT_TRUE(saved.written);
    EXPECT_EQ(saved.encoding, eightBit);
    EXPECT_EQ(platform::fileContents(file), "caf\xE9s\n");
    // Another program rewrites it at once with as many bytes: within the file system's tick the
    // stamp may stay the same, so the file is read and held against the text, and left as it is.
    put(file, "CAF\xC9S\n");
    EXPECT_FALSE(saveOverKnownText(file, saved.known, utf8("caf\xC3\xA9s!\n"), eightBit).written);
    EXPECT_EQ(platform::fileContents(file), "CAF\xC9S\n");

    // A stamp taken well after the file's last change is trusted: the file is not read again, so a
    // known text that no longer matches it is not noticed...
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    KnownFileText stale(u"not what the file holds\n");
    stale.setFileStamp(platform::FileManager::shared().stat(file, true));
    EXPECT_TRUE(stale.isFileStamp(platform::FileManager::shared().stat(file, true)));
    EXPECT_TRUE(saveOverKnownText(file, stale, utf8("mine\n"), eightBit).written);
    // ...while any write since gives the file a new stamp.
    EXPECT_FALSE(stale.isFileStamp(platform::FileManager::shared().stat(file, true)));
}

TEST_F(FileSaveAwayTest, ACharacterTheFilesEncodingCannotHoldIsWrittenInUTF8) {
    put(file, "caf\xE9\n");
    platform::TextEncoding eightBit = platform::TextEncoding::UTF8;
    ASSERT_TRUE(readDocumentText(file, eightBit));
    const SavedAway saved =
        saveOverKnownText(file, KnownFileText(u"caf\u00e9\n"), utf8("caf\xC3\xA9 \xE2\x86\x92\n"), eightBit);
    ASSERT_TRUE(saved.written);
    EXPECT_EQ(saved.encoding, platform::TextEncoding::UTF8);
    EXPECT_EQ(platform::fileContents(file), "caf\xC3\xA9 \xE2\x86\x92\n");
}

TEST_F(FileSaveAwayTest, FinishingRunsTheWorkOnTheSpotOrWaitsForItAndThenTheEndOnce) {
    put(file, "one\n");
    int works = 0, ends = 0;
    auto save = FileSaveAway::start(
        [&] {
            ++works;
            return saveOverKnownText(file, KnownFileText(u"one\n"), utf8("two\n"), platform::TextEncoding::UTF8);
        },
        [&](SavedAway saved) {
            ++ends;
            EXPECT_TRUE(saved.written);
        });
    EXPECT_FALSE(save->workDone());
    save->finish();
    EXPECT_EQ(works, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(platform::fileContents(file), "two\n");
    // The worker's turn comes later and finds the work done.
    platformContext().dispatcher().runAllJobs();
    runUntilIdle();
    EXPECT_EQ(works, 1);
    EXPECT_EQ(ends, 1);

    // Run by a worker: its end comes on the main loop, once, also when finished before that.
    auto later = FileSaveAway::start([&] { ++works; return SavedAway{}; }, [&](SavedAway) { ++ends; });
    platformContext().dispatcher().runAllJobs();
    EXPECT_TRUE(later->workDone());
    EXPECT_EQ(ends, 1);
    later->finish();
    runUntilIdle();
    EXPECT_EQ(works, 2);
    EXPECT_EQ(ends, 2);
}

}  // namespace
}  // namespace document
