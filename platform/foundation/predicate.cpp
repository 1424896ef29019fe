#include "platform/foundation/predicate.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/foundation/regex.hpp"
#include "platform/foundation/text.hpp"

namespace platform::pred {

namespace {

struct Binding {
    std::string_view name;
    const Subject* subject;
};

// What a predicate is evaluated against: SELF and the SUBQUERY variables in scope.
struct Scope {
    const Subject& self;
    const std::vector<Binding>& bindings;
};

std::u16string foldCaseOnly(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::u16string out(text.size() + 8, u'\0');
    int32_t length = u_strFoldCase(out.data(), static_cast<int32_t>(out.size()), text.data(),
                                   static_cast<int32_t>(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.assign(length, u'\0');
        length = u_strFoldCase(out.data(), length, text.data(), static_cast<int32_t>(text.size()),
                               U_FOLD_CASE_DEFAULT, &status);
    }
    if (U_FAILURE(status)) return std::u16string(text);
    out.resize(length);
    return out;
}

std::u16string foldDiacriticsOnly(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return std::u16string(text);
    icu::UnicodeString decomposed =
        nfd->normalize(icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())), status);
    if (U_FAILURE(status)) return std::u16string(text);
    std::u16string out;
    out.reserve(decomposed.length());
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        int32_t next = decomposed.moveIndex32(i, 1);
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(decomposed.getBuffer() + i, decomposed.getBuffer() + next);
        i = next;
    }
    return out;
}

std::u16string fold(std::u16string_view text, Options options) {
    if (options.caseInsensitive && options.diacriticInsensitive) return foldCD(text);
    if (options.caseInsensitive) return foldCaseOnly(text);
    if (options.diacriticInsensitive) return foldDiacriticsOnly(text);
    return std::u16string(text);
}

std::string numberText(double number) {
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", number);
        return buffer;
    }
    // The shortest text that reads back as the same number.
    char buffer[32];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, number);
        if (std::strtod(buffer, nullptr) == number) break;
    }
    return buffer;
}

std::string numberText(const Value& number) {
    if (auto integer = number.asInteger()) return std::to_string(*integer);
    return numberText(*number.asReal());
}

std::string quoted(std::u16string_view text) {
    std::string out = "\"";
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

std::string optionsText(Options options) {
    if (!options.caseInsensitive && !options.diacriticInsensitive) return "";
    return std::string("[") + (options.caseInsensitive ? "c" : "") + (options.diacriticInsensitive ? "d" : "") + "]";
}

std::string valueKind(const Value& value) {
    if (value.isNumber()) return "number " + numberText(value);
    if (const auto* text = value.asString()) return "string " + quoted(*text);
    return "value of another kind";
}

// Whole-text glob: "*" any run of characters, "?" one code point.
bool globMatches(std::u16string_view text, std::u16string_view pattern) {
    size_t t = 0, p = 0;
    size_t starPattern = std::u16string_view::npos, starText = 0;
    auto step = [](std::u16string_view s, size_t i) {
        return i + 1 < s.size() && U16_IS_LEAD(s[i]) && U16_IS_TRAIL(s[i + 1]) ? i + 2 : i + 1;
    };
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starPattern = p++;
            starText = t;
        } else if (p < pattern.size() && pattern[p] == u'?') {
            t = step(text, t);
            ++p;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++t;
            ++p;
        } else if (starPattern != std::u16string_view::npos) {
            p = starPattern + 1;
            t = starText = step(text, starText);
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

// A key path split into an optional variable, the key and the value operators after it.
struct KeyPath {
    std::string text;
    std::string variable;   // without "$"; empty for SELF
    std::string key;
    bool stringValue = false;

    explicit KeyPath(std::string path) : text(std::move(path)) {
        std::string_view rest = text;
        if (!rest.empty() && rest.front() == '$') {
            size_t dot = rest.find('.');
            assert(dot != std::string_view::npos && "a variable needs a key");
            variable = std::string(rest.substr(1, dot - 1));
            rest.remove_prefix(dot + 1);
        }
        constexpr std::string_view kStringValue = ".stringValue";
        if (rest.size() > kStringValue.size() && rest.ends_with(kStringValue)) {
            stringValue = true;
            rest.remove_suffix(kStringValue.size());
        }
        assert(!rest.empty() && rest.find('.') == std::string_view::npos && "unsupported key path");
        key = std::string(rest);
    }

    Value resolve(const Subject& self, const std::vector<Binding>& bindings) const {
        const Subject* subject = &self;
        if (!variable.empty()) {
            subject = nullptr;
            for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
                if (it->name == variable) {
                    subject = it->subject;
                    break;
                }
            }
            if (!subject) throw EvaluationError("Unbound variable $" + variable);
        }
        Value value = subject->value(key);
        if (stringValue && value.isNumber()) return Value(u16(numberText(value)));
        return value;
    }
};

}  // namespace

struct Node {
    virtual ~Node() = default;
    virtual bool evaluate(const Scope& scope) const = 0;
    virtual std::string describe() const = 0;
    virtual bool isCompound() const { return false; }
};

namespace {

// The relation of a comparison with its argument prepared once: folded text,
// compiled pattern.
class Relation {
public:
    Relation(Op op, Options options, Value arg) : op_(op), options_(options), arg_(std::move(arg)) {
        assert(!(op == Op::Matches && (options.caseInsensitive || options.diacriticInsensitive)) &&
               "MATCHES takes no options");
        if (const auto* text = arg_.asString()) {
            foldedArg_ = fold(*text, options_);
            if (op_ == Op::Matches) {
                auto regex = Regex::make(*text);
                if (regex.ok()) regex_ = std::move(*regex);
            }
        }
    }

    bool holds(const Value& lhs) const {
        if (lhs.isNull() || arg_.isNull()) return false;
        switch (op_) {
            case Op::Eq: return equal(lhs);
            case Op::Ne: return !equal(lhs);
            case Op::Lt: return order(lhs) < 0;
            case Op::Le: return order(lhs) <= 0;
            case Op::Gt: return order(lhs) > 0;
            case Op::Ge: return order(lhs) >= 0;
            default: return textRelation(lhs);
        }
    }

    std::string describe(std::string_view lhs) const {
        return std::string(lhs) + " " + std::string(opText(op_)) + optionsText(options_) + " " + describeValue(arg_);
    }

private:
    bool folds() const { return options_.caseInsensitive || options_.diacriticInsensitive; }

    bool equal(const Value& lhs) const {
        if (lhs.isNumber() && arg_.isNumber()) return numericOrder(lhs) == 0;
        if (const auto* text = lhs.asString()) {
            if (!arg_.asString()) return false;
            return folds() ? fold(*text, options_) == foldedArg_ : *text == foldedArg_;
        }
        return lhs == arg_;
    }

    int numericOrder(const Value& lhs) const {
        auto a = lhs.asInteger(), b = arg_.asInteger();
        if (a && b) return *a < *b ? -1 : (*a > *b ? 1 : 0);
        double x = *lhs.asReal(), y = *arg_.asReal();
        return x < y ? -1 : (x > y ? 1 : 0);
    }

    int order(const Value& lhs) const {
        if (lhs.isNumber() && arg_.isNumber()) return numericOrder(lhs);
        const auto* text = lhs.asString();
        if (text && arg_.asString()) {
            int c = folds() ? fold(*text, options_).compare(foldedArg_) : text->compare(foldedArg_);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        throw EvaluationError("Can't compare " + valueKind(lhs) + " with " + valueKind(arg_) + " using " +
                              std::string(opText(op_)));
    }

    bool textRelation(const Value& lhs) const {
        const auto* text = lhs.asString();
        if (!text || !arg_.asString())
            throw EvaluationError("Can't do a " + std::string(opText(op_)) + " operation with something that isn't a string (lhs = " +
                                  valueKind(lhs) + " rhs = " + valueKind(arg_) + ")");
        if (op_ == Op::Matches) {
            if (!regex_) throw EvaluationError("Can't do regex matching, reason: invalid pattern " + quoted(*arg_.asString()));
            return regex_->matchesWhole(*text);
        }
        std::u16string foldedText;
        if (folds()) foldedText = fold(*text, options_);
        const std::u16string& folded = folds() ? foldedText : *text;
        switch (op_) {
            case Op::BeginsWith: return !foldedArg_.empty() && folded.starts_with(foldedArg_);
            case Op::EndsWith: return !foldedArg_.empty() && folded.ends_with(foldedArg_);
            case Op::Contains: return !foldedArg_.empty() && folded.find(foldedArg_) != std::u16string::npos;
            case Op::Like: return globMatches(folded, foldedArg_);
            default: return false;
        }
    }

    Op op_;
    Options options_;
    Value arg_;
    std::u16string foldedArg_;
    std::optional<Regex> regex_;
};

class Comparison final : public Node {
public:
    Comparison(std::string keyPath, Op op, Options options, Value arg)
        : keyPath_(std::move(keyPath)), relation_(op, options, std::move(arg)) {}
    bool evaluate(const Scope& scope) const override {
        return relation_.holds(keyPath_.resolve(scope.self, scope.bindings));
    }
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
        for (const Subject* member : scope.self.members(collection_))
            if (relation_.holds(keyPath_.resolve(*member, scope.bindings))) return true;
        return false;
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
    bool evaluate(const Scope& scope) const override { return !scope.self.members(collection_).empty(); }
    std::string describe() const override { return collection_ + ".@count > 0"; }

private:
    std::string collection_;
};

class Subquery final : public Node {
public:
    Subquery(std::string collection, std::string variable, Ptr inner)
        : collection_(std::move(collection)), variable_(std::move(variable)), inner_(std::move(inner)) {}
    bool evaluate(const Scope& scope) const override {
        std::vector<Binding> bindings = scope.bindings;
        bindings.push_back({variable_, nullptr});
        for (const Subject* member : scope.self.members(collection_)) {
            bindings.back().subject = member;
            if (inner_->evaluate(Scope{*member, bindings})) return true;
        }
        return false;
    }
    std::string describe() const override {
        return "SUBQUERY(" + collection_ + ", $" + variable_ + ", " + inner_->describe() + ").@count > 0";
    }

private:
    std::string collection_, variable_;
    Ptr inner_;
};

std::string describeOperand(const Ptr& node) {
    return node->isCompound() ? "(" + node->describe() + ")" : node->describe();
}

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

Ptr negate(Ptr inner) {
    assert(inner);
    return std::make_shared<Not>(std::move(inner));
}

Ptr both(Ptr left, Ptr right) {
    assert(left && right);
    return std::make_shared<Junction>(true, std::move(left), std::move(right));
}

Ptr either(Ptr left, Ptr right) {
    assert(left && right);
    return std::make_shared<Junction>(false, std::move(left), std::move(right));
}

bool evaluate(const Ptr& predicate, const Subject& subject) {
    assert(predicate);
    static const std::vector<Binding> kNoBindings;
    return predicate->evaluate(Scope{subject, kNoBindings});
}

std::string describe(const Ptr& predicate) { return predicate ? predicate->describe() : "nil"; }

}  // namespace platform::pred
