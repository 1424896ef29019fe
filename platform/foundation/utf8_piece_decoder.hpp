#pragma once
// UTF-8 decoded as it arrives in pieces cut anywhere, so that a file can be
// decoded while it is read, its bytes never held whole. Strict: the text is
// what u16Strict gives for all the bytes at once, and bytes that are not
// well-formed UTF-8 fail wherever the pieces were cut.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/value.hpp"

namespace platform {

class Utf8PieceDecoder {
public:
    // Room for the text of this many bytes, which is never more units.
    void reserve(std::size_t bytes) { text_.reserve(bytes); }
    // False once the bytes so far cannot be well-formed UTF-8; nothing more
    // is taken then.
    bool add(BytesView piece);
    // The text of every piece added; nullopt when the bytes are not
    // well-formed UTF-8, the last character cut off included.
    std::optional<std::u16string> finish();

private:
    // Appends the text of bytes that hold whole characters only.
    bool decode(BytesView bytes);

    std::u16string text_;
    // A character that the end of the last piece cut off.
    std::uint8_t held_[4] = {};
    std::size_t heldSize_ = 0;
    bool failed_ = false;
};

}  // namespace platform
