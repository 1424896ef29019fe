/*
 * Reads text files, builds comparison keys for paths, steps through words, counts text and renders
 * Markdown. The path functions for UTF-8 input both go through the UTF-16 key, and the statistics
 * find their words with the forward word step. Positions and lengths are counted in UTF-16 units,
 * but characters are classified as whole code points, so a step over one character covers one or
 * two units.
 */
#include "support/string_helpers.hpp"

#include <algorithm>

extern "C" {
#include <mkdio.h>
}

#include "platform/foundation/simple_case.hpp"
#include "platform/foundation/text.hpp"

namespace shell {

std::optional<std::u16string> myStringWithContentsOfFile(std::string_view path, platform::TextEncoding* usedEncoding,
                                                         platform::Error* error) {
    auto detected = platform::readTextDetecting(path);
    if (detected) {
        if (usedEncoding) *usedEncoding = detected->second;
        return std::move(detected->first);
    }
    // The detection's own error is dropped here; when this read fails too, the caller gets this
    // read's error, and usedEncoding stays as it was.
    auto utf8 = platform::readText(path, platform::TextEncoding::UTF8);
    if (!utf8) {
        if (error) *error = utf8.error();
        return std::nullopt;
    }
    // Report the encoding the text came in, so that it is saved back the same way.
    if (usedEncoding) *usedEncoding = platform::TextEncoding::UTF8;
    return std::move(*utf8);
}

std::u16string normalizedDropboxPath(std::u16string_view path) { return platform::nfc(platform::simpleLower(path)); }

std::string normalizedDropboxPath(std::string_view path) {
    return platform::utf8(normalizedDropboxPath(std::u16string_view(platform::u16(path))));
}

bool isEqualToDropboxPath(std::string_view a, std::string_view b) {
    return normalizedDropboxPath(a) == normalizedDropboxPath(b);
}

namespace {

bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isWordBreak(char32_t c) {
    // Tested first because the apostrophe is punctuation and would otherwise split "don't" in two.
    if (c == U'\'') return false;
    return platform::isWhitespace(c) || isNewline(c) || platform::isPunctuation(c) || platform::isControl(c) ||
           platform::isUnassigned(c);
}

std::size_t unitsOf(char32_t c) { return c > 0xFFFF ? 2 : 1; }

// The code point that ends at end, and where it starts.
char32_t codePointBefore(std::u16string_view text, std::size_t end, std::size_t& start) {
    start = end - 1;
    // A low surrogate counts as half of a pair only with a high one before it, so a lone one is
    // taken as a single unit.
    if (start > 0 && text[start] >= 0xDC00 && text[start] <= 0xDFFF && text[start - 1] >= 0xD800 &&
        text[start - 1] <= 0xDBFF)
        --start;
    return platform::codePointAt(text, start);
}

}  // namespace

std::size_t nextWordFromIndex(std::u16string_view text, std::size_t index, bool forward) {
    const std::size_t n = text.size();
    if (forward) {
        if (index >= n) return n;
        std::size_t i = index;
        while (i < n && !isWordBreak(platform::codePointAt(text, i))) i += unitsOf(platform::codePointAt(text, i));
        while (i < n && isWordBreak(platform::codePointAt(text, i))) i += unitsOf(platform::codePointAt(text, i));
        return std::min(i, n);
    }
    if (index == 0) return 0;
    std::size_t end = std::min(index, n), start = 0;
    bool foundWord = false;
    while (end > 0) {
        if (!isWordBreak(codePointBefore(text, end, start))) {
            foundWord = true;
            break;
        }
        end = start;
    }
    if (!foundWord) return 0;
    // start is now at the word's last character. In "  don't stop, now" from 13, the comma at 12
    // is skipped, the p at 11 is found, and the walk stops at the blank at 7, giving 8.
    end = start;
    while (end > 0) {
        if (isWordBreak(codePointBefore(text, end, start))) return end;
        end = start;
    }
    return 0;
}

void statistics(std::u16string_view text, std::size_t* paragraphs, std::size_t* words, std::size_t* characters) {
    const auto ranges = platform::paragraphRanges(text);
    std::size_t wordCount = 0;
    for (const auto& range : ranges) {
        const auto end = static_cast<std::size_t>(range.end());
        std::size_t d = static_cast<std::size_t>(range.location);
        while (d < end) {
            // Each step advances by at least one unit, so the loop ends. The stretch holds at most
            // one word and the separators after it, cut at the paragraph's end.
            const std::size_t e = std::min(end, nextWordFromIndex(text, d, true));
            for (std::size_t i = d; i < e; i += unitsOf(platform::codePointAt(text, i)))
                if (platform::isAlphanumeric(platform::codePointAt(text, i))) {
                    ++wordCount;
                    break;
                }
            d = e;
        }
    }
    if (paragraphs) *paragraphs = ranges.size();
    if (words) *words = wordCount;
    if (characters) *characters = text.size();
}

std::optional<std::u16string> markdownToHTML(std::u16string_view markdown) {
    const std::string input = platform::utf8(markdown);
    MMIOT* document = mkd_string(input.data(), static_cast<int>(input.size()), 0);
    if (!document) return std::nullopt;
    std::optional<std::u16string> result;
    char* html = nullptr;
    if (mkd_compile(document, 0)) {
        const int length = mkd_document(document, &html);
        // The HTML belongs to the document, so it is copied out before mkd_cleanup frees both.
        if (length > 0 && html) result = platform::u16(std::string_view(html, static_cast<std::size_t>(length)));
    }
    mkd_cleanup(document);
    return result;
}

}  // namespace shell
