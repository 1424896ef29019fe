#include "document/known_file_text.hpp"

#include <chrono>

#include "platform/foundation/text.hpp"

namespace document {

KnownFileText::KnownFileText(std::u16string_view text)
    : utf8_(std::make_shared<const std::string>(platform::utf8(text))) {}

KnownFileText KnownFileText::fromUTF8(std::shared_ptr<const std::string> utf8) { return KnownFileText(std::move(utf8)); }

namespace {

// The code point at text[i], moving i past a surrogate pair; a lone surrogate reads as the
// replacement character, as platform::utf8 writes it.
char32_t codePointAt(std::u16string_view text, std::size_t& i) {
    const char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        ++i;
        return 0x10000 + ((c - 0xD800) << 10) + (text[i] - 0xDC00);
    }
    return c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c;
}

// Writes the code point's UTF-8 bytes; how many.
std::size_t encodeUTF8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace

void appendUTF8(std::string& out, std::u16string_view text) {
    // Through a buffer on the stack: appending byte by byte costs a call each.
    char buffer[512];
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (used > sizeof buffer - 4) {
            out.append(buffer, used);
            used = 0;
        }
        if (text[i] < 0x80) {
            buffer[used++] = static_cast<char>(text[i]);
            continue;
        }
        used += encodeUTF8(codePointAt(text, i), buffer + used);
    }
    out.append(buffer, used);
}

bool KnownFileText::holds(std::u16string_view text) const {
    const std::string& bytes = *utf8_;
    std::size_t at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < 0x80) {
            if (at >= bytes.size() || bytes[at++] != static_cast<char>(text[i])) return false;
            continue;
        }
        char encoded[4];
        const std::size_t length = encodeUTF8(codePointAt(text, i), encoded);
        if (bytes.compare(at, length, encoded, length) != 0) return false;
        at += length;
    }
    return at == bytes.size();
}

void KnownFileText::setFileStamp(const platform::FileInfo& file) {
    stamp_.reset();
    if (!file.exists || file.isDirectory) return;
    constexpr std::int64_t kTickMarginNs = 1'000'000'000;
    const std::int64_t nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
    if (nowNs - file.ctimeNs < kTickMarginNs) return;
    stamp_ = Stamp{file.mtimeNs, file.ctimeNs, file.size};
}

bool KnownFileText::isFileStamp(const platform::FileInfo& file) const {
    return stamp_ && file.exists && !file.isDirectory && *stamp_ == Stamp{file.mtimeNs, file.ctimeNs, file.size};
}

std::u16string KnownFileText::text() const { return platform::u16(*utf8_); }

}  // namespace document
