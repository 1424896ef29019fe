#pragma once
// Predicates over objects seen through key-value subjects: comparisons of a
// key path with an argument, ANY over a collection, SUBQUERY with its
// variable, @count, NOT, AND and OR. Arguments are always values, never
// pasted into predicate text, so a value cannot change what a predicate does.
//
// Key paths: "key", "$variable.key", and either followed by ".stringValue",
// which turns a number into its decimal text (a string stays itself).
//
// Semantics:
// - Strings compare by UTF-16 code units; with both options by their
//   foldCD keys (case and diacritics ignored).
// - "==" and "!=" compare numbers numerically and strings exactly; a number
//   never equals a string. The orderings compare numbers numerically and
//   strings by code units; a number against a string is an EvaluationError.
// - BeginsWith, Contains and EndsWith with an empty argument are false.
// - Like is a whole-string glob ("*" any run, "?" one character); Matches is
//   a whole-string ICU match and takes no options; an invalid pattern is an
//   EvaluationError.
// - A substring, Like or Matches test where either side is not a string is an
//   EvaluationError.
// - A null operand gives false, for Ne as well.
// - AND and OR short-circuit from left to right; ANY and SUBQUERY stop at
//   the first member that satisfies them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/foundation/error.hpp"
#include "platform/foundation/value.hpp"

namespace platform::pred {

struct Subject;

// A test of one member of a collection, called without copying the callable.
class MemberTest {
public:
    template <typename Test>
        requires(!std::is_same_v<std::remove_cvref_t<Test>, MemberTest>)
    MemberTest(const Test& test)
        : test_(&test), call_([](const void* test, const Subject& member) { return (*static_cast<const Test*>(test))(member); }) {}
    bool operator()(const Subject& member) const { return call_(test_, member); }

private:
    const void* test_;
    bool (*call_)(const void*, const Subject&);
};

// What a predicate sees of an object. Unknown keys answer null / no members.
struct Subject {
    virtual ~Subject() = default;
    virtual Value value(std::string_view key) const = 0;
    // The value of a key that holds text, as a view of the subject's own text
    // or of scratch, which it may overwrite; nullopt sends the predicate to
    // value(). Spares a search a copy of every line.
    virtual std::optional<std::u16string_view> text(std::string_view /*key*/, std::u16string& /*scratch*/) const {
        return std::nullopt;
    }
    // The same text as bytes: its characters where it is ASCII, and where it
    // is not, some byte at or above 0x80 (the predicate then asks text()). A
    // view of the subject's own bytes or of scratch; nullopt sends the
    // predicate to text(). Spares a search the widening of every ASCII line.
    virtual std::optional<std::string_view> bytes(std::string_view /*key*/, std::string& /*scratch*/) const {
        return std::nullopt;
    }
    // A stretch of the key's text, as bytes() gives them, where the rest of
    // the text is made only of the characters in `around`. A text that holds
    // none of those is in the whole text just where it is in the stretch, so
    // a search for it need not write the rest. nullopt sends it to bytes().
    struct Stretch {
        std::string_view bytes;
        std::string_view around;
    };
    virtual std::optional<Stretch> stretch(std::string_view /*key*/) const { return std::nullopt; }
    // The value of a key that holds a whole number, without making a Value;
    // nullopt sends the predicate to value().
    virtual std::optional<std::int64_t> integer(std::string_view /*key*/) const { return std::nullopt; }
    // Whether test holds for a member of the collection, trying them in order
    // and stopping at the first that passes. A member need only outlive its test.
    virtual bool anyMember(std::string_view /*collection*/, MemberTest /*test*/) const { return false; }
};

enum class Op { Eq, Ne, Lt, Le, Gt, Ge, BeginsWith, Contains, EndsWith, Like, Matches };

struct Options {
    bool caseInsensitive = false;
    bool diacriticInsensitive = false;
};
inline constexpr Options kCaseDiacriticInsensitive{true, true};

// Raised while evaluating a predicate whose operands do not fit its relation,
// as the platform's predicates raised "NSInvalidArgumentException".
class EvaluationError : public Exception {
public:
    explicit EvaluationError(std::string reason) : Exception("NSInvalidArgumentException", std::move(reason)) {}
};

struct Node;
using Ptr = std::shared_ptr<const Node>;

// keyPath op arg
Ptr compare(std::string keyPath, Op op, Options options, Value arg);
// ANY collection.keyPath op arg
Ptr any(std::string collection, std::string keyPath, Op op, Options options, Value arg);
// collection.@count > 0
Ptr countPositive(std::string collection);
// SUBQUERY(collection, $variable, inner).@count > 0; inner sees each member as
// itself and as $variable.
Ptr subqueryAny(std::string collection, std::string variable, Ptr inner);
Ptr negate(Ptr inner);
Ptr both(Ptr left, Ptr right);
Ptr either(Ptr left, Ptr right);

// Throws EvaluationError.
bool evaluate(const Ptr& predicate, const Subject& subject);

// The canonical text of a predicate ("content CONTAINS[cd] \"x\"").
std::string describe(const Ptr& predicate);

}  // namespace platform::pred
