/*
 * Wraps ICU so that callers pass and receive standard strings and UTF-16 indexes. Several
 * conversions and case mappings share a helper that calls ICU with a guessed buffer and again if
 * that was too small. Boundary searches, collators and the number formatter keep their ICU objects
 * per thread, built at first use. Loops that go by character join surrogate pairs and then step
 * one or two units. The folded search key and the percent coders are built from these smaller
 * steps. Ill-formed bytes or escapes give nullopt or U+FFFD, depending on the function.
 */
#include "platform/foundation/text.hpp"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/numfmt.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

#include <cassert>
#include <charconv>
#include <memory>

#include "platform/foundation/unit_blocks.hpp"

namespace platform {
namespace {

// Lets foldCD take its short path. An empty text counts as ASCII.
bool isAscii(std::u16string_view text) {
    for (char16_t c : text)
        if (c >= 0x80) return false;
    return true;
}

// The false tells ICU that the text need not end in a NUL, so the length alone bounds it.
icu::UnicodeString alias(std::u16string_view text) {
    // Read-only alias, no copy; valid while text is.
    return icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size()));
}

std::u16string toU16(const icu::UnicodeString& s) {
    return std::u16string(s.getBuffer(), static_cast<size_t>(s.length()));
}

// Runs an ICU preflighting string function: first into a guessed buffer, again when it was too small.
template <typename Fn>
std::u16string preflight(std::size_t guess, Fn fn) {
    // Ten "ß" folded with a guess of 18 units need 20: the first call overflows and returns 20,
    // and the second fills exactly that many.
    std::u16string out(guess, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = fn(out.data(), static_cast<int32_t>(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<size_t>(length), u'\0');
        // ICU functions return at once when the status they are given is already a failure, so it
        // must be cleared before the second call.
        status = U_ZERO_ERROR;
        length = fn(out.data(), static_cast<int32_t>(out.size()), &status);
    }
    assert(U_SUCCESS(status));
    // Trims the unused part of the guess. Where asserts are compiled out, a failed call yields an
    // empty string rather than a half-filled buffer.
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

// Full folding can lengthen the text ("ß" becomes "ss"), so the guess has eight spare units to
// avoid a second pass for small growth.
std::u16string foldCase(std::u16string_view text) {
    return preflight(text.size() + 8, [&](char16_t* dest, int32_t capacity, UErrorCode* status) {
        return u_strFoldCase(dest, capacity, text.data(), static_cast<int32_t>(text.size()), U_FOLD_CASE_DEFAULT, status);
    });
}

std::u16string normalize(const icu::Normalizer2& normalizer, std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString source = alias(text);
    // Text already in the wanted form is copied without building a normalised string.
    if (normalizer.isNormalized(source, status) && U_SUCCESS(status)) return std::u16string(text);
    // The check above may have left a failure in status, which would make normalize do nothing.
    status = U_ZERO_ERROR;
    icu::UnicodeString result = normalizer.normalize(source, status);
    assert(U_SUCCESS(status));
    return toU16(result);
}

// ICU owns this shared instance; callers borrow it and must not delete it.
const icu::Normalizer2& nfdNormalizer() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
    assert(U_SUCCESS(status));
    return *n;
}

void appendCodePoint(std::u16string& out, UChar32 c) {
    if (c <= 0xFFFF) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        out.push_back(U16_LEAD(c));
        out.push_back(U16_TRAIL(c));
    }
}

// Replaces characters whose decomposition type is wide or narrow and copies the others. Full-width
// "Ａ" (U+FF21) becomes "A" and half-width "ｶ" (U+FF76) becomes "カ", but "①" stays, since its
// decomposition is of another type. Using NFKD on the whole text would change that one too.
std::u16string foldWidth(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    assert(U_SUCCESS(status));
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = codePointAt(text, i);
        i += c > 0xFFFF ? 2 : 1;
        int32_t type = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_DECOMPOSITION_TYPE);
        icu::UnicodeString decomposition;
        if ((type == U_DT_WIDE || type == U_DT_NARROW) && nfkd->getDecomposition(static_cast<UChar32>(c), decomposition)) {
            out.append(decomposition.getBuffer(), static_cast<size_t>(decomposition.length()));
        } else {
            appendCodePoint(out, static_cast<UChar32>(c));
        }
    }
    return out;
}

bool inCategories(char32_t c, uint32_t mask) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0; }

// One break iterator per kind and thread: making one is costly, and ICU's are not thread-safe.
class Breaker {
public:
    explicit Breaker(bool words) {
        UErrorCode status = U_ZERO_ERROR;
        iterator_.reset(words ? icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status)
                              : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        assert(U_SUCCESS(status));
    }
    // Points the iterator at the caller's units without copying them, so the result must be used
    // while the text is alive and before the next call on the same Breaker.
    icu::BreakIterator& over(std::u16string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        UText* ut = utext_openUChars(&text_, text.data(), static_cast<int64_t>(text.size()), &status);
        iterator_->setText(ut, status);
        assert(U_SUCCESS(status));
        return *iterator_;
    }
    ~Breaker() { utext_close(&text_); }

private:
    // utext_openUChars reuses this struct from call to call and needs it initialised first;
    // utext_close also accepts it when nothing was ever opened.
    UText text_ = UTEXT_INITIALIZER;
    std::unique_ptr<icu::BreakIterator> iterator_;
};

// Finds the first boundary after index. In "e" + U+0301 + "x", the grapheme boundary after 0 is 2,
// because the accent belongs to the "e". An index at or past the end gives the text's size, so a
// caller stepping forward must stop there itself.
size_t following(bool words, std::u16string_view text, size_t index) {
    if (index >= text.size()) return text.size();
    thread_local Breaker graphemes(false), wordBreaks(true);
    int32_t next = (words ? wordBreaks : graphemes).over(text).following(static_cast<int32_t>(index));
    return next == icu::BreakIterator::DONE ? text.size() : static_cast<size_t>(next);
}

// Finds the last boundary before index, with 0 as the floor. In "a😀" the emoji holds units 1 and
// 2. Index 2 is inside it and is raised to 3, so the answer is 1; left at 2, ICU would start from
// 1 and answer 0, passing over the emoji as well as the "a".
size_t preceding(bool words, std::u16string_view text, size_t index) {
    if (index > text.size()) index = text.size();
    if (index == 0) return 0;
    // ICU moves an index inside a surrogate pair back to the pair's start, which
    // would skip the cluster holding the pair; step from the pair's end instead.
    if (index < text.size() && U16_IS_TRAIL(text[index]) && U16_IS_LEAD(text[index - 1])) ++index;
    thread_local Breaker graphemes(false), wordBreaks(true);
    int32_t previous = (words ? wordBreaks : graphemes).over(text).preceding(static_cast<int32_t>(index));
    return previous == icu::BreakIterator::DONE ? 0 : static_cast<size_t>(previous);
}

bool isDecimalDigit(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER; }

// Reduces a comparison result of any size to the promised -1, 0 or 1.
int sign(int64_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

bool isWhitespaceOrNewline(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x85 || inCategories(c, U_GC_Z_MASK);
}

// "%" is not in the set, so text that already holds escapes is encoded again: "%20" becomes
// "%2520". Units of 0x80 and above are not in it either and go out as UTF-8 escapes.
bool inQueryAllowedSet(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
    return std::u16string_view(u"!$&'()*+,-./:;=?@_~").find(c) != std::u16string_view::npos;
}

// Answers -1 for a unit that is no hex digit; percentDecode relies on the negative value to reject
// the escape.
int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

// A UTF-8 text never needs more UTF-16 units than it has bytes (four bytes make at most two
// units), so the first guess is large enough.
std::u16string u16(std::string_view utf8Text) {
    return preflight(utf8Text.size(), [&](char16_t* dest, int32_t capacity, UErrorCode* status) {
        int32_t length = 0;
        u_strFromUTF8WithSub(dest, capacity, &length, utf8Text.data(), static_cast<int32_t>(utf8Text.size()), 0xFFFD,
                             nullptr, status);
        return length;
    });
}

std::optional<std::u16string> u16Strict(BytesView bytes) {
    // One unit per byte is enough, so an overflow cannot happen and a failure below means
    // ill-formed input.
    std::u16string out(bytes.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, reinterpret_cast<const char*>(bytes.data()),
                  static_cast<int32_t>(bytes.size()), &status);
    // A result that fills the buffer exactly sets a not-terminated warning, which U_FAILURE does
    // not count as a failure.
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<size_t>(length));
    return out;
}

std::string utf8(std::u16string_view text) {
    // A unit per byte first, exact for ASCII; a text that needs more is
    // counted by that pass and converted again into its exact size. A buffer
    // for the worst case (three bytes a unit) would be filled and kept: a
    // long document's text would hold three times its bytes.
    std::string out(text.size(), '\0');
    auto convert = [&](UErrorCode& status) {
        int32_t length = 0;
        u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                           static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
        return length;
    };
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = convert(status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<size_t>(length), '\0');
        // Without this reset the second conversion would return at once and leave the buffer
        // zeroed.
        status = U_ZERO_ERROR;
        length = convert(status);
    }
    assert(U_SUCCESS(status));
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

// Picks the length by range, then puts six bits in each byte after the first. U+20AC takes three:
// 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC. A surrogate is not checked for here;
// encodeUTF8At replaces it beforehand.
std::size_t encodeUTF8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// i must be inside the text.
std::size_t encodeUTF8At(std::u16string_view text, std::size_t& i, char* out) {
    const char32_t c = text[i];
    if (U16_IS_LEAD(c) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
        // Leaves i on the trail unit, not after it, so that the caller's own ++i moves on to the
        // next character.
        ++i;
        return encodeUTF8(U16_GET_SUPPLEMENTARY(c, text[i]), out);
    }
    return encodeUTF8(U16_IS_SURROGATE(c) ? 0xFFFD : c, out);
}

void appendUTF8(std::string& out, std::u16string_view text) {
    // An ASCII text, most lines of an outline, goes straight in at a byte a unit.
    const std::size_t at = out.size();
    out.resize(at + text.size());
    // i is the number of leading units already written as bytes; the general encoder takes over
    // from there.
    std::size_t i = unit_blocks::narrowAscii(text.data(), text.size(), out.data() + at);
    if (i == text.size()) return;
    // Cuts off the unused tail of the first resize, so the appends below continue right after the
    // ASCII part.
    out.resize(at + i);
    // The rest through a buffer on the stack: appending byte by byte costs a call each.
    char buffer[512];
    std::size_t used = 0;
    for (; i < text.size(); ++i) {
        // A character takes up to four bytes, so encoding may start at 508 of 512 used but not at
        // 509. Flushing later could write past the buffer.
        if (used > sizeof buffer - 4) {
            out.append(buffer, used);
            used = 0;
        }
        used += encodeUTF8At(text, i, buffer + used);
    }
    // Writes what is left since the last flush, which is the whole remainder when it was short.
    out.append(buffer, used);
}

std::u16string nfc(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    assert(U_SUCCESS(status));
    return normalize(*n, text);
}

std::u16string lower(std::u16string_view text) {
    return preflight(text.size() + 8, [&](char16_t* dest, int32_t capacity, UErrorCode* status) {
        return u_strToLower(dest, capacity, text.data(), static_cast<int32_t>(text.size()), "", status);
    });
}

std::u16string upper(std::u16string_view text) {
    return preflight(text.size() + 8, [&](char16_t* dest, int32_t capacity, UErrorCode* status) {
        return u_strToUpper(dest, capacity, text.data(), static_cast<int32_t>(text.size()), "", status);
    });
}

// Decomposes, folds, decomposes again and drops the nonspacing marks. "É" becomes "E" + U+0301,
// then "e" + U+0301, then "e". Both sides of a comparison need the same width setting for their
// keys to match.
std::u16string foldCD(std::u16string_view text, bool width) {
    // ASCII has no marks or width forms to fold, so lower-casing the letters gives the same key as
    // the long path without calling ICU.
    if (isAscii(text)) {
        std::u16string out(text);
        for (char16_t& c : out)
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        return out;
    }
    std::u16string source = width ? foldWidth(text) : std::u16string(text);
    // Folding can compose again (ᾀ folds to ἀι), so decompose once more before dropping marks.
    std::u16string decomposed = normalize(nfdNormalizer(), foldCase(normalize(nfdNormalizer(), source)));
    std::u16string out;
    out.reserve(decomposed.size());
    for (size_t i = 0; i < decomposed.size();) {
        char32_t c = codePointAt(decomposed, i);
        size_t units = c > 0xFFFF ? 2 : 1;
        // Only nonspacing marks go; spacing marks carry another category and stay in the key.
        if (u_charType(static_cast<UChar32>(c)) != U_NON_SPACING_MARK) out.append(decomposed, i, units);
        i += units;
    }
    return out;
}

// A result of 0 means equal at secondary strength, not identical text: "a" and "A" compare as 0.
int compareStandard(std::u16string_view a, std::u16string_view b) {
    // Built once per thread and then reused, as setting up a collator costs far more than one
    // comparison.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        assert(U_SUCCESS(status));
        // Orders digit runs by value, so "file2" comes before "file10".
        c->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        c->setStrength(icu::Collator::SECONDARY);
        return c;
    }();
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = collator->compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                           static_cast<int32_t>(b.size()), status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

int compareLocalizedCaseInsensitive(std::u16string_view a, std::u16string_view b) {
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        // The POSIX locale orders capitals first, which is no case-insensitive order.
        icu::Locale locale = icu::Locale::getDefault();
        // Keeping only the language turns en_US_POSIX into en, which has the ordinary alphabetical
        // order.
        if (std::string_view(locale.getVariant()) == "POSIX") locale = icu::Locale(locale.getLanguage());
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status)) {
            // The failure must be cleared, or creating the root collator would fail as well.
            status = U_ZERO_ERROR;
            c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        assert(c && U_SUCCESS(status));
        c->setStrength(icu::Collator::SECONDARY);
        return c;
    }();
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = collator->compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                           static_cast<int32_t>(b.size()), status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

// Walks both folded texts together and stops at the first difference. "a10" against "a9" meets the
// runs "10" and "9", and the longer one wins, giving 1. "a007" and "a7" both reduce to "7" and
// compare as 0, so 0 does not mean identical text.
int compareCaseInsensitiveNumeric(std::u16string_view a, std::u16string_view b) {
    const std::u16string x = foldCase(a), y = foldCase(b);
    size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        char32_t c = codePointAt(x, i), d = codePointAt(y, j);
        if (isDecimalDigit(c) && isDecimalDigit(d)) {
            // Compare the digit runs by value: skip leading zeros, then the longer run is larger.
            auto run = [](const std::u16string& s, size_t& k) {
                std::u16string digits;
                while (k < s.size()) {
                    char32_t e = codePointAt(s, k);
                    if (!isDecimalDigit(e)) break;
                    int v = u_charDigitValue(static_cast<UChar32>(e));
                    // Drops leading zeros and writes digits of any script as ASCII, so "٣" equals
                    // "3". A run of zeros alone becomes empty and sorts below any other number.
                    if (!(digits.empty() && v == 0)) digits.push_back(static_cast<char16_t>(u'0' + v));
                    k += e > 0xFFFF ? 2 : 1;
                }
                return digits;
            };
            std::u16string m = run(x, i), n = run(y, j);
            if (m.size() != n.size()) return m.size() < n.size() ? -1 : 1;
            // With equal lengths and no leading zeros, comparing digit by digit is comparing by
            // value, and no run is too long for an integer type.
            if (int r = m.compare(n)) return sign(r);
            // Both indexes already stand after their runs, so the steps at the loop's end must be
            // skipped.
            continue;
        }
        // Also reached when just one side is a digit; then the two code points decide.
        if (c != d) return c < d ? -1 : 1;
        i += c > 0xFFFF ? 2 : 1;
        j += d > 0xFFFF ? 2 : 1;
    }
    // One text is used up here. The one with something left is larger, so "a" comes before "ab".
    bool xLeft = i < x.size(), yLeft = j < y.size();
    return xLeft == yLeft ? 0 : xLeft ? 1 : -1;
}

bool isWhitespace(char32_t c) {
    return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || inCategories(c, U_GC_Z_MASK);
}
bool isAlphanumeric(char32_t c) { return inCategories(c, U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK); }
bool isPunctuation(char32_t c) { return inCategories(c, U_GC_P_MASK); }
bool isControl(char32_t c) { return inCategories(c, U_GC_CC_MASK | U_GC_CF_MASK); }
bool isUnassigned(char32_t c) { return inCategories(c, U_GC_CN_MASK); }

// A result above 0xFFFF comes only from a complete pair, which is why callers step two units for
// it and one otherwise. An index on a pair's second half gives that half alone.
char32_t codePointAt(std::u16string_view text, std::size_t index) {
    assert(index < text.size());
    char16_t c = text[index];
    if (U16_IS_LEAD(c) && index + 1 < text.size() && U16_IS_TRAIL(text[index + 1]))
        return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(c, text[index + 1]));
    return c;
}

std::size_t nextGrapheme(std::u16string_view text, std::size_t index) { return following(false, text, index); }
std::size_t previousGrapheme(std::u16string_view text, std::size_t index) { return preceding(false, text, index); }
std::size_t nextWordBoundary(std::u16string_view text, std::size_t index) { return following(true, text, index); }
std::size_t previousWordBoundary(std::u16string_view text, std::size_t index) { return preceding(true, text, index); }

// The ranges follow one another without gaps and together cover the text. "a\r\nb" gives {0, 3}
// and {3, 1}.
std::vector<Range> paragraphRanges(std::u16string_view text) {
    std::vector<Range> ranges;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\n' || c == u'\r' || c == 0x85 || c == 0x2029) {
            // Takes CRLF as one terminator; otherwise the LF would form a paragraph of its own.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            ranges.push_back({static_cast<int64_t>(start), static_cast<int64_t>(i + 1 - start)});
            start = i + 1;
        }
    }
    // After a final terminator start equals the size, so no empty paragraph is added.
    if (start < text.size()) ranges.push_back({static_cast<int64_t>(start), static_cast<int64_t>(text.size() - start)});
    return ranges;
}

std::u16string trimWhitespaceAndNewlines(std::u16string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end) {
        char32_t c = codePointAt(text, begin);
        if (!isWhitespaceOrNewline(c)) break;
        begin += c > 0xFFFF ? 2 : 1;
    }
    while (end > begin) {
        size_t last = end - 1;
        // Steps back to the start of a pair so the whole character is tested. The check against
        // begin keeps it from reading units already trimmed at the front.
        if (U16_IS_TRAIL(text[last]) && last > begin && U16_IS_LEAD(text[last - 1])) --last;
        if (!isWhitespaceOrNewline(codePointAt(text, last))) break;
        end = last;
    }
    return std::u16string(text.substr(begin, end - begin));
}

// Checks the form by hand while copying to ASCII, because from_chars alone would also take
// exponents and "inf".
std::optional<double> parseDecimalDot(std::u16string_view text) {
    std::string ascii;
    size_t i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        // A plus sign is accepted but not copied, since from_chars rejects it.
        if (text[i] == u'-') ascii.push_back('-');
        ++i;
    }
    size_t digits = 0;
    bool dot = false;
    for (; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            ++digits;
        } else if (c == u'.' && !dot) {
            dot = true;
        } else {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(c));
    }
    // Digits on either side of the dot count, so ".5" and "5." pass while "", "-" and "." do not.
    if (digits == 0) return std::nullopt;
    // from_chars, unlike strtod, ignores the process locale.
    double value = 0;
    auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // A number outside double's range is reported as an error and also gives nullopt.
    if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
    return value;
}

// In en_US, 1234.5678 is shown as "1,234.568". The default locale is read when a thread first
// formats a number, and that formatter is then kept.
std::u16string formatDecimalGrouped(double number) {
    thread_local std::unique_ptr<icu::NumberFormat> formatter = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> f(icu::NumberFormat::createInstance(icu::Locale::getDefault(), status));
        assert(U_SUCCESS(status));
        f->setGroupingUsed(true);
        f->setMaximumFractionDigits(3);
        return f;
    }();
    icu::UnicodeString out;
    formatter->format(number, out);
    return toU16(out);
}

// Collects bytes first and decodes them together, because one character may span several escapes:
// "%C3%A9" gives C3 A9, which is "é".
std::optional<std::u16string> percentDecode(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%') {
            // Two more units must follow the percent sign, so "%4" at the end is malformed.
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (text[i] < 0x80) {
            bytes.push_back(static_cast<char>(text[i]));
        } else {
            // Non-ASCII text passes through unchanged: re-encode it so the whole decodes as one UTF-8 run.
            size_t units = (U16_IS_LEAD(text[i]) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) ? 2 : 1;
            bytes += utf8(text.substr(i, units));
            i += units - 1;
        }
    }
    auto view = BytesView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // Strict decoding turns escapes that are not UTF-8, such as "%FF", into nullopt instead of
    // U+FFFD.
    return u16Strict(view);
}

// Escapes each UTF-8 byte of a character outside the set: "é" is C3 A9 and becomes "%C3%A9".
std::u16string percentEncodeQueryAllowed(std::u16string_view text) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (inQueryAllowedSet(text[i])) {
            out.push_back(text[i]);
            continue;
        }
        // A pair has to be converted as one; its halves taken singly would each come out as
        // U+FFFD.
        size_t units = (U16_IS_LEAD(text[i]) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) ? 2 : 1;
        for (unsigned char byte : utf8(text.substr(i, units))) {
            out.push_back(u'%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        }
        i += units - 1;
    }
    return out;
}

}  // namespace platform
