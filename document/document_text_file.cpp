/*
 * Turns a document's file into text and back, with the encoding handed along between the two. The
 * encoding a read reports is the one to pass to the next write, and the one a write returns
 * describes the file from then on. That can differ from what was passed in, so a caller has to
 * keep the returned value.
 */
#include "document/document_text_file.hpp"

#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "support/string_helpers.hpp"

namespace document {
namespace {

// The platform's codes: no encoding found for a read, a text that does not fit the encoding for a write.
constexpr std::int64_t kReadUnknownEncoding = 264;
constexpr std::int64_t kWriteInapplicableEncoding = 517;

// An error code has a meaning only within its domain, so both are compared.
bool cannotBeEncoded(const platform::Error& error) {
    return error.domain == "NSCocoaErrorDomain" && error.code == kWriteInapplicableEncoding;
}

// The message names just the file's last path component; the full path goes into the error's user
// info.
platform::Error notText(std::string_view path) {
    platform::Error error;
    error.domain = "NSCocoaErrorDomain";
    error.code = kReadUnknownEncoding;
    error.localizedDescription = platform::format(
        platform::localized(u"\"%@\" can't be shown: it is not a text file, or its text is in an encoding that "
                            u"can't be recognized. The file is left as it is."),
        {platform::u16(platform::path::lastComponent(path))});
    error.userInfo["NSFilePath"] = platform::Value(platform::u16(path));
    return error;
}

}  // namespace

platform::Result<std::u16string> readDocumentText(std::string_view path, platform::TextEncoding& encoding) {
    // Detection works on a copy, so a failed read, or text turned down below for its NULs, leaves
    // the caller's encoding as it was.
    platform::TextEncoding used = encoding;
    platform::Error error;
    std::optional<std::u16string> text = shell::myStringWithContentsOfFile(path, &used, &error);
    if (!text) return error.domain == "NSCocoaErrorDomain" ? notText(path) : error;
    // Decoding without an error does not prove that a file is text, since some 8-bit encodings
    // accept any byte.
    if (text->find(u'\0') != std::u16string::npos) return notText(path);
    encoding = std::move(used);
    return std::move(*text);
}

platform::Result<platform::TextEncoding> writeDocumentText(std::string_view path, std::u16string_view text,
                                                           const platform::TextEncoding& encoding) {
    auto written = platform::writeText(path, text, encoding, true);
    if (written) return encoding;
    // A second try helps only when the encoding was the obstacle. A "日" in a Latin-1 document goes
    // on to UTF-8; a failure of another kind, or one in UTF-8 itself, is returned at once.
    if (encoding.isSameEncoding(platform::TextEncoding::UTF8) || !cannotBeEncoded(written.error())) return written.error();
    // Typed characters outside an 8-bit encoding would make every save fail.
    auto utf8 = platform::writeText(path, text, platform::TextEncoding::UTF8, true);
    if (!utf8) return utf8.error();
    return platform::TextEncoding::UTF8;
}

}  // namespace document
