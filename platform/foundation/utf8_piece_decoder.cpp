#include "platform/foundation/utf8_piece_decoder.hpp"

#include <unicode/ustring.h>

#include "platform/foundation/unit_blocks.hpp"

namespace platform {

namespace {

// The bytes of a character by its first byte (one that starts none fails
// later with the bytes taken after it).
std::size_t sequenceLength(std::uint8_t lead) { return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// The ASCII run long enough to be widened apart from ICU's run around it.
constexpr std::size_t kAsciiBlock = 16;

bool startsAsciiBlock(const std::uint8_t* bytes, std::size_t size) {
    return size >= kAsciiBlock && unit_blocks::asciiPrefix(bytes, kAsciiBlock) == kAsciiBlock;
}

}  // namespace

bool Utf8PieceDecoder::add(BytesView piece) {
    if (failed_) return false;
    if (heldSize_ > 0) {
        const std::size_t need = sequenceLength(held_[0]);
        while (heldSize_ < need && !piece.empty()) {
            held_[heldSize_++] = piece.front();
            piece = piece.subspan(1);
        }
        if (heldSize_ < need) return true;
        heldSize_ = 0;
        if (!decode(BytesView(held_, need))) return false;
    }
    // A character that starts in the last three bytes and does not end in
    // them waits for the next piece. Cuts fall only before a byte that can
    // start a character, so well-formed text is cut between characters.
    std::size_t end = piece.size();
    for (std::size_t back = 1; back <= 3 && back <= piece.size(); ++back) {
        const std::uint8_t byte = piece[piece.size() - back];
        if (byte < 0x80) break;
        if (byte >= 0xC0) {
            if (sequenceLength(byte) > back) end = piece.size() - back;
            break;
        }
    }
    if (!decode(piece.first(end))) return false;
    for (std::size_t i = end; i < piece.size(); ++i) held_[heldSize_++] = piece[i];
    return true;
}

bool Utf8PieceDecoder::decode(BytesView bytes) {
    if (bytes.empty()) return true;
    const std::size_t before = text_.size();
    text_.resize(before + bytes.size());
    char16_t* out = text_.data() + before;
    // ASCII, the most common text, is widened as it stands; the bytes from
    // there to the next long ASCII run go to ICU, which holds them to
    // well-formed UTF-8. A cut before an ASCII byte falls between characters.
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t ascii = unit_blocks::asciiPrefix(bytes.data() + at, bytes.size() - at);
        unit_blocks::widen(bytes.data() + at, ascii, out);
        at += ascii;
        out += ascii;
        if (at == bytes.size()) break;
        std::size_t end = at;
        for (; end < bytes.size(); ++end)
            if (bytes[end] < 0x80 && startsAsciiBlock(bytes.data() + end, bytes.size() - end)) break;
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(out, static_cast<int32_t>(end - at), &length, reinterpret_cast<const char*>(bytes.data() + at),
                      static_cast<int32_t>(end - at), &status);
        if (U_FAILURE(status)) {
            failed_ = true;
            text_.resize(before);
            return false;
        }
        out += length;
        at = end;
    }
    text_.resize(static_cast<std::size_t>(out - text_.data()));
    return true;
}

std::optional<std::u16string> Utf8PieceDecoder::finish() {
    if (failed_ || heldSize_ > 0) return std::nullopt;
    return std::move(text_);
}

}  // namespace platform
