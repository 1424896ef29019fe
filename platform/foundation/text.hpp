#pragma once
// Text in UTF-16 code units, as the system measures it, and the ICU-backed
// operations on it: conversion, normalisation, case, comparison, character
// classes, grapheme and word boundaries, paragraphs, numbers, percent coding.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.hpp"

namespace platform {

// "Not found" for locations and for unmatched regex groups.
inline constexpr std::int64_t kNotFound = INT64_MAX;

struct Range {
    std::int64_t location = 0;
    std::int64_t length = 0;
    std::int64_t end() const { return location + length; }
    bool contains(std::int64_t index) const { return index >= location && index < end(); }
    friend bool operator==(const Range&, const Range&) = default;
};

// UTF-8 <-> UTF-16. u16 and utf8 replace ill-formed input with U+FFFD;
// u16Strict answers nullopt for bytes that are not well-formed UTF-8.
std::u16string u16(std::string_view utf8);
std::optional<std::u16string> u16Strict(BytesView utf8);
std::string utf8(std::u16string_view text);
// Appends the text's UTF-8 as utf8 writes it (a lone surrogate as U+FFFD).
void appendUTF8(std::string& out, std::u16string_view text);
// The code point's UTF-8 into `out` (room for four bytes); how many bytes.
std::size_t encodeUTF8(char32_t codePoint, char* out);
// The UTF-8 of the character at text[i] into `out` (room for four bytes),
// moving i past a surrogate pair; how many bytes.
std::size_t encodeUTF8At(std::u16string_view text, std::size_t& i, char* out);

// Normalisation and case mapping, in the root locale with full mappings ("ß" upper is "SS").
std::u16string nfc(std::u16string_view text);
std::u16string lower(std::u16string_view text);
std::u16string upper(std::u16string_view text);

// The key of case- and diacritic-insensitive comparison: NFD, nonspacing
// marks (\p{Mn}) dropped, full case fold; with width, full-width and
// half-width forms folded to their ordinary ones too.
std::u16string foldCD(std::u16string_view text, bool width = false);

// Three-way comparisons (-1, 0, 1) for sorting names as users expect.
// compareStandard: root collator, numeric ordering, secondary strength
// (case ignored, accents not). compareCaseInsensitiveNumeric: case folded,
// digit runs compared by value, otherwise by code point ("a1 < A2 < a10").
int compareStandard(std::u16string_view a, std::u16string_view b);
int compareCaseInsensitiveNumeric(std::u16string_view a, std::u16string_view b);
// compareLocalizedCaseInsensitive: the user's language's collation at
// secondary strength (case ignored, accents not), as names are listed for
// reading; in a C/POSIX environment the language's own order stands in.
int compareLocalizedCaseInsensitive(std::u16string_view a, std::u16string_view b);

// Character classes. isWhitespace is ICU's \s: tab, LF, FF, CR and \p{Z}
// (so not U+000B or U+0085); isAlphanumeric is the categories L*, M* and N*.
bool isWhitespace(char32_t c);
bool isAlphanumeric(char32_t c);
bool isPunctuation(char32_t c);   // P*
bool isControl(char32_t c);       // Cc and Cf, as the platform's control set
bool isUnassigned(char32_t c);    // Cn

// The code point starting at index (a lone surrogate is returned as itself).
char32_t codePointAt(std::u16string_view text, std::size_t index);

// Extended grapheme cluster boundaries after / before index (clamped to the
// text). A step never splits a surrogate pair or a combining sequence.
std::size_t nextGrapheme(std::u16string_view text, std::size_t index);
std::size_t previousGrapheme(std::u16string_view text, std::size_t index);

// Word boundaries (ICU word break rules, root locale) after / before index,
// clamped to the text's ends.
std::size_t nextWordBoundary(std::u16string_view text, std::size_t index);
std::size_t previousWordBoundary(std::u16string_view text, std::size_t index);

// The paragraphs of text, each with its terminator (LF, CR, CRLF, U+0085 or
// U+2029; U+2028 is a line separator inside a paragraph). A final paragraph
// without terminator is included when non-empty; "" gives no ranges.
std::vector<Range> paragraphRanges(std::u16string_view text);

// Whitespace and newlines (\p{Z}, U+0009 to U+000D, U+0085) trimmed at both ends.
std::u16string trimWhitespaceAndNewlines(std::u16string_view text);

// A decimal number with "." as separator, whatever the locale: an optional
// sign, then digits with an optional fraction ("12", "-3.5", ".5", "5.").
// Anything else (spaces, grouping, exponents, "inf", an empty text) is nullopt.
std::optional<double> parseDecimalDot(std::u16string_view text);

// A number with grouping separators in the user's locale ("1,234.5" in
// en_US), at most three fraction digits, for display.
std::u16string formatDecimalGrouped(double number);

// %XX escapes decoded as UTF-8; nullopt for a malformed escape or bytes that
// are not UTF-8. "+" stays "+".
std::optional<std::u16string> percentDecode(std::u16string_view text);
// UTF-8 percent-encoding of everything outside the URL query's allowed set
// (unreserved, sub-delims, ":", "@", "/", "?").
std::u16string percentEncodeQueryAllowed(std::u16string_view text);

}  // namespace platform
