#include "model/compact_text.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/foundation/text.hpp"
#include "platform/foundation/unit_blocks.hpp"

namespace model {

void CompactText::assign(std::u16string_view text) {
    // Made before the old text goes: `text` may lie in it.
    void* data = nullptr;
    bool wide = false;
    if (!text.empty()) {
        // Narrowed in one pass that also sees whether every unit fits a byte;
        // the rare text that does not is kept at two bytes a unit instead.
        auto* bytes = new unsigned char[text.size()];
        data = bytes;
        wide = platform::unit_blocks::narrow(text.data(), text.size(), bytes) > 0xFF;
        if (wide) {
            delete[] bytes;
            auto* units = new char16_t[text.size()];
            std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
            data = units;
        }
    }
    release();
    assert(text.size() < (std::size_t{1} << 31));
    data_ = data;
    size_ = static_cast<std::uint32_t>(text.size());
    wide_ = wide;
}

bool CompactText::contains(char16_t c) const {
    if (wide_) return std::char_traits<char16_t>::find(static_cast<const char16_t*>(data_), size_, c) != nullptr;
    return c <= 0xFF && size_ != 0 && std::memchr(data_, c, size_) != nullptr;
}

void CompactText::appendTo(std::u16string& text, std::size_t from, std::size_t count) const {
    if (count == 0) return;
    if (wide_) {
        text.append(static_cast<const char16_t*>(data_) + from, count);
        return;
    }
    const std::size_t at = text.size();
    text.resize(at + count);
    platform::unit_blocks::widen(static_cast<const unsigned char*>(data_) + from, count, text.data() + at);
}

void CompactText::appendUTF8To(std::string& out, std::size_t from, std::size_t count) const {
    if (count == 0) return;
    if (wide_) {
        platform::appendUTF8(out, std::u16string_view(static_cast<const char16_t*>(data_) + from, count));
        return;
    }
    // Narrow: ASCII as it is, a byte of U+0080 to U+00FF as its two.
    const unsigned char* bytes = static_cast<const unsigned char*>(data_) + from;
    const std::size_t ascii = platform::unit_blocks::asciiPrefix(bytes, count);
    out.append(reinterpret_cast<const char*>(bytes), ascii);
    for (std::size_t i = ascii; i < count; ++i) {
        char encoded[4];
        out.append(encoded, platform::encodeUTF8(bytes[i], encoded));
    }
}

bool operator==(const CompactText& text, std::u16string_view other) {
    if (text.size() != other.size()) return false;
    if (text.wide_) return std::equal(other.begin(), other.end(), static_cast<const char16_t*>(text.data_));
    return std::equal(other.begin(), other.end(), static_cast<const unsigned char*>(text.data_));
}

void CompactText::release() {
    if (wide_) delete[] static_cast<char16_t*>(data_);
    else delete[] static_cast<unsigned char*>(data_);
    data_ = nullptr;
    size_ = 0;
    wide_ = 0;
}

}  // namespace model
