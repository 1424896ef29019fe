#include "platform/foundation/text_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <uchardet.h>
#include <unicode/ucnv.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"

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

// A converter that stops at the first byte or character it cannot map.
Converter strictConverter(const TextEncoding& encoding) {
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(encoding.icuName.c_str(), &status));
    if (U_FAILURE(status)) return nullptr;
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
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

std::optional<Bytes> encodeStrict(std::u16string_view text, const TextEncoding& encoding) {
    Converter c = strictConverter(encoding);
    if (!c || text.size() > size_t(INT32_MAX) / 4) return std::nullopt;
    Bytes out(text.size() * size_t(ucnv_getMaxCharSize(c.get())) + 16);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_fromUChars(c.get(), reinterpret_cast<char*>(out.data()), int32_t(out.size()), text.data(),
                                int32_t(text.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(size_t(n));
    return out;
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

}  // namespace

Result<std::pair<std::u16string, TextEncoding>> readTextDetecting(std::string_view p) {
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
    auto bytes = encodeStrict(text, encoding);
    if (!bytes) return encodingError(kWriteInapplicableEncoding, p, "The text cannot be written as " + encoding.icuName);
    if (encoding.byteOrderMark) {
        for (const Bom& bom : kBoms) {
            if (!bom.encoding->isSameEncoding(encoding)) continue;
            bytes->insert(bytes->begin(), bom.bytes, bom.bytes + bom.size);
            break;
        }
    }
    return std::move(*bytes);
}

Result<void> writeText(std::string_view p, std::u16string_view text, TextEncoding encoding, bool atomic) {
    auto bytes = encodeText(text, encoding, p);
    if (!bytes) return bytes.error();
    if (atomic) return FileManager().writeAtomically(p, *bytes);
    std::string s(p);
    int fd = ::open(s.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return writeError(errno, s);
    size_t done = 0;
    while (done < bytes->size()) {
        ssize_t n = ::write(fd, bytes->data() + done, bytes->size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return writeError(err, s);
        }
        done += size_t(n);
    }
    if (::close(fd) != 0) return writeError(errno, s);
    return {};
}

}  // namespace platform
