#include "support/string_helpers.hpp"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/foundation/container.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace shell {
namespace {

using platform::TextEncoding;

class StringHelpersTest : public platform::TestContext {
protected:
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = platformContext().container().tmp() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string readBytes(const std::string& path) {
        auto bytes = platform::FileManager::shared().read(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
    }
};

TEST_F(StringHelpersTest, ReadsEachEncodingAndReportsIt) {
    struct Case {
        std::string name, bytes;
        std::u16string text;
        std::string encoding;   // empty: anything but UTF-8
    } cases[] = {
        {"utf8", "caf\xc3\xa9", u"caf\u00e9", "UTF-8"},
        {"utf8bom", "\xef\xbb\xbf" "caf\xc3\xa9", u"caf\u00e9", "UTF-8"},
        {"utf16le", std::string("\xff\xfe" "c\0a\0f\0\xe9\0", 10), u"caf\u00e9", "UTF-16LE"},
        {"utf16be", std::string("\xfe\xff\0c\0a\0f\0\xe9", 10), u"caf\u00e9", "UTF-16BE"},
        {"latin1", "Le caf\xe9 est tr\xe8s bon, il co\xfbte deux \xe9" "cus et na\xefvet\xe9 oblige.",
         u"Le caf\u00e9 est tr\u00e8s bon, il co\u00fbte deux \u00e9cus et na\u00efvet\u00e9 oblige.", ""},
        {"empty", "", u"", "UTF-8"},
    };
    for (const auto& c : cases) {
        TextEncoding used{"unset"};
        platform::Error error;
        auto text = myStringWithContentsOfFile(writeFile(c.name, c.bytes), &used, &error);
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(*text, c.text) << c.name;
        if (c.encoding.empty())
            EXPECT_NE(used, TextEncoding::UTF8) << c.name << " " << used.icuName;
        else
            EXPECT_EQ(used.icuName, c.encoding) << c.name;
        // Saved back unchanged in the encoding reported, the file is as it was, its byte-order mark included.
        const std::string copy = writeFile(c.name + ".saved", "");
        ASSERT_TRUE(platform::writeText(copy, *text, used, true)) << c.name;
        EXPECT_EQ(readBytes(copy), c.bytes) << c.name;
    }
}

TEST_F(StringHelpersTest, UnreadableFileGivesNoTextAndTheError) {
    TextEncoding used{"unset"};
    platform::Error error;
    EXPECT_FALSE(myStringWithContentsOfFile(platformContext().container().tmp() + "/missing", &used, &error));
    EXPECT_EQ(error.domain, "NSPOSIXErrorDomain");
    EXPECT_EQ(used.icuName, "unset");
    // Both out-parameters may be left out.
    EXPECT_TRUE(myStringWithContentsOfFile(writeFile("plain", "x"), nullptr, nullptr));
}

// Detection reads strict UTF-8 itself, so only a file that changes between the two reads gets to the
// UTF-8 fallback: a pipe serves the first reader bytes that fit no encoding, the next one UTF-8 text.
TEST_F(StringHelpersTest, TheUtf8FallbackReportsUtf8) {
    const std::string pipe = platformContext().container().tmp() + "/changing.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int closes = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(closes, 0);
    ASSERT_GE(::inotify_add_watch(closes, pipe.c_str(), IN_CLOSE_NOWRITE), 0);
    std::thread writer([&] {
        const auto serve = [&](std::string_view bytes) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);   // waits for a reader
            if (fd < 0) return;
            (void)!::write(fd, bytes.data(), bytes.size());
            ::close(fd);
        };
        serve("\xff\xfe\x41");   // a UTF-16 mark and an odd byte
        char events[512];
        (void)!::read(closes, events, sizeof events);   // the first reader is done
        serve("plain");
    });
    TextEncoding used{"unset"};
    platform::Error error;
    const auto text = myStringWithContentsOfFile(pipe, &used, &error);
    // A reader for the writer, should the helper have read only once.
    const int spare = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    ::close(spare);
    ::close(closes);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, u"plain");
    EXPECT_EQ(used, TextEncoding::UTF8);
}

TEST(DropboxPathTest, KeyIgnoresCaseAndNormalisation) {
    // "/Sub/Ä.TXT" with a decomposed A-umlaut.
    EXPECT_EQ(normalizedDropboxPath(std::string_view("/Sub/A\xcc\x88.TXT")), "/sub/\xc3\xa4.txt");
    EXPECT_EQ(normalizedDropboxPath(std::u16string_view(u"/Sub/A\u0308.TXT")), u"/sub/\u00e4.txt");
    EXPECT_TRUE(isEqualToDropboxPath("/Notes.TXT", "/notes.txt"));
    EXPECT_TRUE(isEqualToDropboxPath("/A\xcc\x88", "/\xc3\xa4"));
    EXPECT_FALSE(isEqualToDropboxPath("/a.txt", "/b.txt"));
}

// Each character by its own simple mapping, as the service folds names: no expansion, no context.
TEST(DropboxPathTest, KeyFoldsCaseAsDropboxDoes) {
    struct Case {
        std::u16string_view a, b;
        bool same;
    } cases[] = {
        {u"\u0130.txt", u"i.txt", true},            // İ is i, not i with a dot above
        {u"\u0130.txt", u"i\u0307.txt", false},
        {u"\u039F\u0394\u039F\u03A3.txt", u"\u03BF\u03B4\u03BF\u03C3.txt", true},   // a final Σ is σ
        {u"\u03BF\u03B4\u03BF\u03C2.txt", u"\u03BF\u03B4\u03BF\u03C3.txt", false},   // ς stays ς
        {u"STRASSE.txt", u"stra\u00DFe.txt", false},   // no case folding of ß
        {u"\U00010400.txt", u"\U00010428.txt", true},   // outside the basic plane
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizedDropboxPath(c.a) == normalizedDropboxPath(c.b), c.same)
            << platform::utf8(c.a) << " / " << platform::utf8(c.b);
}

TEST(WordSteppingTest, ForwardAndBackward) {
    const std::u16string text = u"  don't stop, now";   // indexes: d=2, s=8, n=14, length 17
    struct Case {
        std::size_t index;
        bool forward;
        std::size_t expected;
    } cases[] = {
        {3, true, 8},      // inside a word: the next word's start; the apostrophe does not split
        {0, true, 2},      // leading blanks: the first word
        {14, true, 17},    // the last word: the end
        {17, true, 17},
        {7, false, 2},     // just after "don't": its start
        {13, false, 8},    // after "stop, ": the start of "stop"
        {1, false, 0},     // inside the leading blanks
        {0, false, 0},
        {17, false, 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextWordFromIndex(text, c.index, c.forward), c.expected) << c.index << (c.forward ? " fwd" : " back");
}

TEST(WordSteppingTest, SurrogatePairsStayWhole) {
    const std::u16string text = u"a \U0001D400b c";   // a math bold A (two units) starts the second word
    EXPECT_EQ(nextWordFromIndex(text, 0, true), 2u);
    EXPECT_EQ(nextWordFromIndex(text, 5, false), 2u);
}

TEST(StatisticsTest, CountsParagraphsWordsAndUnits) {
    struct Case {
        std::u16string text;
        std::size_t paragraphs, words, characters;
    } cases[] = {
        {u"", 0, 0, 0},
        {u"one two\n\nthree", 3, 3, 14},
        {u"... --- !!!", 1, 0, 11},          // punctuation alone is no word
        {u"it's 42 caf\u00e9s\n", 1, 3, 14},
        {u"a\tb\nc", 2, 3, 5},
    };
    for (const auto& c : cases) {
        std::size_t paragraphs = 99, words = 99, characters = 99;
        statistics(c.text, &paragraphs, &words, &characters);
        EXPECT_EQ(paragraphs, c.paragraphs) << platform::utf8(c.text);
        EXPECT_EQ(words, c.words) << platform::utf8(c.text);
        EXPECT_EQ(characters, c.characters) << platform::utf8(c.text);
    }
    statistics(u"x", nullptr, nullptr, nullptr);   // every out-parameter is optional
}

TEST(MarkdownTest, ConvertsToHtml) {
    auto html = markdownToHTML(u"# Caf\u00e9\n\nSome *text*.");
    ASSERT_TRUE(html);
    EXPECT_NE(html->find(u"Caf\u00e9</h1>"), std::u16string::npos);
    EXPECT_NE(html->find(u"<em>text</em>"), std::u16string::npos);
    EXPECT_FALSE(markdownToHTML(u""));
}

}  // namespace
}  // namespace shell
