/*
 * Builds trees of predicate nodes and evaluates them against subjects. The factory functions at
 * the end make shared const nodes, and evaluate() starts them off with the subject as SELF and no
 * variables in scope; ANY and SUBQUERY then put each member in the place of SELF. A comparison
 * pairs a KeyPath, which finds the value, with a Relation, which prepares its argument once when
 * built. holdsFor joins the two and tries the cheaper forms a subject may offer before asking for
 * a Value. Those routes must agree, so a change to an operator has to be made in each of them.
 */
#include "platform/foundation/predicate.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <bitset>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/foundation/regex.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/unit_blocks.hpp"

namespace platform::pred {

namespace {

// A SUBQUERY variable in scope, linked to the one bound outside it, so that
// binding one costs no allocation.
struct Binding {
    // A view, not a copy: it points at the name held by the Subquery node, which outlives the
    // evaluation.
    std::string_view name;
    const Subject* subject;
    const Binding* outer;
};

// What a predicate is evaluated against: SELF and the SUBQUERY variables in scope.
struct Scope {
    // A reference, so a Scope is good for the length of one evaluate call and must not be stored.
    const Subject& self;
    const Binding* innermost;
};

// Case folding can lengthen text ("ß" becomes "ss"), so the buffer starts with 8 spare units and a
// second pass handles text that needs more.
std::u16string foldCaseOnly(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::u16string out(text.size() + 8, u'\0');
    int32_t length = u_strFoldCase(out.data(), static_cast<int32_t>(out.size()), text.data(),
                                   static_cast<int32_t>(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // ICU functions do nothing when handed a failed status, so it must be reset before the
        // retry. The first call has already reported the length needed.
        status = U_ZERO_ERROR;
        out.assign(length, u'\0');
        length = u_strFoldCase(out.data(), length, text.data(), static_cast<int32_t>(text.size()),
                               U_FOLD_CASE_DEFAULT, &status);
    }
    // Text that cannot be folded is compared as it stands instead of failing the evaluation.
    if (U_FAILURE(status)) return std::u16string(text);
    out.resize(length);
    return out;
}

// Decomposes the text (NFD) and drops the nonspacing marks: "é" becomes "e" plus U+0301, and "e"
// is kept. What remains stays decomposed, which is harmless as long as both sides of a comparison
// come through here. A letter without a decomposition, such as "ø", is unchanged.
std::u16string foldDiacriticsOnly(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return std::u16string(text);
    // This constructor form aliases the caller's units without copying them, so text must stay
    // alive until normalize returns.
    icu::UnicodeString decomposed =
        nfd->normalize(icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())), status);
    if (U_FAILURE(status)) return std::u16string(text);
    std::u16string out;
    out.reserve(decomposed.length());
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        // Moves by whole code points, so that a surrogate pair is classified and copied as one
        // character.
        int32_t next = decomposed.moveIndex32(i, 1);
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(decomposed.getBuffer() + i, decomposed.getBuffer() + next);
        i = next;
    }
    return out;
}

// The argument and the text must be folded with the same options, or equal strings would stop
// matching. With neither option set this is a plain copy.
std::u16string fold(std::u16string_view text, Options options) {
    if (options.caseInsensitive && options.diacriticInsensitive) return foldCD(text);
    if (options.caseInsensitive) return foldCaseOnly(text);
    if (options.diacriticInsensitive) return foldDiacriticsOnly(text);
    return std::u16string(text);
}

// Whole numbers below 1e15 print without fraction or exponent, so 3.0 gives "3". Others take the
// shortest form that survives a round trip.
std::string numberText(double number) {
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", number);
        return buffer;
    }
    // The shortest text that reads back as the same number.
    char buffer[32];
    // For 0.25 one digit gives "0.2", which reads back differently, and two give "0.25", which
    // ends the loop. Seventeen significant digits are enough for any finite double. NaN equals
    // nothing, so it runs through every precision and keeps the last text.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, number);
        if (std::strtod(buffer, nullptr) == number) break;
    }
    return buffer;
}

// The value must be a number, since asReal() is dereferenced unchecked. Integers are printed
// directly because a double would lose digits beyond 2^53.
std::string numberText(const Value& number) {
    if (auto integer = number.asInteger()) return std::to_string(*integer);
    return numberText(*number.asReal());
}

std::string quoted(std::u16string_view text) {
    std::string out = "\"";
    // Escaping byte by byte is sound in UTF-8: the bytes of a longer sequence are all 0x80 or
    // above and cannot be mistaken for a quote or a backslash.
    for (char c : utf8(text)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string describeValue(const Value& value) {
    if (value.isNull()) return "nil";
    if (value.isNumber()) return numberText(value);
    if (const auto* text = value.asString()) return quoted(*text);
    return "<value>";
}

std::string_view opText(Op op) {
    switch (op) {
        case Op::Eq: return "==";
        case Op::Ne: return "!=";
        case Op::Lt: return "<";
        case Op::Le: return "<=";
        case Op::Gt: return ">";
        case Op::Ge: return ">=";
        case Op::BeginsWith: return "BEGINSWITH";
        case Op::Contains: return "CONTAINS";
        case Op::EndsWith: return "ENDSWITH";
        case Op::Like: return "LIKE";
        case Op::Matches: return "MATCHES";
    }
    return "?";
}

// Gives "[c]", "[d]" or "[cd]", and nothing at all when no option is set.
std::string optionsText(Options options) {
    if (!options.caseInsensitive && !options.diacriticInsensitive) return "";
    return std::string("[") + (options.caseInsensitive ? "c" : "") + (options.diacriticInsensitive ? "d" : "") + "]";
}

// Names an operand's kind along with its value, for the texts of evaluation errors.
std::string valueKind(const Value& value) {
    if (value.isNumber()) return "number " + numberText(value);
    if (const auto* text = value.asString()) return "string " + quoted(*text);
    return "value of another kind";
}

// Whole-text glob: "*" any run of characters, "?" one code point; of UTF-16
// or of ASCII bytes.
template <typename View>
bool globMatches(View text, View pattern) {
    size_t t = 0, p = 0;
    // The latest star and the text position where its run ends, for backtracking. With "a*b" on
    // "abcb", the star first takes nothing and "b" matches at 1, but text is left over; the star
    // then grows to "b" and to "bc", after which the last "b" matches and both sides are used up.
    size_t starPattern = View::npos, starText = 0;
    auto step = [](View s, size_t i) {
        // A surrogate pair counts as one character and a lone surrogate as one unit. ASCII bytes
        // advance by one.
        return i + 1 < s.size() && U16_IS_LEAD(s[i]) && U16_IS_TRAIL(s[i + 1]) ? i + 2 : i + 1;
    };
    while (t < text.size()) {
        // Must come before the literal comparison, or a "*" in the text would use up the pattern's
        // star as an ordinary character.
        if (p < pattern.size() && pattern[p] == u'*') {
            starPattern = p++;
            starText = t;
        } else if (p < pattern.size() && pattern[p] == u'?') {
            t = step(text, t);
            ++p;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++t;
            ++p;
        } else if (starPattern != View::npos) {
            // On a mismatch the latest star takes one more character and matching resumes just
            // after it. Earlier stars need no retry, because the latest one can absorb whatever
            // they could have taken.
            p = starPattern + 1;
            t = starText = step(text, starText);
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    // Stars left at the end match nothing; any other leftover means that the text ran out too
    // early.
    return p == pattern.size();
}

// Writes ASCII text as bytes, in lower case when asked, a block of units at a
// time; false for text that is not all ASCII.
bool asciiBytes(std::u16string_view text, bool lower, std::string& out) {
    namespace blocks = unit_blocks;
    // The buffer is sized up front and filled in place, so after a false return its contents are
    // partial and must not be read.
    out.resize(text.size());
    // Any of these bits set in a unit means it is 0x80 or above, thus not ASCII.
    const blocks::Units high = blocks::Units{} + 0xFF80;
    const blocks::Units beforeA = blocks::Units{} + (u'A' - 1), afterZ = blocks::Units{} + (u'Z' + 1);
    const blocks::Units toLower = lower ? blocks::Units{} + 0x20 : blocks::Units{};
    std::size_t i = 0;
    for (; i + blocks::kUnits <= text.size(); i += blocks::kUnits) {
        blocks::Units block = blocks::load(text.data() + i);
        if (blocks::firstSetLane((block & high) != 0) < blocks::kUnits) return false;
        // A true lane of a vector comparison has all bits set, so the masks leave 0x20 for
        // capitals and 0 elsewhere: "A" (0x41) becomes "a" (0x61). Without lower, toLower is zero
        // and nothing changes.
        block += reinterpret_cast<blocks::Units>((block > beforeA) & (block < afterZ)) & toLower;
        const blocks::Bytes narrowed = __builtin_convertvector(block, blocks::Bytes);
        std::memcpy(out.data() + i, &narrowed, sizeof narrowed);
    }
    // The tail that does not fill a block, under the same rules one unit at a time.
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0x80) return false;
        out[i] = static_cast<char>(lower && c >= u'A' && c <= u'Z' ? c + 32 : c);
    }
    return true;
}

// A key path split into an optional variable, the key and the value operators after it.
struct KeyPath {
    std::string text;
    std::string variable;   // without "$"; empty for SELF
    std::string key;
    bool stringValue = false;

    // "$item.price.stringValue" gives variable "item", key "price" and stringValue set, while text
    // keeps the full path for describe(). Malformed paths are programming errors and are caught by
    // assertions, not exceptions.
    explicit KeyPath(std::string path) : text(std::move(path)) {
        // Views the member text, because the parameter path has already been moved from.
        std::string_view rest = text;
        if (!rest.empty() && rest.front() == '$') {
            size_t dot = rest.find('.');
            assert(dot != std::string_view::npos && "a variable needs a key");
            variable = std::string(rest.substr(1, dot - 1));
            rest.remove_prefix(dot + 1);
        }
        constexpr std::string_view kStringValue = ".stringValue";
        // Strictly longer, so that stripping the suffix cannot leave an empty key.
        if (rest.size() > kStringValue.size() && rest.ends_with(kStringValue)) {
            stringValue = true;
            rest.remove_suffix(kStringValue.size());
        }
        assert(!rest.empty() && rest.find('.') == std::string_view::npos && "unsupported key path");
        key = std::string(rest);
    }

    // SELF, or the variable's subject.
    const Subject& subjectIn(const Subject& self, const Binding* innermost) const {
        if (variable.empty()) return self;
        // Walks from the innermost binding outwards, so an inner variable hides an outer one of
        // the same name.
        for (const Binding* binding = innermost; binding; binding = binding->outer)
            if (binding->name == variable) return *binding->subject;
        throw EvaluationError("Unbound variable $" + variable);
    }

    Value valueOf(const Subject& subject) const {
        Value value = subject.value(key);
        // Just numbers are converted. Null stays null, so a comparison with a missing value
        // remains false.
        if (stringValue && value.isNumber()) return Value(u16(numberText(value)));
        return value;
    }
};

}  // namespace

struct Node {
    virtual ~Node() = default;
    virtual bool evaluate(const Scope& scope) const = 0;
    virtual std::string describe() const = 0;
    // Tells describeOperand whether this node's text needs parentheses inside another one.
    virtual bool isCompound() const { return false; }
};

namespace {

// The relation of a comparison with its argument prepared once: folded text,
// compiled pattern.
class Relation {
public:
    // argInteger_ is read from the member arg_, as the parameter has been moved from by then. This
    // relies on arg_ being declared before argInteger_.
    Relation(Op op, Options options, Value arg)
        : op_(op), options_(options), arg_(std::move(arg)), argInteger_(arg_.asInteger()) {
        assert(!(op == Op::Matches && (options.caseInsensitive || options.diacriticInsensitive)) &&
               "MATCHES takes no options");
        if (const auto* text = arg_.asString()) {
            foldedArg_ = fold(*text, options_);
            // Tested after folding, so an argument such as "É" still qualifies for the byte routes
            // once its accent has been removed.
            if (std::all_of(foldedArg_.begin(), foldedArg_.end(), [](char16_t c) { return c < 0x80; })) {
                asciiArg_ = std::string(foldedArg_.begin(), foldedArg_.end());
                for (char c : *asciiArg_) argumentHolds_.set(static_cast<unsigned char>(c));
            }
            if (op_ == Op::Matches) {
                // Compiled from the raw text, not the folded one. An invalid pattern leaves regex_
                // empty, and the error is raised when the relation is first applied to a string.
                auto regex = Regex::make(*text);
                if (regex.ok()) regex_ = std::move(*regex);
            }
        }
    }

    bool holds(const Value& lhs) const {
        if (lhs.isNull() || arg_.isNull()) return false;
        // Two strings leave here, so the switch below sees at least one operand that is not a
        // string. There equality can still answer, orderings need two numbers, and the text
        // operators throw.
        if (const auto* text = lhs.asString(); text && arg_.asString()) return holdsForText(*text);
        switch (op_) {
            case Op::Eq: return equal(lhs);
            case Op::Ne: return !equal(lhs);
            case Op::Lt: return order(lhs) < 0;
            case Op::Le: return order(lhs) <= 0;
            case Op::Gt: return order(lhs) > 0;
            case Op::Ge: return order(lhs) >= 0;
            default: throwNotStrings(lhs);
        }
    }

    bool holds(std::u16string_view lhs) const {
        // With an argument that is not a string, the text is wrapped in a Value so that mismatched
        // kinds are judged in one place: Eq is false, Ne is true and Lt throws, while a null
        // argument gives false.
        if (!arg_.asString()) return holds(Value(std::u16string(lhs)));
        return holdsForText(lhs);
    }

    // Whether the relation can be decided on a whole number: an ordering
    // against a whole number.
    bool takesInteger() const {
        return argInteger_ && (op_ == Op::Eq || op_ == Op::Ne || op_ == Op::Lt || op_ == Op::Le || op_ == Op::Gt || op_ == Op::Ge);
    }

    // As holds(Value(lhs)).
    bool holdsForInteger(std::int64_t lhs) const { return ordered(lhs, *argInteger_); }

    // Whether the relation can be decided on the bytes of ASCII text: a text
    // operator with an ASCII argument.
    bool takesAsciiBytes() const { return asciiArg_ && op_ != Op::Matches; }

    // Whether a search may read only the stretch of a text around which
    // stand just these characters: a search for an argument that holds none
    // of them, in their folded form.
    bool searchesOnlyWithin(std::string_view around) const {
        if (op_ != Op::Contains || !takesAsciiBytes()) return false;
        for (char c : around) {
            const auto unit = static_cast<unsigned char>(options_.caseInsensitive && c >= 'A' && c <= 'Z' ? c + 32 : c);
            // An argument that shares a character with the surroundings might match across the
            // edge of the stretch: with a space in `around`, "a b" needs the whole text. The range
            // check also keeps the index inside the bitset's 0x80 places.
            if (unit < 0x80 && argumentHolds_.test(unit)) return false;
        }
        return true;
    }

    // As holds(text) where the text is ASCII; nullopt where it is not.
    std::optional<bool> holdsForBytes(std::string_view text) const {
        // Requires takesAsciiBytes(), since asciiArg_ is dereferenced unchecked. Each route below
        // checks that the text is ASCII before it answers, because nullopt is what sends the
        // caller on to the UTF-16 text.
        const auto* units = reinterpret_cast<const unsigned char*>(text.data());
        if (op_ == Op::Contains) {
            if (!unit_blocks::isAscii(units, text.size())) return std::nullopt;
            return unit_blocks::containsFolded(units, text.size(), *asciiArg_, options_.caseInsensitive);
        }
        // Folding keeps the length of ASCII text: one of another length is unequal.
        if ((op_ == Op::Eq || op_ == Op::Ne) && text.size() != asciiArg_->size()) {
            // The check cannot be skipped even though the lengths differ: text that is not ASCII
            // may change length when folded, as when "é" loses its accent, and could still be
            // equal.
            if (!unit_blocks::isAscii(units, text.size())) return std::nullopt;
            return op_ == Op::Ne;
        }
        // ASCII has no diacritics to remove, so without case folding the bytes can be compared
        // where they are.
        if (!options_.caseInsensitive) {
            if (!unit_blocks::isAscii(units, text.size())) return std::nullopt;
            return holdsFolded(text, std::string_view(*asciiArg_));
        }
        thread_local std::string lower;
        // The buffer grows but does not shrink, so it may hold remains of longer texts; the view
        // below is cut to the current size.
        if (lower.size() < text.size()) lower.resize(text.size());
        if (!unit_blocks::lowerAscii(units, text.size(), reinterpret_cast<unsigned char*>(lower.data()))) return std::nullopt;
        return holdsFolded(std::string_view(lower.data(), text.size()), std::string_view(*asciiArg_));
    }

    std::string describe(std::string_view lhs) const {
        return std::string(lhs) + " " + std::string(opText(op_)) + optionsText(options_) + " " + describeValue(arg_);
    }

private:
    bool folds() const { return options_.caseInsensitive || options_.diacriticInsensitive; }

    // Both operands are strings.
    bool holdsForText(std::u16string_view lhs) const {
        // Taken before any folding, as a pattern is matched against the text exactly as given.
        if (op_ == Op::Matches) {
            if (!regex_) throw EvaluationError("Can't do regex matching, reason: invalid pattern " + quoted(*arg_.asString()));
            return regex_->matchesWhole(lhs);
        }
        // ASCII text, most of what is searched, folds to itself or its lower
        // case without the Unicode tables.
        thread_local std::string bytes;
        // When this fails, bytes is only partly filled and is not used again.
        if (asciiBytes(lhs, options_.caseInsensitive, bytes)) {
            if (asciiArg_) return holdsFolded(std::string_view(bytes), std::string_view(*asciiArg_));
            // Folded ASCII text neither equals nor holds an argument that is not ASCII.
            if (op_ == Op::Eq || op_ == Op::Ne || op_ == Op::BeginsWith || op_ == Op::EndsWith || op_ == Op::Contains)
                return op_ == Op::Ne;
        }
        // Reached by text that is not ASCII, and by ASCII text under Like or an ordering whose
        // argument is not ASCII. For those the kind of characters alone does not settle the
        // answer.
        std::u16string foldedText;
        if (folds()) foldedText = fold(lhs, options_);
        // Without options the caller's text is viewed directly and no copy is made.
        return holdsFolded(folds() ? std::u16string_view(foldedText) : lhs, std::u16string_view(foldedArg_));
    }

    // Folded text against the folded argument.
    template <typename View>
    bool holdsFolded(View text, View arg) const {
        switch (op_) {
            // The standard searches accept an empty argument everywhere, so it is ruled out first
            // here and in the next two cases.
            case Op::BeginsWith: return !arg.empty() && text.starts_with(arg);
            case Op::EndsWith: return !arg.empty() && text.ends_with(arg);
            case Op::Contains: return !arg.empty() && text.find(arg) != View::npos;
            case Op::Like: return globMatches(text, arg);
            // Not reached from holdsForText, which has already run the regex, nor from the byte
            // routes, which takesAsciiBytes() closes to Matches.
            case Op::Matches: return false;
            // ASCII bytes sort in the same order as their UTF-16 units, so both kinds of view give
            // the same answer.
            default: return ordered(text, arg);
        }
    }

    // The six orderings; false for any other operator.
    template <typename T>
    bool ordered(const T& lhs, const T& rhs) const {
        switch (op_) {
            case Op::Eq: return lhs == rhs;
            case Op::Ne: return lhs != rhs;
            case Op::Lt: return lhs < rhs;
            case Op::Le: return lhs <= rhs;
            case Op::Gt: return lhs > rhs;
            case Op::Ge: return lhs >= rhs;
            default: return false;
        }
    }

    bool equal(const Value& lhs) const {
        if (lhs.isNumber() && arg_.isNumber()) return numericOrder(lhs) == 0;
        // Two strings never get this far, so a string here faces something that is not one and is
        // unequal.
        if (lhs.asString()) return false;
        return lhs == arg_;
    }

    int numericOrder(const Value& lhs) const {
        const auto a = lhs.asInteger(), b = argInteger_;
        // Two integers are compared as integers: 9007199254740993 and 9007199254740992 differ here
        // but would be equal as doubles. If either side is not an integer, both are compared as
        // doubles.
        if (a && b) return *a < *b ? -1 : (*a > *b ? 1 : 0);
        double x = *lhs.asReal(), y = *arg_.asReal();
        return x < y ? -1 : (x > y ? 1 : 0);
    }

    int order(const Value& lhs) const {
        if (lhs.isNumber() && arg_.isNumber()) return numericOrder(lhs);
        // Null and pairs of strings were dealt with in holds(), so this is a mismatch of kinds or
        // a kind that has no order.
        throw EvaluationError("Can't compare " + valueKind(lhs) + " with " + valueKind(arg_) + " using " +
                              std::string(opText(op_)));
    }

    // The substring and pattern relations on operands that are not both strings.
    [[noreturn]] void throwNotStrings(const Value& lhs) const {
        throw EvaluationError("Can't do a " + std::string(opText(op_)) + " operation with something that isn't a string (lhs = " +
                              valueKind(lhs) + " rhs = " + valueKind(arg_) + ")");
    }

    Op op_;
    Options options_;
    Value arg_;
    std::optional<std::int64_t> argInteger_;
    // Stays empty when the argument is not a string.
    std::u16string foldedArg_;
    // The folded argument in bytes when it is ASCII, for ASCII text.
    std::optional<std::string> asciiArg_;
    // The characters of asciiArg_, for a search to ask in one step.
    std::bitset<0x80> argumentHolds_;
    // Set when the operator is Matches and its pattern compiled.
    std::optional<Regex> regex_;
};

// Whether the relation holds for the key path's value, read as text where the
// subject can give it without a copy.
bool holdsFor(const KeyPath& keyPath, const Relation& relation, const Subject& self, const Binding* innermost) {
    // The steps below run from the cheapest form to the most general. A subject that answers
    // nullopt, or bytes that prove not to be ASCII, lets control fall to the next step.
    const Subject& subject = keyPath.subjectIn(self, innermost);
    // With .stringValue the number has to be compared as text, so this shortcut is closed to it.
    if (relation.takesInteger() && !keyPath.stringValue)
        if (const auto number = subject.integer(keyPath.key)) return relation.holdsForInteger(*number);
    if (relation.takesAsciiBytes()) {
        // The stretch stands for the whole text just when the argument shares no character with
        // what surrounds it; otherwise the full bytes are asked for.
        if (const auto stretch = subject.stretch(keyPath.key); stretch && relation.searchesOnlyWithin(stretch->around))
            if (const auto held = relation.holdsForBytes(stretch->bytes)) return *held;
        thread_local std::string bytes;
        if (const auto text = subject.bytes(keyPath.key, bytes))
            if (const auto held = relation.holdsForBytes(*text)) return *held;
    }
    // Kept per thread so that its capacity is reused from one call to the next. The view may point
    // into it and is used before the next call can overwrite it.
    thread_local std::u16string scratch;
    if (const auto text = subject.text(keyPath.key, scratch)) return relation.holds(*text);
    // The general route, and the one where .stringValue turns a number into text.
    return relation.holds(keyPath.valueOf(subject));
}

class Comparison final : public Node {
public:
    // Parsing the path, folding the argument and compiling a pattern all happen here, once, so
    // evaluating over many subjects does not repeat them.
    Comparison(std::string keyPath, Op op, Options options, Value arg)
        : keyPath_(std::move(keyPath)), relation_(op, options, std::move(arg)) {}
    bool evaluate(const Scope& scope) const override { return holdsFor(keyPath_, relation_, scope.self, scope.innermost); }
    std::string describe() const override { return relation_.describe(keyPath_.text); }

private:
    KeyPath keyPath_;
    Relation relation_;
};

class AnyComparison final : public Node {
public:
    AnyComparison(std::string collection, std::string keyPath, Op op, Options options, Value arg)
        : collection_(std::move(collection)), keyPath_(std::move(keyPath)), relation_(op, options, std::move(arg)) {}
    bool evaluate(const Scope& scope) const override {
        return scope.self.anyMember(collection_, [&](const Subject& member) {
            // The member becomes SELF for the key path, yet variables bound further out stay
            // visible, so "$x.key" works inside ANY.
            return holdsFor(keyPath_, relation_, member, scope.innermost);
        });
    }
    std::string describe() const override { return relation_.describe("ANY " + collection_ + "." + keyPath_.text); }

private:
    std::string collection_;
    KeyPath keyPath_;
    Relation relation_;
};

class CountPositive final : public Node {
public:
    explicit CountPositive(std::string collection) : collection_(std::move(collection)) {}
    bool evaluate(const Scope& scope) const override {
        // Accepting the first member ends the walk at once, so nothing is counted. An empty
        // collection gives false.
        return scope.self.anyMember(collection_, [](const Subject&) { return true; });
    }
    std::string describe() const override { return collection_ + ".@count > 0"; }

private:
    std::string collection_;
};

class Subquery final : public Node {
public:
    Subquery(std::string collection, std::string variable, Ptr inner)
        : collection_(std::move(collection)), variable_(std::move(variable)), inner_(std::move(inner)) {}
    bool evaluate(const Scope& scope) const override {
        return scope.self.anyMember(collection_, [&](const Subject& member) {
            // Lives on the stack for the test of this one member and links to the bindings outside
            // it. Nothing may keep a pointer to it afterwards.
            const Binding binding{variable_, &member, scope.innermost};
            // Here "price" and "$x.price" read the same member. In a collection nested deeper the
            // bare key moves on to the inner member, while $x still names this one.
            return inner_->evaluate(Scope{member, &binding});
        });
    }
    std::string describe() const override {
        return "SUBQUERY(" + collection_ + ", $" + variable_ + ", " + inner_->describe() + ").@count > 0";
    }

private:
    std::string collection_, variable_;
    Ptr inner_;
};

// Keeps the grouping readable: negating a junction gives "NOT (a AND b)", whereas a junction with
// a negated left side gives "NOT a AND b".
std::string describeOperand(const Ptr& node) {
    return node->isCompound() ? "(" + node->describe() + ")" : node->describe();
}

// Flips the plain result, including the false that a null operand gives: with x null, NOT x == 1
// is true although x != 1 is false. Evaluation errors pass through unflipped.
class Not final : public Node {
public:
    explicit Not(Ptr inner) : inner_(std::move(inner)) {}
    bool evaluate(const Scope& scope) const override { return !inner_->evaluate(scope); }
    std::string describe() const override { return "NOT " + describeOperand(inner_); }

private:
    Ptr inner_;
};

class Junction final : public Node {
public:
    Junction(bool isAnd, Ptr left, Ptr right) : isAnd_(isAnd), left_(std::move(left)), right_(std::move(right)) {}
    bool evaluate(const Scope& scope) const override {
        bool left = left_->evaluate(scope);
        // One test serves both operators: a false left side settles AND, a true one settles OR,
        // and either is the result. Otherwise the right side decides. A skipped right side cannot
        // raise its errors.
        if (left != isAnd_) return left;
        return right_->evaluate(scope);
    }
    std::string describe() const override {
        return describeOperand(left_) + (isAnd_ ? " AND " : " OR ") + describeOperand(right_);
    }
    bool isCompound() const override { return true; }

private:
    bool isAnd_;
    Ptr left_, right_;
};

}  // namespace

// A malformed key path trips an assertion here, but an invalid MATCHES pattern goes unreported
// until evaluate().
Ptr compare(std::string keyPath, Op op, Options options, Value arg) {
    return std::make_shared<Comparison>(std::move(keyPath), op, options, std::move(arg));
}

Ptr any(std::string collection, std::string keyPath, Op op, Options options, Value arg) {
    return std::make_shared<AnyComparison>(std::move(collection), std::move(keyPath), op, options, std::move(arg));
}

Ptr countPositive(std::string collection) { return std::make_shared<CountPositive>(std::move(collection)); }

Ptr subqueryAny(std::string collection, std::string variable, Ptr inner) {
    assert(inner);
    return std::make_shared<Subquery>(std::move(collection), std::move(variable), std::move(inner));
}

// The operand is shared, not copied, so one predicate may serve as part of several larger ones.
Ptr negate(Ptr inner) {
    assert(inner);
    return std::make_shared<Not>(std::move(inner));
}

// The left side is evaluated first, so a test that guards the other, or a cheaper one, belongs
// there.
Ptr both(Ptr left, Ptr right) {
    assert(left && right);
    return std::make_shared<Junction>(true, std::move(left), std::move(right));
}

Ptr either(Ptr left, Ptr right) {
    assert(left && right);
    return std::make_shared<Junction>(false, std::move(left), std::move(right));
}

// Needs a predicate, unlike describe(), which accepts null. The subject is borrowed for the length
// of the call.
bool evaluate(const Ptr& predicate, const Subject& subject) {
    assert(predicate);
    return predicate->evaluate(Scope{subject, nullptr});
}

std::string describe(const Ptr& predicate) { return predicate ? predicate->describe() : "nil"; }

}  // namespace platform::pred
