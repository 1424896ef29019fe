#include "document/known_file_text.hpp"

#include "platform/foundation/text.hpp"

namespace document {

KnownFileText::KnownFileText(std::u16string_view text)
    : utf8_(std::make_shared<const std::string>(platform::utf8(text))) {}

KnownFileText KnownFileText::fromUTF8(std::shared_ptr<const std::string> utf8) { return KnownFileText(std::move(utf8)); }

void appendUTF8(std::string& out, std::u16string_view text) {
    // Through a buffer on the stack: appending byte by byte costs a call each.
    char buffer[512];
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (used > sizeof buffer - 4) {
            out.append(buffer, used);
            used = 0;
        }
        char32_t c = text[i];
        if (c < 0x80) {
            buffer[used++] = static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            buffer[used++] = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            buffer[used++] = static_cast<char>(0xE0 | (c >> 12));
            buffer[used++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            buffer[used++] = static_cast<char>(0xF0 | (c >> 18));
            buffer[used++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        buffer[used++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    out.append(buffer, used);
}

bool KnownFileText::holds(std::u16string_view text) const {
    const std::string& bytes = *utf8_;
    std::size_t at = 0;
    const auto next = [&](unsigned char byte) { return at < bytes.size() && static_cast<unsigned char>(bytes[at++]) == byte; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            if (!next(static_cast<unsigned char>(c))) return false;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone surrogate is written as the replacement character, as utf8() writes it.
            c = 0xFFFD;
        }
        bool same;
        if (c < 0x800)
            same = next(0xC0 | (c >> 6)) && next(0x80 | (c & 0x3F));
        else if (c < 0x10000)
            same = next(0xE0 | (c >> 12)) && next(0x80 | ((c >> 6) & 0x3F)) && next(0x80 | (c & 0x3F));
        else
            same = next(0xF0 | (c >> 18)) && next(0x80 | ((c >> 12) & 0x3F)) && next(0x80 | ((c >> 6) & 0x3F)) &&
                   next(0x80 | (c & 0x3F));
        if (!same) return false;
    }
    return at == bytes.size();
}

void KnownFileText::setFileStamp(const platform::FileInfo& file) {
    if (file.exists && !file.isDirectory)
        stamp_ = Stamp{file.mtimeNs, file.ctimeNs, file.size};
    else
        stamp_.reset();
}

bool KnownFileText::isFileStamp(const platform::FileInfo& file) const {
    return stamp_ && file.exists && !file.isDirectory && *stamp_ == Stamp{file.mtimeNs, file.ctimeNs, file.size};
}

std::u16string KnownFileText::text() const { return platform::u16(*utf8_); }

}  // namespace document
