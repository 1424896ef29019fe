/*
 * Converts between UTF-16 text and percent-escaped UTF-8. Encoding joins surrogate pairs into code
 * points and escapes their bytes; decoding gathers neighbouring escapes into bytes, checks them as
 * UTF-8 and splits large code points into pairs again. Malformed input ends in one exception that
 * quotes the whole text.
 */
#include "lib/textdiff/uri_coding.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace textdiff::detail {
namespace {

bool keptAsIs(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
    // The percent sign is not in the set, so a literal one becomes %25 and decodeUri can take
    // every % as the start of an escape.
    return std::u16string_view(u" -_.!~*'();/?:@&=+$,#").find(c) != std::u16string_view::npos;
}

void appendByte(std::u16string& out, unsigned byte) {
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    out += u'%';
    out += hex[byte >> 4];
    out += hex[byte & 0xF];
}

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

[[noreturn]] void fail(std::u16string_view text) {
    std::string ascii;
    // The exception message is a narrow string, so each non-ASCII code unit is shown as a question
    // mark.
    for (char16_t c : text) ascii += c < 0x80 ? static_cast<char>(c) : '?';
    throw std::invalid_argument("Illegal escape in patch_fromText: " + ascii);
}

void appendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        // For U+1F600 the remainder is 0xF600: its top bits 0x3D give 0xD83D, its low ten bits
        // 0x200 give 0xDE00.
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Decodes UTF-8 bytes, accepting encoded surrogates as single code units.
void appendUtf8(std::u16string& out, const std::vector<unsigned>& bytes, std::u16string_view text) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned lead = bytes[i];
        std::size_t count;
        char32_t cp;
        // The lead byte sets how many continuation bytes follow. 0x80 to 0xBF cannot lead, 0xC0
        // and 0xC1 could only start overlong forms, and 0xF5 upwards would exceed Unicode.
        if (lead < 0x80) {
            count = 0;
            cp = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            count = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            count = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            count = 3;
            cp = lead & 0x07;
        } else {
            fail(text);
        }
        // The last continuation byte is at i + count, which must lie inside the run; checking here
        // keeps the loop below in bounds.
        if (count != 0 && i + count >= bytes.size()) fail(text);
        for (std::size_t k = 1; k <= count; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) fail(text);
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms and code points past Unicode are invalid.
        if ((count == 2 && cp < 0x800) || (count == 3 && (cp < 0x10000 || cp > 0x10FFFF))) fail(text);
        appendCodePoint(out, cp);
        i += count + 1;
    }
}

}  // namespace

std::u16string encodeUri(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (keptAsIs(c)) {
            out += c;
            continue;
        }
        char32_t cp = c;
        // Only a high surrogate directly followed by a low one is joined. A lone one keeps its own
        // value and takes the three-byte branch: 0xD800 becomes %ED%A0%80.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            appendByte(out, cp);
        } else if (cp < 0x800) {
            appendByte(out, 0xC0 | (cp >> 6));
            appendByte(out, 0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            appendByte(out, 0xE0 | (cp >> 12));
            appendByte(out, 0x80 | ((cp >> 6) & 0x3F));
            appendByte(out, 0x80 | (cp & 0x3F));
        } else {
            appendByte(out, 0xF0 | (cp >> 18));
            appendByte(out, 0x80 | ((cp >> 12) & 0x3F));
            appendByte(out, 0x80 | ((cp >> 6) & 0x3F));
            appendByte(out, 0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::u16string decodeUri(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::vector<unsigned> bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != u'%') {
            out += text[i++];
            continue;
        }
        bytes.clear();
        // A code point may span several escapes, so the whole run is collected before decoding. An
        // unescaped character ends the run, and a sequence cut off there is refused.
        while (i < text.size() && text[i] == u'%') {
            // Both digits must exist: "%4" fails with 0 + 2 >= 2, while "%41" passes.
            if (i + 2 >= text.size()) fail(text);
            const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) fail(text);
            bytes.push_back(static_cast<unsigned>(high * 16 + low));
            i += 3;
        }
        appendUtf8(out, bytes, text);
    }
    return out;
}

}  // namespace textdiff::detail
