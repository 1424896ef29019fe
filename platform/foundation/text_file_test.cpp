#include "platform/foundation/text_file.hpp"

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

}  // namespace
}  // namespace platform
