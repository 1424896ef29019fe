#pragma once
// A line's text at one byte a character while every character is below
// U+0100, at two bytes otherwise; widened to UTF-16 when asked for. A
// document holds one per line, and most lines are ASCII: the narrow form
// halves their text. It takes twelve bytes of its section, aligned to four
// (a pointer and a 31-bit length), so that the section can put a 4-byte
// field beside it; a line holds fewer than 2^31 characters.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace model {

class __attribute__((packed, aligned(4))) CompactText {
public:
    CompactText() = default;
    explicit CompactText(std::u16string_view text) { assign(text); }
    ~CompactText() { release(); }
    CompactText(const CompactText&) = delete;
    CompactText& operator=(const CompactText&) = delete;

    void assign(std::u16string_view text);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Whether it is held at one byte a character.
    bool isNarrow() const { return !wide_; }
    bool contains(char16_t c) const;
    char16_t operator[](std::size_t i) const {
        return wide_ ? static_cast<const char16_t*>(data_)[i] : static_cast<const unsigned char*>(data_)[i];
    }

    std::u16string str() const {
        std::u16string text;
        appendTo(text, 0, size_);
        return text;
    }
    void appendTo(std::u16string& text) const { appendTo(text, 0, size_); }
    // The `count` characters from `from` on (from + count ≤ size).
    void appendTo(std::u16string& text, std::size_t from, std::size_t count) const;

    // The characters as bytes while it is narrow (a byte a character, below
    // U+0100); nullopt when it is wide.
    std::optional<std::string_view> narrowBytes() const {
        if (wide_) return std::nullopt;
        return std::string_view(static_cast<const char*>(data_), size_);
    }

    // The same characters appended in UTF-8, as platform::utf8 writes them.
    void appendUTF8To(std::string& out, std::size_t from, std::size_t count) const;

    friend bool operator==(const CompactText& text, std::u16string_view other);

private:
    void release();

    void* data_ = nullptr;
    std::uint32_t size_ : 31 = 0;
    std::uint32_t wide_ : 1 = 0;
};

}  // namespace model
