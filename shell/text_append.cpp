/*
 * Appends in memory and then replaces the file's whole content. The kind of the path decides the
 * course: a missing file is written straight away, anything but a regular file is refused unread,
 * and the rest is read, extended and written in the encoding that the read reported.
 */
#include "shell/text_append.hpp"

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/text_file.hpp"
#include "support/string_helpers.hpp"

namespace shell {

namespace {

bool isLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\u2029'; }

}  // namespace

platform::Result<void> appendText(std::u16string_view text, std::string_view path, AppendPlacement placement) {
    const platform::FileInfo info = platform::FileManager::shared().stat(path, true);
    // A new file holds the text alone, without a line break before it, whatever the placement.
    if (!info.exists) return platform::writeText(path, text, platform::TextEncoding::UTF8, true);
    if (!info.isRegular)
        return platform::Error{"NSCocoaErrorDomain", 256,
                               platform::format(platform::localized(u"The text can't be added to \u201c%@\u201d: it is not a document."),
                                                {platform::u16(platform::path::lastComponent(path))}),
                               {}};

    // A link stays a link: its target gets the text.
    const std::string target = platform::FileManager::shared().realpath(path).value_or(std::string(path));
    platform::TextEncoding encoding = platform::TextEncoding::UTF8;
    platform::Error readError;
    std::optional<std::u16string> content = myStringWithContentsOfFile(target, &encoding, &readError);
    if (!content) return readError;
    // "a" and "b" give "a\nb", while "a\n" with "b", or "a" with "\nb", get no extra break. An
    // empty file gets none either, and that test must precede back(). An empty text still ends "a"
    // with a break.
    if (placement == AppendPlacement::OnANewLine && !content->empty() && !isLineBreak(content->back()) &&
        !(!text.empty() && isLineBreak(text.front())))
        content->append(u"\n");
    content->append(text);
    platform::Result<void> written = platform::writeText(target, *content, encoding, true);
    if (written || written.error().domain != "NSCocoaErrorDomain" || written.error().code != 517) return written;
    // Domain and code stay as they were; only the message changes, to name the document and its
    // encoding.
    platform::Error error = written.error();
    error.localizedDescription = platform::format(
        platform::localized(u"The text can't be added to \u201c%@\u201d: it holds characters that its encoding (%@) can't represent."),
        {platform::u16(platform::path::lastComponent(path)), platform::u16(encoding.icuName)});
    return error;
}

}  // namespace shell
