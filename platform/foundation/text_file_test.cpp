#include "platform/foundation/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

class TextFileTest : public TestContext {
protected:
    std::string file(std::string_view name, std::string_view bytes) {
        std::string p = path::append(containerRoot(), name);
        EXPECT_TRUE(FileManager::shared().writeAtomically(p, BytesView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
        return p;
    }
    std::string contents(const std::string& p) {
        auto b = FileManager::shared().read(p);
        return b ? std::string(b->begin(), b->end()) : "<unreadable>";
    }
};

// "Aé𝄞" in each encoding.
TEST_F(TextFileTest, ByteOrderMarkDecides) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
    };
    const Case cases[] = {
        {"utf8", std::string("\xEF\xBB\xBF" "A\xC3\xA9\xF0\x9D\x84\x9E"), TextEncoding::UTF8},
        {"utf16le", std::string("\xFF\xFE" "A\0\xE9\0\x34\xD8\x1E\xDD", 10), TextEncoding::UTF16LE},
        {"utf16be", std::string("\xFE\xFF" "\0A\0\xE9\xD8\x34\xDD\x1E", 10), TextEncoding::UTF16BE},
        {"utf32le", std::string("\xFF\xFE\0\0" "A\0\0\0\xE9\0\0\0\x1E\xD1\x01\0", 16), TextEncoding::UTF32LE},
        {"utf32be", std::string("\0\0\xFE\xFF" "\0\0\0A\0\0\0\xE9\0\x01\xD1\x1E", 16), TextEncoding::UTF32BE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = file(c.name, c.bytes);
        auto read = readTextDetecting(p);
        ASSERT_TRUE(read) << utf8(read.error().localizedDescription);
        EXPECT_EQ(read->first, u"Aé𝄞");
        EXPECT_TRUE(read->second.isSameEncoding(c.encoding));
        EXPECT_TRUE(read->second.byteOrderMark);
        // The strict reader takes the mark of its own encoding off too.
        auto strict = readText(p, c.encoding);
        ASSERT_TRUE(strict);
        EXPECT_EQ(*strict, u"Aé𝄞");
        // Written back in the encoding it was read with, the file keeps its mark, byte for byte.
        ASSERT_TRUE(writeText(p, read->first, read->second, true));
        EXPECT_EQ(contents(p), c.bytes);
    }
}

TEST_F(TextFileTest, PlainUtf8AndEmptyFiles) {
    auto read = readTextDetecting(file("plain", "tasks:\n\t- one \xE2\x80\x94 two\n"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->first, u"tasks:\n\t- one — two\n");
    EXPECT_EQ(read->second, TextEncoding::UTF8);
    auto empty = readTextDetecting(file("empty", ""));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->first, u"");
    EXPECT_EQ(empty->second, TextEncoding::UTF8);
}

TEST_F(TextFileTest, Latin1IsDetectedWhenNotUtf8) {
    const std::u16string text =
        u"Les élèves étaient très contents de leur journée à la mer. Ça leur a plu, même s'il a plu. "
        u"Déjà, le garçon naïf mangeait une crème brûlée au café.\n";
    std::string latin1;
    for (char16_t c : text) latin1 += char(c);   // every character is in Latin-1
    std::string p = file("latin1.txt", latin1);
    auto read = readTextDetecting(p);
    ASSERT_TRUE(read) << utf8(read.error().localizedDescription);
    EXPECT_EQ(read->first, text);
    EXPECT_NE(read->second, TextEncoding::UTF8);
    EXPECT_FALSE(readText(p, TextEncoding::UTF8));   // strict: not valid UTF-8
    auto named = readText(p, TextEncoding{"ISO-8859-1"});
    ASSERT_TRUE(named);
    EXPECT_EQ(*named, text);
}

// Bytes 80-9F in what would be Latin-1 are the Windows encoding's printable
// characters, read as such and written back as the same bytes.
TEST_F(TextFileTest, LatinBytesInTheControlRangeAreReadAsTheWindowsEncoding) {
    const std::string bytes = "Preis 5\x80 \x96 \x93gut\x94\n";
    const std::u16string text = u"Preis 5\u20AC \u2013 \u201Cgut\u201D\n";
    std::string p = file("cp1252.txt", bytes);
    auto read = readTextDetecting(p);
    ASSERT_TRUE(read) << utf8(read.error().localizedDescription);
    EXPECT_EQ(read->first, text);
    EXPECT_EQ(read->second.icuName, "windows-1252");
    ASSERT_TRUE(writeText(p, read->first, read->second, true));
    EXPECT_EQ(contents(p), bytes);
    // What the Windows encoding has no byte for is still refused, not written as a look-alike.
    EXPECT_FALSE(writeText(p, text + u"\u0141", read->second, true));
    EXPECT_EQ(contents(p), bytes);
}

TEST_F(TextFileTest, InvalidBytesAreAnError) {
    struct Case {
        const char* name;
        std::string bytes;
        std::int64_t code;
    };
    const Case cases[] = {
        {"utf8 mark, bad body", "\xEF\xBB\xBF" "ok \xC3\x28", 261},
        {"utf16 mark, lone surrogate", std::string("\xFF\xFE" "A\0\x34\xD8", 6), 261},
        {"utf16 mark, odd length", std::string("\xFF\xFE" "A\0B", 5), 261},
        {"no encoding guessed", "\x81\x8D\x8F\x90\x9D", 264},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = readTextDetecting(file("bad", c.bytes));
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().domain, "NSCocoaErrorDomain");
        EXPECT_EQ(read.error().code, c.code);
    }
    auto missing = readTextDetecting(path::append(containerRoot(), "missing"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().domain, "NSPOSIXErrorDomain");
}

TEST_F(TextFileTest, WriteEncodesStrictlyAndLeavesTheFileOnFailure) {
    std::string p = file("out.txt", "before");
    auto refused = writeText(p, u"price: 5 €", TextEncoding{"ISO-8859-1"}, true);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, 517);
    EXPECT_EQ(contents(p), "before");
    EXPECT_FALSE(writeText(p, std::u16string(1, char16_t(0xD800)), TextEncoding::UTF8, false));   // lone surrogate
    EXPECT_EQ(contents(p), "before");

    for (bool atomic : {true, false}) {
        ASSERT_TRUE(writeText(p, u"Aé𝄞", TextEncoding::UTF16BE, atomic));
        EXPECT_EQ(contents(p), std::string("\0A\0\xE9\xD8\x34\xDD\x1E", 8));   // no mark written
        auto back = readText(p, TextEncoding::UTF16BE);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, u"Aé𝄞");
    }
    ASSERT_TRUE(writeText(p, u"short", TextEncoding::UTF8, false));
    EXPECT_EQ(contents(p), "short");   // truncated, not overlaid
}

// UTF-8 is written as ICU encodes it, whichever characters meet the ends of
// the pieces it is written in; and a lone surrogate anywhere writes nothing.
TEST_F(TextFileTest, Utf8IsWrittenAsICUEncodesItAcrossItsPieces) {
    const std::u16string ascii(65'533, u'a');
    const std::u16string texts[] = {
        u"plain",
        ascii + u"𝄞" + u"é€ and on",                  // a four-byte character at the end of a piece
        ascii + u"a€" + ascii,                                   // a three-byte one
        std::u16string(63, u'b') + u"😀" + std::u16string(40, u'c'),   // a pair across a block of the check
        u"mixed é text € with ascii runs of more than sixteen units 😀 here",
    };
    const std::string p = file("out.txt", "");
    for (const std::u16string& text : texts) {
        ASSERT_TRUE(writeText(p, text, TextEncoding::UTF8, false));
        EXPECT_TRUE(contents(p) == utf8(text)) << text.size();
    }
    for (const std::u16string& lone : {ascii + char16_t(0xD834) + u"x", std::u16string(64, u'd') + char16_t(0xDD1E)}) {
        file("out.txt", "before");
        EXPECT_FALSE(writeText(p, lone, TextEncoding::UTF8, false));
        EXPECT_EQ(contents(p), "before");
    }
}

// Invisible characters are characters: an 8-bit encoding without bytes for
// one cannot hold the text, so it is refused (and the document saved as
// UTF-8) rather than written without it. So is a character the converter
// would write as the bytes of a look-alike.
TEST_F(TextFileTest, ATextFitsAnEncodingOnlyWhenItsBytesReadBackAsTheText) {
    const char* const eightBit[] = {"windows-1252", "ISO-8859-1", "windows-1250", "KOI8-R", "Shift_JIS"};
    // Zero-width space, non-joiner and joiner, LRM, RLM, bidi embedding, override and isolate, U+FEFF.
    const char16_t invisible[] = {0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x202A, 0x202E, 0x2066, 0xFEFF};
    const std::string p = file("invisible.txt", "before");
    for (const char* name : eightBit) {
        for (char16_t character : invisible) {
            SCOPED_TRACE(std::string(name) + " U+" + std::to_string(int(character)));
            const std::u16string text = u"Buy" + std::u16string(1, character) + u"milk\n";
            auto written = writeText(p, text, TextEncoding{name}, true);
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error().code, 517);
            EXPECT_EQ(contents(p), "before");
            EXPECT_FALSE(encodeText(text, TextEncoding{name}, p));
        }
    }
    struct Case {
        const char* encoding;
        std::u16string text;
        bool fits;
    } cases[] = {
        {"windows-1252", u"soft\u00ADhyphen", true},   // both have a byte for it
        {"ISO-8859-1", u"soft\u00ADhyphen", true},
        {"KOI8-R", u"soft\u00ADhyphen", false},
        {"Shift_JIS", u"soft\u00ADhyphen", false},
        {"KOI8-R", u"\u041C\u043E\u043B\u043E\u043A\u043E", true},
        {"Shift_JIS", u"\u65E5\u672C", true},
        {"Shift_JIS", u"\uF86F", false},   // written as the bytes of U+2116, which read back as that
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " " + utf8(c.text));
        const std::string out = file("fits.txt", "before");
        EXPECT_EQ(static_cast<bool>(encodeText(c.text, TextEncoding{c.encoding}, out)), c.fits);
        EXPECT_EQ(static_cast<bool>(writeText(out, c.text, TextEncoding{c.encoding}, true)), c.fits);
        if (!c.fits) {
            EXPECT_EQ(contents(out), "before");
            continue;
        }
        auto back = readText(out, TextEncoding{c.encoding});
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c.text);
    }
}

// Files are decoded while they are read; what that gives must be what the
// whole bytes give, wherever the pieces of the read fall.
TEST_F(TextFileTest, ReadingInPiecesDetectsAsTheWholeBytesDo) {
    // A line of 23 bytes: the cuts of the read fall inside every kind of character.
    std::string large;
    while (large.size() < 300000) large += "\t- a\xE2\x82\xAC \xF0\x9D\x84\x9E \xC3\xA9 @t(1)\n";
    std::string latin1Late = large;
    latin1Late[200001] = '\xE9';
    const std::pair<const char*, std::string> cases[] = {
        {"large", large},
        {"large, marked", "\xEF\xBB\xBF" + large},
        {"large, marked, bad late", "\xEF\xBB\xBF" + latin1Late},
        {"large, not UTF-8 late", latin1Late},
        {"large, cut off in a character", large + "\xF0\x9D"},
        {"empty", ""},
        {"part of a mark", "\xEF\xBB"},
        {"only a mark", "\xEF\xBB\xBF"},
        {"UTF-16 mark only", "\xFF\xFE"},
        {"UTF-32 mark", std::string("\xFF\xFE\0\0A\0\0\0", 8)},
        {"UTF-32BE mark", std::string("\0\0\xFE\xFF\0\0\0A", 8)},
        {"NUL bytes", std::string("\0\0\0", 3)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        auto read = readTextDetecting(file("pieces", bytes));
        auto whole = decodeTextDetecting(BytesView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "x");
        ASSERT_EQ(bool(read), bool(whole));
        if (!whole) {
            EXPECT_EQ(read.error().code, whole.error().code);
            continue;
        }
        EXPECT_EQ(read->first, whole->first);
        EXPECT_EQ(read->second, whole->second);
    }
}

TEST_F(TextFileTest, APipeIsReadOnceAndDetectedWhole) {
    const std::string p = path::append(containerRoot(), "pipe");
    ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
    std::string latin1(100000, 'a');
    latin1 += "caf\xE9\n";   // not UTF-8, far past the first piece
    std::thread writer([&] {
        const int fd = ::open(p.c_str(), O_WRONLY);
        for (std::size_t done = 0; fd >= 0 && done < latin1.size();) {
            const ssize_t n = ::write(fd, latin1.data() + done, latin1.size() - done);
            if (n <= 0) break;
            done += std::size_t(n);
        }
        ::close(fd);
    });
    auto read = readTextDetecting(p);
    writer.join();
    ASSERT_TRUE(read) << utf8(read.error().localizedDescription);
    EXPECT_EQ(read->first, std::u16string(100000, u'a') + u"caf\u00E9\n");
    EXPECT_NE(read->second, TextEncoding::UTF8);
}

// Encoded and written a piece at a time: the bytes are those of the whole
// text, and a character that cannot be encoded, however far in, writes nothing.
TEST_F(TextFileTest, LargeTextsWriteWholeOrNotAtAll) {
    std::u16string text;
    while (text.size() < 200000) text += u"- caf\u00E9 \u20AC \U0001D11E note\n";
    for (bool atomic : {true, false}) {
        SCOPED_TRACE(atomic ? "atomic" : "in place");
        std::string p = file("large.txt", "before");
        ASSERT_TRUE(writeText(p, text, TextEncoding::UTF8, atomic));
        EXPECT_EQ(contents(p), utf8(text));
        TextEncoding marked = TextEncoding::UTF16LE;
        marked.byteOrderMark = true;
        ASSERT_TRUE(writeText(p, text, marked, atomic));
        auto encoded = encodeText(text, marked, p);
        ASSERT_TRUE(encoded);
        EXPECT_EQ(contents(p), std::string(encoded->begin(), encoded->end()));
        EXPECT_EQ(contents(p).substr(0, 4), std::string("\xFF\xFE-\0", 4));

        file("large.txt", "before");
        const std::pair<std::u16string, TextEncoding> refused[] = {
            {text + char16_t(0xD834) + u"x" + text, TextEncoding::UTF8},   // a lead surrogate alone
            {text + char16_t(0xDD1E) + text, TextEncoding::UTF8},          // a trail surrogate alone
            {text + char16_t(0xD834), TextEncoding::UTF8},                 // a lead at the very end
            {text + u"\u20AC", TextEncoding{"ISO-8859-1"}},
        };
        for (const auto& [bad, encoding] : refused) {
            auto written = writeText(p, bad, encoding, atomic);
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error().code, 517);
            EXPECT_EQ(contents(p), "before");
            EXPECT_FALSE(encodeText(bad, encoding, p));
        }
    }
}

}  // namespace
}  // namespace platform
