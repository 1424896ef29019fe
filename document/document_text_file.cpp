#include "document/document_text_file.hpp"

namespace document {
namespace {

// The platform's code for a text that does not fit the encoding.
constexpr std::int64_t kWriteInapplicableEncoding = 517;

bool cannotBeEncoded(const platform::Error& error) {
    return error.domain == "NSCocoaErrorDomain" && error.code == kWriteInapplicableEncoding;
}

}  // namespace

platform::Result<platform::TextEncoding> writeDocumentText(std::string_view path, std::u16string_view text,
                                                           const platform::TextEncoding& encoding) {
    auto written = platform::writeText(path, text, encoding, true);
    if (written) return encoding;
    if (encoding.isSameEncoding(platform::TextEncoding::UTF8) || !cannotBeEncoded(written.error())) return written.error();
    // Typed characters outside an 8-bit encoding would make every save fail.
    auto utf8 = platform::writeText(path, text, platform::TextEncoding::UTF8, true);
    if (!utf8) return utf8.error();
    return platform::TextEncoding::UTF8;
}

}  // namespace document
