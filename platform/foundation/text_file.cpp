#include "platform/foundation/text_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include <uchardet.h>
#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/unit_blocks.hpp"
#include "platform/foundation/utf8_piece_decoder.hpp"

namespace platform {

const TextEncoding TextEncoding::UTF8{"UTF-8"};
const TextEncoding TextEncoding::UTF16LE{"UTF-16LE"};
const TextEncoding TextEncoding::UTF16BE{"UTF-16BE"};
const TextEncoding TextEncoding::UTF32LE{"UTF-32LE"};
const TextEncoding TextEncoding::UTF32BE{"UTF-32BE"};

namespace {

// The platform's codes for text that does not fit an encoding.
constexpr std::int64_t kReadInapplicableEncoding = 261;
constexpr std::int64_t kReadUnknownEncoding = 264;
constexpr std::int64_t kWriteInapplicableEncoding = 517;

Error encodingError(std::int64_t code, std::string_view p, std::string_view message) {
    Error e;
    e.domain = "NSCocoaErrorDomain";
    e.code = code;
    e.localizedDescription = u16(std::string(message) + ": \"" + std::string(p) + "\"");
    e.userInfo["NSFilePath"] = Value(u16(p));
    return e;
}

Error writeError(int err, std::string_view p) {
    Error e;
    e.domain = "NSPOSIXErrorDomain";
    e.code = err;
    e.localizedDescription = u16("Cannot write \"" + std::string(p) + "\": " + std::strerror(err));
    e.userInfo["NSFilePath"] = Value(u16(p));
    return e;
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Leaves the converter's error as it stands, so that it stops at every
// character the encoding has no bytes for. ICU's own stop callback clears the
// error for default-ignorable characters (zero-width space and joiners, bidi
// marks, U+FEFF, a soft hyphen the encoding lacks): they would vanish from the
// bytes, and a text holding them would seem to fit the encoding.
void stopAtEveryUnmappable(const void*, UConverterFromUnicodeArgs*, const UChar*, int32_t, UChar32,
                           UConverterCallbackReason, UErrorCode*) {}

// A converter that stops at the first byte or character it cannot map.
Converter strictConverter(const TextEncoding& encoding) {
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(encoding.icuName.c_str(), &status));
    if (U_FAILURE(status)) return nullptr;
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(c.get(), stopAtEveryUnmappable, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return nullptr;
    return c;
}

std::optional<std::u16string> decodeStrict(BytesView bytes, const TextEncoding& encoding) {
    if (encoding.isSameEncoding(TextEncoding::UTF8)) return u16Strict(bytes);
    Converter c = strictConverter(encoding);
    if (!c || bytes.size() > size_t(INT32_MAX)) return std::nullopt;
    std::u16string out;
    out.resize(bytes.size() * 2 + 16);   // no ICU converter makes more than two units per byte
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(c.get(), out.data(), int32_t(out.size()), reinterpret_cast<const char*>(bytes.data()),
                              int32_t(bytes.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(size_t(n));
    return out;
}

// The exact size of the UTF-8 form, or a lower bound for other encodings,
// so that the output is allocated once and never larger than it needs.
size_t encodedSizeHint(std::u16string_view text, const TextEncoding& encoding, const UConverter* c) {
    if (!encoding.isSameEncoding(TextEncoding::UTF8)) return text.size() * size_t(ucnv_getMinCharSize(c));
    size_t size = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            size += 1;
        } else if (unit < 0x800) {
            size += 2;
        } else if (U16_IS_LEAD(unit) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
            size += 4;
            ++i;
        } else {
            size += 3;
        }
    }
    return size;
}

// The text in an encoding a piece at a time, after a prefix: a buffer for
// the worst case would be several times the text, every page of it touched.
class PieceEncoder {
public:
    // `utf8`: the converter's encoding is UTF-8, which is encoded here
    // rather than by the converter.
    PieceEncoder(std::u16string_view text, Converter converter, BytesView prefix, bool utf8 = false)
        : converter_(std::move(converter)), source_(text.data()), end_(text.data() + text.size()), prefix_(prefix),
          utf8_(utf8) {}

    // The next piece, valid until the next call; empty after the last, and
    // nullopt at a character the encoding cannot take.
    std::optional<BytesView> next() {
        if (!prefix_.empty()) return std::exchange(prefix_, BytesView());
        if (done_) return BytesView();
        char* const start = buffer_.get();
        char* target = start;
        if (utf8_) {
            if (!encodeUtf8(target)) return std::nullopt;
        } else {
            UErrorCode status = U_ZERO_ERROR;
            ucnv_fromUnicode(converter_.get(), &target, start + kPieceSize, &source_, end_, nullptr, true, &status);
            if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) return std::nullopt;
            done_ = status != U_BUFFER_OVERFLOW_ERROR;
        }
        return BytesView(reinterpret_cast<const std::uint8_t*>(start), size_t(target - start));
    }

private:
    // On the heap: writers may run on threads with small stacks.
    static constexpr size_t kPieceSize = size_t{1} << 16;

    // Fills the piece from `target` on with UTF-8, the most common text
    // (ASCII) a block at a time; false at a surrogate without its other half.
    bool encodeUtf8(char*& target) {
        char* const limit = buffer_.get() + kPieceSize - 4;   // room for the longest character
        while (source_ < end_ && target <= limit) {
            // Up to the piece's end: past `limit` the loop ends.
            const auto room = static_cast<std::size_t>(limit - target) + 4;
            const std::size_t ascii =
                unit_blocks::narrowAscii(source_, std::min(static_cast<std::size_t>(end_ - source_), room), target);
            source_ += ascii;
            target += ascii;
            if (source_ == end_ || target > limit) continue;
            const char32_t c = *source_++;
            if (!U16_IS_SURROGATE(c)) {
                target += encodeUTF8(c, target);
                continue;
            }
            if (!U16_IS_LEAD(c) || source_ == end_ || !U16_IS_TRAIL(*source_)) return false;
            target += encodeUTF8(U16_GET_SUPPLEMENTARY(c, *source_++), target);
        }
        done_ = source_ == end_;
        return true;
    }

    Converter converter_;
    const UChar* source_;
    const UChar* end_;
    BytesView prefix_;
    bool utf8_;
    bool done_ = false;
    std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kPieceSize);
};

// Whether bytes read back as the text they were made from, checked a piece
// at a time: a converter may write a character it has no bytes of its own for
// as a look-alike (a fallback), which the next read would not give back.
class ReadBackCheck {
public:
    ReadBackCheck(std::u16string_view text, Converter decoder) : text_(text), decoder_(std::move(decoder)) {}

    // False at the first character that differs from the text.
    bool add(BytesView piece) { return decode(piece, false); }
    // Whether the bytes gave back the whole text.
    bool finish() { return decode({}, true) && read_ == text_.size(); }

private:
    bool decode(BytesView piece, bool flush) {
        if (!decoder_) return false;
        const char* source = reinterpret_cast<const char*>(piece.data());
        const char* const end = source + piece.size();
        for (;;) {
            UChar* target = buffer_;
            UErrorCode status = U_ZERO_ERROR;
            ucnv_toUnicode(decoder_.get(), &target, buffer_ + kBufferSize, &source, end, nullptr, flush, &status);
            const auto n = size_t(target - buffer_);
            if (n > text_.size() - read_ || !std::equal(buffer_, target, text_.begin() + std::ptrdiff_t(read_)))
                return false;
            read_ += n;
            if (status != U_BUFFER_OVERFLOW_ERROR) return U_SUCCESS(status);
        }
    }

    static constexpr size_t kBufferSize = 4096;
    std::u16string_view text_;
    Converter decoder_;
    size_t read_ = 0;
    UChar buffer_[kBufferSize];
};

// Whether the encoding can take every character exactly: asked before a byte
// is written, so that a text that cannot be written writes nothing.
bool encodable(std::u16string_view text, const TextEncoding& encoding) {
    // UTF-8 takes everything but a surrogate without its other half.
    if (encoding.isSameEncoding(TextEncoding::UTF8)) {
        // Surrogates are rare: a block without one is passed over at once.
        constexpr size_t kBlock = 64;
        for (size_t i = 0; i < text.size();) {
            const size_t stop = std::min(text.size(), i + kBlock);
            bool surrogate = false;
            for (size_t k = i; k < stop; ++k) surrogate |= U16_IS_SURROGATE(text[k]);
            if (!surrogate) {
                i = stop;
                continue;
            }
            for (; i < stop; ++i) {
                if (!U16_IS_SURROGATE(text[i])) continue;
                if (!U16_IS_LEAD(text[i]) || i + 1 == text.size() || !U16_IS_TRAIL(text[i + 1])) return false;
                ++i;   // the pair's other half, which may open the next block
            }
        }
        return true;
    }
    Converter c = strictConverter(encoding);
    if (!c) return false;
    PieceEncoder pieces(text, std::move(c), {});
    ReadBackCheck readBack(text, strictConverter(encoding));
    for (;;) {
        std::optional<BytesView> piece = pieces.next();
        if (!piece) return false;
        if (piece->empty()) return readBack.finish();
        if (!readBack.add(*piece)) return false;
    }
}

struct Bom {
    const char* bytes;
    size_t size;
    const TextEncoding* encoding;
};

// UTF-32LE before UTF-16LE: FF FE 00 00 starts with FF FE.
const Bom kBoms[] = {
    {"\xEF\xBB\xBF", 3, &TextEncoding::UTF8},
    {"\xFF\xFE\x00\x00", 4, &TextEncoding::UTF32LE},
    {"\x00\x00\xFE\xFF", 4, &TextEncoding::UTF32BE},
    {"\xFF\xFE", 2, &TextEncoding::UTF16LE},
    {"\xFE\xFF", 2, &TextEncoding::UTF16BE},
};

bool startsWith(BytesView bytes, const Bom& bom) {
    return bytes.size() >= bom.size && std::memcmp(bytes.data(), bom.bytes, bom.size) == 0;
}

// The mark written first for the encoding; none unless it asks for one.
BytesView markOf(const TextEncoding& encoding) {
    if (!encoding.byteOrderMark) return {};
    for (const Bom& bom : kBoms)
        if (bom.encoding->isSameEncoding(encoding)) return BytesView(reinterpret_cast<const std::uint8_t*>(bom.bytes), bom.size);
    return {};
}

Error notEncodable(std::string_view p, const TextEncoding& encoding) {
    return encodingError(kWriteInapplicableEncoding, p, "The text cannot be written as " + encoding.icuName);
}

// A file read as UTF-8 while it is read, as long as it can be: its first
// bytes are held until they show whether a mark starts it, and a mark of
// another encoding, or bytes that are not UTF-8, end the attempt.
class Utf8FileReader {
public:
    void reserve(std::uint64_t bytes) { decoder_.reserve(size_t(bytes)); }
    // False once the file cannot be read as UTF-8.
    bool add(BytesView piece) {
        if (!markKnown_) {
            while (headSize_ < sizeof head_ && !piece.empty()) {
                head_[headSize_++] = piece.front();
                piece = piece.subspan(1);
            }
            if (headSize_ < sizeof head_) return true;
            if (!settleMark()) return false;
        }
        return decoder_.add(piece);
    }
    // The text and its encoding; nullopt when the file is not UTF-8.
    std::optional<std::pair<std::u16string, TextEncoding>> finish() {
        if (!markKnown_ && !settleMark()) return std::nullopt;
        auto text = decoder_.finish();
        if (!text) return std::nullopt;
        TextEncoding encoding = TextEncoding::UTF8;
        encoding.byteOrderMark = marked_;
        return std::pair{std::move(*text), std::move(encoding)};
    }

private:
    // The first matching mark decides, as for bytes read whole.
    bool settleMark() {
        markKnown_ = true;
        BytesView head(head_, headSize_);
        for (const Bom& bom : kBoms) {
            if (!startsWith(head, bom)) continue;
            if (!bom.encoding->isSameEncoding(TextEncoding::UTF8)) return false;
            marked_ = true;
            head = head.subspan(bom.size);
            break;
        }
        return decoder_.add(head);
    }

    Utf8PieceDecoder decoder_;
    std::uint8_t head_[4];
    size_t headSize_ = 0;
    bool markKnown_ = false;
    bool marked_ = false;
};

std::string guessCharset(BytesView bytes) {
    uchardet_t detector = uchardet_new();
    std::string guess;
    if (uchardet_handle_data(detector, reinterpret_cast<const char*>(bytes.data()), bytes.size()) == 0) {
        uchardet_data_end(detector);
        guess = uchardet_get_charset(detector);
    }
    uchardet_delete(detector);
    return guess;
}

// Bytes 80-9F are control characters in ISO Latin encodings, never in text;
// files that hold them were written in the Windows encoding that extends the
// Latin one with printable characters there (€, dashes, curly quotes), as
// browsers read such files.
std::optional<std::string> windowsSupersetHoldingC1Bytes(std::string_view guess, BytesView bytes) {
    static constexpr std::pair<std::string_view, std::string_view> kSupersets[] = {
        {"ISO-8859-1", "windows-1252"}, {"ISO-8859-9", "windows-1254"}};
    const auto holdsC1 = [&] {
        return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b >= 0x80 && b <= 0x9F; });
    };
    for (const auto& [latin, windows] : kSupersets)
        if (ucnv_compareNames(std::string(guess).c_str(), latin.data()) == 0 && holdsC1()) return std::string(windows);
    return std::nullopt;
}

}  // namespace

Result<std::pair<std::u16string, TextEncoding>> readTextDetecting(std::string_view p) {
    {
        // Most files are UTF-8: decoded while they are read. One that cannot
        // be read a second time (a pipe) is also kept as it is read.
        Utf8FileReader reader;
        bool regular = false, utf8 = true;
        Bytes kept;
        auto read = FileManager().readPieces(
            p,
            [&](std::uint64_t size) {
                regular = true;
                reader.reserve(size);
            },
            [&](BytesView piece) {
                if (!regular) kept.insert(kept.end(), piece.begin(), piece.end());
                if (utf8) utf8 = reader.add(piece);
                return utf8 || !regular;
            });
        if (!read) return read.error();
        if (utf8)
            if (auto text = reader.finish()) return std::move(*text);
        if (!regular) return decodeTextDetecting(kept, p);
    }
    // Another encoding: detected on the whole file.
    auto bytes = FileManager().read(p);
    if (!bytes) return bytes.error();
    return decodeTextDetecting(*bytes, p);
}

Result<std::pair<std::u16string, TextEncoding>> decodeTextDetecting(BytesView all, std::string_view p) {
    for (const Bom& bom : kBoms) {
        if (!startsWith(all, bom)) continue;
        auto text = decodeStrict(all.subspan(bom.size), *bom.encoding);
        if (!text) return encodingError(kReadInapplicableEncoding, p, "The text does not match its byte-order mark");
        TextEncoding marked = *bom.encoding;
        marked.byteOrderMark = true;
        return std::pair{std::move(*text), std::move(marked)};
    }
    if (auto text = u16Strict(all)) return std::pair{std::move(*text), TextEncoding::UTF8};
    std::string guess = guessCharset(all);
    if (!guess.empty()) {
        if (std::optional<std::string> windows = windowsSupersetHoldingC1Bytes(guess, all)) {
            TextEncoding encoding{*windows};
            if (auto text = decodeStrict(all, encoding)) return std::pair{std::move(*text), encoding};
        }
        TextEncoding encoding{guess};
        if (auto text = decodeStrict(all, encoding)) return std::pair{std::move(*text), encoding};
    }
    return encodingError(kReadUnknownEncoding, p, "The text encoding of the file could not be determined");
}

Result<std::u16string> readText(std::string_view p, TextEncoding encoding) {
    auto bytes = FileManager().read(p);
    if (!bytes) return bytes.error();
    BytesView all(*bytes);
    for (const Bom& bom : kBoms) {
        // A mark of the encoding asked for is not part of the text.
        if (bom.encoding->isSameEncoding(encoding) && startsWith(all, bom)) {
            all = all.subspan(bom.size);
            break;
        }
    }
    auto text = decodeStrict(all, encoding);
    if (!text) return encodingError(kReadInapplicableEncoding, p, "The file is not valid " + encoding.icuName + " text");
    return std::move(*text);
}

Result<Bytes> encodeText(std::u16string_view text, const TextEncoding& encoding, std::string_view p) {
    Converter c = strictConverter(encoding);
    if (!c || text.size() > size_t(INT32_MAX) / 4 || !encodable(text, encoding)) return notEncodable(p, encoding);
    const BytesView mark = markOf(encoding);
    Bytes bytes;
    bytes.reserve(mark.size() + encodedSizeHint(text, encoding, c.get()));
    PieceEncoder pieces(text, std::move(c), mark, encoding.isSameEncoding(TextEncoding::UTF8));
    for (;;) {
        std::optional<BytesView> piece = pieces.next();
        if (!piece) return notEncodable(p, encoding);
        if (piece->empty()) return bytes;
        bytes.insert(bytes.end(), piece->begin(), piece->end());
    }
}

Result<void> writeText(std::string_view p, std::u16string_view text, TextEncoding encoding, bool atomic) {
    Converter c = strictConverter(encoding);
    if (!c || text.size() > size_t(INT32_MAX) / 4 || !encodable(text, encoding)) return notEncodable(p, encoding);
    // Written as it is encoded, a piece at a time.
    PieceEncoder pieces(text, std::move(c), markOf(encoding), encoding.isSameEncoding(TextEncoding::UTF8));
    auto next = [&]() -> Result<BytesView> {
        if (std::optional<BytesView> piece = pieces.next()) return *piece;
        return notEncodable(p, encoding);
    };
    if (atomic) return FileManager().writeAtomicallyInPieces(p, next);
    std::string s(p);
    int fd = ::open(s.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return writeError(errno, s);
    for (;;) {
        Result<BytesView> piece = next();
        if (!piece) {
            ::close(fd);
            return piece.error();
        }
        if (piece->empty()) break;
        size_t done = 0;
        while (done < piece->size()) {
            ssize_t n = ::write(fd, piece->data() + done, piece->size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                int err = errno;
                ::close(fd);
                return writeError(err, s);
            }
            done += size_t(n);
        }
    }
    if (::close(fd) != 0) return writeError(errno, s);
    return {};
}

}  // namespace platform
