/*
 * Drives a Document through open, edit and close against files in the test container, then
 * compares the bytes left on disk. The fixture's open and close helpers start the operation and
 * run the loop until idle, because the result arrives in a callback. Tests that edit call setText,
 * then updateChangeCount with Done, then close, whose result tells whether the save worked. The
 * last test sets the clock instead, so that the file name made from the time can be predicted.
 */
#include "browser/document.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/testing/test_context.hpp"
#include "shell/defaults_keys.hpp"
#include "support/shared_string_flags.hpp"

namespace browser {
namespace {

class DocumentTest : public platform::TestContext {
protected:
    std::string file(const std::string& name, const std::string& bytes) {
        std::string p = platform::path::append(containerRoot(), name);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns a string.
        EXPECT_TRUE(platform::FileManager().createFile(p, platform::Bytes(bytes.begin(), bytes.end()), true));
        return p;
    }
    std::string contents(const std::string& p) {
        auto bytes = platform::FileManager().read(p);
        // The marker keeps a file that cannot be read apart from an empty one, which yields "".
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }
    std::shared_ptr<Document> open(const std::string& p, bool& opened) {
        auto document = std::make_shared<Document>(platform::Url::file(p));
        // Cleared before the call, so a completion that never runs counts as a failed open.
        opened = false;
        document->open([&](bool ok) { opened = ok; });
        runUntilIdle();
        return document;
    }
    bool close(Document& document) {
        bool closed = false;
        document.close([&](bool ok) { closed = ok; });
        runUntilIdle();
        return closed;
    }
};

std::string latin1(std::u16string_view text) {
    std::string out;
    // Keeps the low byte only: U+00E9 becomes the byte E9. This is Latin-1 only for characters up
    // to U+00FF, so kFrench must stay within that range.
    for (char16_t c : text) out += char(c);
    return out;
}

const std::u16string kFrench =
    u"Les élèves étaient très contents de leur journée à la mer. Ça leur a plu, même s'il a plu. "
    u"Déjà, le garçon naïf mangeait une crème brûlée au café.\n";

TEST_F(DocumentTest, EachEncodingIsReadAndWrittenBackInItself) {
    struct Case {
        const char* name;
        // The UTF-16 cases pass their length of 10 because they contain zero bytes, at the first
        // of which a plain C string would end. The mark is part of bytes but not of text.
        std::string bytes;
        std::u16string text;
        bool byteOrderMark;
    } cases[] = {
        {"utf8", "Project:\n\t- caf\xC3\xA9\n", u"Project:\n\t- café\n", false},
        {"utf8 with mark", "\xEF\xBB\xBF- a\n", u"- a\n", true},
        {"utf16le", std::string("\xFF\xFE-\0 \0\xE9\0\n\0", 10), u"- é\n", true},
        {"utf16be", std::string("\xFE\xFF\0-\0 \0\xE9\0\n", 10), u"- é\n", true},
        {"latin-1", latin1(kFrench), kFrench, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = file(std::string(c.name) + ".txt", c.bytes);
        bool opened = false;
        auto document = open(p, opened);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(document->text());
        EXPECT_EQ(c.text, *document->text());
        platform::TextEncoding read = document->encoding();
        EXPECT_EQ(c.byteOrderMark, read.byteOrderMark);

        // The added é makes the write depend on the encoding: Latin-1 stores it as the one byte
        // E9, UTF-8 as C3 A9.
        document->setText(*document->text() + u"- noté\n");
        document->updateChangeCount(platform::DocumentChangeKind::Done);
        ASSERT_TRUE(close(*document));
        // Read from disk without the Document, so the check covers what was really written and
        // which encoding is detected in it.
        auto again = platform::readTextDetecting(p);
        ASSERT_TRUE(again);
        EXPECT_EQ(c.text + u"- noté\n", again->first);
        EXPECT_EQ(read, again->second);
    }
}

TEST_F(DocumentTest, BytesNoEncodingReadsDoNotOpenAndAreNeverWritten) {
    const std::string bytes = "\x81\x8D\x8F\x90\x9D";
    std::string p = file("binary.txt", bytes);
    bool opened = true;
    auto document = open(p, opened);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(document->text());
    ASSERT_TRUE(document->lastError());
    EXPECT_EQ(264, document->lastError()->code);

    // What an editor leaving the document would do.
    document->setText(u"");
    document->updateChangeCount(platform::DocumentChangeKind::Done);
    EXPECT_FALSE(close(*document));
    // Had the empty text been saved, the file would now read "" instead of the original five
    // bytes.
    EXPECT_EQ(bytes, contents(p));
}

TEST_F(DocumentTest, ATextItsEncodingCannotHoldFailsTheSaveAndLeavesTheFile) {
    std::string p = file("latin.txt", latin1(kFrench));
    bool opened = false;
    auto document = open(p, opened);
    ASSERT_TRUE(opened);
    // U+1D11E lies beyond U+00FF, so this one character is enough to make the whole text
    // impossible to store as Latin-1.
    document->setText(kFrench + u"- \U0001D11E\n");
    document->updateChangeCount(platform::DocumentChangeKind::Done);
    EXPECT_FALSE(close(*document));
    ASSERT_TRUE(document->lastError());
    EXPECT_EQ(517, document->lastError()->code);
    EXPECT_EQ(latin1(kFrench), contents(p));
}

TEST_F(DocumentTest, NoTextIsSavedAsAnEmptyFile) {
    std::string p = file("a.txt", "- a\n");
    bool opened = false;
    auto document = open(p, opened);
    ASSERT_TRUE(opened);
    // No text at all, as opposed to an empty string; the file must still exist afterwards, since a
    // missing one would read "<missing>".
    document->setText(std::nullopt);
    document->updateChangeCount(platform::DocumentChangeKind::Done);
    EXPECT_TRUE(close(*document));
    EXPECT_EQ("", contents(p));
}

TEST_F(DocumentTest, ANewDocumentIsAnEmptyFileNamedAfterTheTimeAndOpensNoEditor) {
    // Built in the device's time zone because the file name is expected to show local time:
    // 23:59:59 on 31 January 2024 gives 20240131-235959.
    platform::Date last = platform::date({2024, 1, 31, 23, 59, 59}, platform::TimeZone::device());
    advanceBy(last.secondsSince1970 - platform::now().secondsSince1970);
    std::vector<std::shared_ptr<Document>> made;
    Document::createDocument([&](std::shared_ptr<Document> document) { made.push_back(std::move(document)); });
    // Checked before the loop runs: the flag must already be set when createDocument returns,
    // whereas the document comes later.
    EXPECT_EQ(shell::DoNotLaunchEditorValue, shell::sharedStringFlags().OpenNewCloudFile);
    EXPECT_TRUE(made.empty()) << "handed back on a later turn";
    runUntilIdle();
    ASSERT_EQ(1u, made.size());
    std::string expected = platform::path::append(platform::FileManager::shared().tmp(), "20240131-235959.nodewick");
    EXPECT_EQ(expected, made[0]->fileURL().path());
    EXPECT_EQ("", contents(expected));
    EXPECT_EQ(platform::DocumentState::Closed, made[0]->state());

    // Within the same second the name is the same, and the file is replaced.
    ASSERT_TRUE(platform::FileManager().createFile(expected, platform::Bytes{'o', 'l', 'd'}, true));
    Document::createDocument([&](std::shared_ptr<Document> document) { made.push_back(std::move(document)); });
    runUntilIdle();
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(expected, made[1]->fileURL().path());
    // The file held "old" just before, so empty contents show that it was replaced and not reused.
    EXPECT_EQ("", contents(expected));

    platform::UserDefaults::standard().set(shell::TextFileDefaultExtensionDefaultsAKey, platform::Value(u"ft"));
    Document::createDocument([&](std::shared_ptr<Document> document) { made.push_back(std::move(document)); });
    runUntilIdle();
    ASSERT_EQ(3u, made.size());
    // The changed default applies to the next document created, with the time part of the name
    // unaffected.
    EXPECT_EQ("20240131-235959.ft", made[2]->fileURL().lastPathComponent());
}

}  // namespace
}  // namespace browser
