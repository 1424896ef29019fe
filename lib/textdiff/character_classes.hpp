#pragma once
// The character classes by which the semantic clean-up scores a boundary,
// as the reference library of the family classes them (its Python edition's
// str.isalnum and str.isspace), so that edits land where it puts them.
// Internal to lib/textdiff.

namespace textdiff::detail {

// Letters (L*) and everything with a numeric value (digits, numerals,
// fractions, numeric ideographs).
bool isAlphanumeric(char16_t c);

// Space separators (Zs) and what the bidirectional algorithm treats as
// white space or as a block or segment separator (tab, line feed, CR, the
// controls 1C..1F, NEL, U+2029, ...).
bool isWhitespace(char16_t c);

}  // namespace textdiff::detail
