#include "document/known_file_text.hpp"

#include <zstd.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <new>

#include "platform/foundation/text.hpp"

namespace document {

KnownFileText::KnownFileText(std::u16string_view text) : KnownFileText(fromUTF8(platform::utf8(text))) {}

KnownFileText KnownFileText::fromUTF8(std::string_view utf8) {
    KnownFileText known;
    if (utf8.empty()) return known;
    // The fastest level: a third of an outline's bytes, at several hundred megabytes a second.
    constexpr int kLevel = 1;
    // Into a buffer of the bound that is not filled first: only the pages the
    // compressed text reaches are touched, a third of the bound's.
    const std::size_t bound = ZSTD_compressBound(utf8.size());
    const std::unique_ptr<char[]> buffer(new char[bound]);
    const std::size_t size = ZSTD_compress(buffer.get(), bound, utf8.data(), utf8.size(), kLevel);
    // Compressing into a buffer of the bound fails only when memory runs out.
    if (ZSTD_isError(size)) throw std::bad_alloc();
    known.compressed_ = std::make_shared<const std::string>(buffer.get(), size);
    known.utf8Size_ = utf8.size();
    return known;
}

std::string KnownFileText::utf8() const {
    std::string bytes(utf8Size_, '\0');
    if (empty()) return bytes;
    const std::size_t size = ZSTD_decompress(bytes.data(), bytes.size(), compressed_->data(), compressed_->size());
    // Our own frame, of the size it was made from.
    assert(!ZSTD_isError(size) && size == utf8Size_);
    (void)size;
    return bytes;
}

std::optional<std::string> KnownFileText::utf8WithEdits(const std::vector<model::TextEdit>& edits) const {
    model::TextEditsApplied text(edits);
    std::size_t added = 0;
    for (const model::TextEdit& edit : edits) added += edit.utf8.size();
    text.reserve(utf8Size_ + added);
    if (empty()) return text.finish();
    std::unique_ptr<ZSTD_DStream, std::size_t (*)(ZSTD_DStream*)> stream(ZSTD_createDStream(), ZSTD_freeDStream);
    if (!stream) throw std::bad_alloc();
    ZSTD_inBuffer in{compressed_->data(), compressed_->size(), 0};
    std::string out(ZSTD_DStreamOutSize(), '\0');
    // Until the frame is decoded and flushed, which our own frame always is.
    for (std::size_t left = 1; left != 0;) {
        ZSTD_outBuffer next{out.data(), out.size(), 0};
        left = ZSTD_decompressStream(stream.get(), &next, &in);
        if (ZSTD_isError(left) || (next.pos == 0 && in.pos == in.size && left != 0)) return std::nullopt;
        text.add(std::string_view(out.data(), next.pos));
    }
    return text.finish();
}

bool KnownFileText::holds(std::u16string_view text) const {
    // Each UTF-16 unit is one to three bytes.
    if (text.size() > utf8Size_ || text.size() * 3 < utf8Size_) return false;
    const std::string bytes = utf8();
    std::size_t at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < 0x80) {
            if (at >= bytes.size() || bytes[at++] != static_cast<char>(text[i])) return false;
            continue;
        }
        char encoded[4];
        const std::size_t length = platform::encodeUTF8At(text, i, encoded);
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

bool KnownFileText::isUTF8InFile(std::string_view path) const {
    std::unique_ptr<ZSTD_DStream, std::size_t (*)(ZSTD_DStream*)> stream(ZSTD_createDStream(), ZSTD_freeDStream);
    if (!stream) return false;
    ZSTD_inBuffer in{compressed_ ? compressed_->data() : nullptr, compressed_ ? compressed_->size() : 0, 0};
    std::string out(ZSTD_DStreamOutSize(), '\0');
    std::size_t outAt = 0, outEnd = 0;
    bool sameSize = false, same = true;
    const platform::Result<void> read = platform::FileManager::shared().readPieces(
        path, [&](std::uint64_t size) { sameSize = size == utf8Size_; },
        [&](platform::BytesView piece) {
            if (!sameSize) return same = false;
            for (std::size_t at = 0; at < piece.size();) {
                if (outAt == outEnd) {
                    // The text's next bytes; a file as long as the text never runs past them.
                    ZSTD_outBuffer next{out.data(), out.size(), 0};
                    if (ZSTD_isError(ZSTD_decompressStream(stream.get(), &next, &in))) return same = false;
                    if (next.pos == 0 && in.pos == in.size) return same = false;
                    outAt = 0;
                    outEnd = next.pos;
                    continue;
                }
                const std::size_t length = std::min(piece.size() - at, outEnd - outAt);
                if (std::memcmp(piece.data() + at, out.data() + outAt, length) != 0) return same = false;
                at += length;
                outAt += length;
            }
            return true;
        });
    return read && sameSize && same;
}

std::u16string KnownFileText::text() const { return platform::u16(utf8()); }

}  // namespace document
