#include "platform/foundation/predicate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/foundation/text.hpp"

namespace platform::pred {
namespace {

// A subject made of plain values and member lists.
struct FakeSubject : Subject {
    Dict values;
    std::map<std::string, std::vector<const Subject*>, std::less<>> collections;

    Value value(std::string_view key) const override {
        const auto it = values.find(key);
        return it == values.end() ? Value() : it->second;
    }
    bool anyMember(std::string_view key, MemberTest test) const override {
        const auto it = collections.find(key);
        if (it == collections.end()) return false;
        for (const Subject* member : it->second)
            if (test(*member)) return true;
        return false;
    }
};

// The same values, its strings answered in place as text.
struct TextSubject : FakeSubject {
    std::optional<std::u16string_view> text(std::string_view key, std::u16string& scratch) const override {
        const auto it = values.find(key);
        if (it == values.end() || !it->second.asString()) return std::nullopt;
        // Through scratch, as a subject that writes its text does.
        scratch = *it->second.asString();
        return scratch;
    }
};

// A subject that also answers its text as bytes: a byte a character while
// every one is below U+0100, as a line's content is kept, or in UTF-8, as a
// line is written.
struct BytesSubject : TextSubject {
    bool utf8 = false;
    std::optional<std::string_view> bytes(std::string_view key, std::string& scratch) const override {
        const auto it = values.find(key);
        if (it == values.end() || !it->second.asString()) return std::nullopt;
        const std::u16string& text = *it->second.asString();
        if (utf8) return scratch = platform::utf8(text);
        if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; })) return std::nullopt;
        scratch.assign(text.begin(), text.end());
        return scratch;
    }
};

// A subject that answers its whole numbers without a Value.
struct IntegerSubject : FakeSubject {
    std::optional<std::int64_t> integer(std::string_view key) const override {
        const auto it = values.find(key);
        if (it == values.end() || !it->second.isNumber()) return std::nullopt;
        return it->second.asInteger();
    }
};

// Counts the evaluations of a key, to see short-circuits.
struct CountingSubject : FakeSubject {
    mutable int reads = 0;
    Value value(std::string_view key) const override {
        ++reads;
        return FakeSubject::value(key);
    }
};

constexpr Options kExact{};
constexpr Options kCD = kCaseDiacriticInsensitive;

FakeSubject line(std::u16string text, int level = 0) {
    FakeSubject s;
    s.values["text"] = Value(std::move(text));
    s.values["level"] = Value(level);
    return s;
}

struct Case {
    const char* name;
    Op op;
    Options options;
    Value lhs, arg;
    bool expected;
};

TEST(Predicate, ComparisonsOfStringsAndNumbers) {
    const Case cases[] = {
        {"string equal", Op::Eq, kExact, u"Café", u"Café", true},
        {"equal counts case", Op::Eq, kExact, u"Café", u"café", false},
        {"equal [cd] ignores case and accents", Op::Eq, kCD, u"Café", u"CAFE", true},
        {"[cd] folds decomposed accents", Op::Eq, kCD, u"Cafe\u0301", u"café", true},
        {"case only keeps accents", Op::Eq, Options{true, false}, u"Café", u"CAFE", false},
        {"case only folds case", Op::Eq, Options{true, false}, u"Café", u"CAFÉ", true},
        {"diacritics only keeps case", Op::Eq, Options{false, true}, u"Café", u"cafe", false},
        {"diacritics only drops accents", Op::Eq, Options{false, true}, u"Café", u"Cafe", true},
        {"not equal", Op::Ne, kExact, u"a", u"b", true},
        {"numbers equal across integer and real", Op::Eq, kExact, 2, 2.0, true},
        {"number never equals its text", Op::Eq, kExact, 2, u"2", false},
        {"number differs from its text", Op::Ne, kExact, 2, u"2", true},
        {"less numerically", Op::Lt, kExact, 9, 10, true},
        {"less or equal", Op::Le, kExact, 1.5, 1.5, true},
        {"greater", Op::Gt, kExact, -1, -2, true},
        {"greater or equal false", Op::Ge, kExact, 1, 1.5, false},
        {"strings order by code units", Op::Lt, kExact, u"Z", u"a", true},
        {"dates as text order by date", Op::Lt, kExact, u"2020-01-31", u"2020-02-01", true},
        {"ordering [cd] folds first", Op::Lt, kCD, u"Z", u"a", false},
        {"begins with", Op::BeginsWith, kExact, u"Hello world", u"Hello", true},
        {"begins with [cd]", Op::BeginsWith, kCD, u"Hello world", u"hÉllo", true},
        {"ends with", Op::EndsWith, kExact, u"Hello world", u"world", true},
        {"contains", Op::Contains, kExact, u"Hello world", u"o w", true},
        {"contains counts case", Op::Contains, kExact, u"Hello world", u"WORLD", false},
        {"empty argument never contained", Op::Contains, kExact, u"Hello", u"", false},
        {"empty argument never begins", Op::BeginsWith, kExact, u"Hello", u"", false},
        {"empty argument never ends", Op::EndsWith, kExact, u"Hello", u"", false},
        {"like with star", Op::Like, kExact, u"Hello world", u"H*d", true},
        {"like is whole text", Op::Like, kExact, u"Hello world", u"Hello", false},
        {"like question is one character", Op::Like, kExact, u"cat", u"c?t", true},
        {"like question is one code point", Op::Like, kExact, u"a\U0001F600b", u"a?b", true},
        {"like star backtracks", Op::Like, kExact, u"abcabd", u"*ab?", true},
        {"like [cd]", Op::Like, kCD, u"Crème brûlée", u"creme*", true},
        {"like empty pattern matches empty text", Op::Like, kExact, u"", u"", true},
        {"matches whole text", Op::Matches, kExact, u"abc123", u"[a-z]+\\d+", true},
        {"matches is not a search", Op::Matches, kExact, u"abc123", u"\\d+", false},
        {"null operand is false", Op::Eq, kExact, Value(), u"x", false},
        {"null operand is false for not equal", Op::Ne, kExact, Value(), u"x", false},
        {"null argument is false for not equal", Op::Ne, kExact, u"x", Value(), false},
        {"number against no number is false", Op::Gt, kExact, 3, Value(), false},
        {"text never equals a number", Op::Eq, kExact, u"2", 2, false},
        {"text differs from a number", Op::Ne, kExact, u"2", 2, true},

        // ASCII text folds without the Unicode tables; other text and arguments by them.
        {"long ASCII text [cd]", Op::Contains, kCD, u"Buy MILK and bread at the SHOP", u"bread AT the shop", true},
        {"only A to Z change case", Op::Eq, kCD, u"[@\\]^_[@\\]^_", u"{`|}~\x7F{`|}~\x7F", false},
        {"punctuation stays as it is", Op::Eq, kCD, u"[@\\]^_[@\\]^_", u"[@\\]^_[@\\]^_", true},
        {"case only on ASCII", Op::Contains, Options{true, false}, u"Hello World again", u"WORLD", true},
        {"exact on ASCII counts case", Op::Contains, kExact, u"Hello World again", u"world", false},
        {"diacritics only on ASCII keeps case", Op::Eq, Options{false, true}, u"Hello World!", u"hello world!", false},
        {"accent past the first block", Op::Eq, kCD, u"abcdefghijklm\u00E9", u"ABCDEFGHIJKLME", true},
        {"decomposed accent past the first block", Op::Contains, kCD, u"abcdefghijkle\u0301", u"KLE", true},
        {"ASCII text, argument folding to ASCII", Op::Contains, kCD, u"Cafe au lait", u"CAF\u00C9", true},
        {"sharp s folds to ss, case only", Op::Contains, Options{true, false}, u"Strasse", u"STRA\u00DF", true},
        {"equal once sharp s folds to the argument's length", Op::Eq, Options{true, false}, u"Stra\u00DFe", u"STRASSE", true},
        {"not unequal once sharp s folds", Op::Ne, Options{true, false}, u"Stra\u00DFe", u"STRASSE", false},
        {"ASCII text of another length is unequal", Op::Eq, kCD, u"done", u"DONE!", false},
        {"ASCII text of another length differs", Op::Ne, kCD, u"done", u"DO", true},
        {"ASCII text never holds other text", Op::Contains, kCD, u"Oxford Road", u"\u00F8", false},
        {"ASCII text never begins with other text", Op::BeginsWith, kCD, u"oe", u"\u0153", false},
        {"ASCII text never ends with other text", Op::EndsWith, kCD, u"ae", u"\u00E6", false},
        {"ASCII text never equals other text", Op::Eq, kCD, u"ae", u"\u00E6", false},
        {"ASCII text differs from other text", Op::Ne, kCD, u"ae", u"\u00E6", true},
        {"ASCII text ordered against other text", Op::Lt, kCD, u"zebra", u"\u00C6r\u00F8", true},
        {"ASCII text ordered after a shorter prefix", Op::Gt, kCD, u"Abcd", u"abc", true},
        {"ASCII like [c]", Op::Like, Options{true, false}, u"Hello World", u"hello*D", true},
        {"ASCII like with a pattern folding to ASCII", Op::Like, kCD, u"creme", u"cr\u00C8me", true},
        {"text that is not ASCII against ASCII", Op::Contains, kCD, u"Cr\u00E8me br\u00FBl\u00E9e", u"BRULEE", true},
        {"exact on text that is not ASCII", Op::Contains, kExact, u"Zo\u00EB", u"\u00EB", true},
        {"matches takes the text as it is", Op::Matches, kExact, u"Caf\u00E9", u"Caf.", true},
        {"exact ASCII argument in text that is not ASCII", Op::Contains, kExact, u"Zo\u00EB Smith", u"Smith", true},
        {"[c] ASCII argument in text that is not ASCII", Op::Contains, Options{true, false}, u"Zo\u00EB SMITH", u"smith", true},
        {"text past U+00FF against ASCII", Op::Contains, kCD, u"Gy\u0151r", u"GYOR", true},
        {"whole numbers not equal", Op::Ne, kExact, 3, 4, true},
        {"whole numbers less or equal", Op::Le, kExact, -7, -7, true},
        {"whole number under a real", Op::Lt, kExact, 1, 1.5, true},
        {"whole number greater or equal", Op::Ge, kExact, 10, 2, true},
    };
    for (const Case& c : cases) {
        // The same answer from every kind of subject: one that answers values only, one that
        // answers its text in place, whole numbers, or bytes in either form.
        const auto holdsFor = [&](FakeSubject& subject) {
            subject.values["k"] = c.lhs;
            return evaluate(compare("k", c.op, c.options, c.arg), subject);
        };
        FakeSubject s;
        EXPECT_EQ(holdsFor(s), c.expected) << c.name;
        TextSubject t;
        EXPECT_EQ(holdsFor(t), c.expected) << c.name << " (in place)";
        IntegerSubject n;
        EXPECT_EQ(holdsFor(n), c.expected) << c.name << " (as a whole number)";
        for (bool utf8 : {false, true}) {
            BytesSubject b;
            b.utf8 = utf8;
            EXPECT_EQ(holdsFor(b), c.expected) << c.name << (utf8 ? " (as UTF-8 bytes)" : " (as bytes)");
        }
        EXPECT_EQ(evaluate(any("members", "k", c.op, c.options, c.arg), [&] {
                      TextSubject holder;
                      holder.collections["members"] = {&t};
                      return holder;
                  }()),
                  c.expected)
            << c.name << " (a member's)";
    }
}

// A written line whose content is a stretch of it, with the tabs, dash and
// blank of a task before it and its line end after it.
struct LineSubject : BytesSubject {
    std::string content;
    mutable int writes = 0;
    explicit LineSubject(std::string_view text) : content(text) {
        utf8 = true;
        values["line"] = Value(u16("\t\t- " + content + "\n"));
    }
    std::optional<std::string_view> bytes(std::string_view key, std::string& scratch) const override {
        ++writes;
        return BytesSubject::bytes(key, scratch);
    }
    std::optional<std::u16string_view> text(std::string_view key, std::u16string& scratch) const override {
        ++writes;
        return BytesSubject::text(key, scratch);
    }
    std::optional<Stretch> stretch(std::string_view key) const override {
        if (key != "line") return std::nullopt;
        return Stretch{content, "\t- \n"};
    }
};

TEST(Predicate, ASearchReadsAStretchOnlyWhereTheArgumentMustLieInIt) {
    const struct {
        Op op;
        Options options;
        std::u16string arg;
        bool expected;
        bool written;   // whether the whole line had to be written
    } cases[] = {
        {Op::Contains, kCD, u"milk", true, false},
        {Op::Contains, kExact, u"MILK", true, false},
        {Op::Contains, kExact, u"milk", false, false},
        {Op::Contains, kCD, u"bread", false, false},
        {Op::Contains, kCD, u"y m", true, true},            // a blank: it may stand around the stretch
        {Op::Contains, kCD, u"- buy", true, true},          // across the stretch's start
        {Op::Contains, kCD, u"today\n", true, true},       // across its end
        {Op::Contains, kCD, u"\t\t", true, true},          // outside it
        {Op::Contains, kCD, u"\u00F8", false, true},        // not ASCII, folded or not
        {Op::BeginsWith, kCD, u"buy", false, true},         // not a search
        {Op::Like, kCD, u"*milk*", true, true},
    };
    for (const auto& c : cases) {
        LineSubject subject("Buy MILK @today");
        EXPECT_EQ(evaluate(compare("line", c.op, c.options, c.arg), subject), c.expected) << utf8(c.arg);
        EXPECT_EQ(subject.writes > 0, c.written) << utf8(c.arg);
    }
    // Text in the stretch that is not ASCII sends the search to the whole line.
    LineSubject accented("Caf\xC3\xA9 au lait");
    accented.content = "Caf\xE9 au lait";   // the stretch as bytes() gives them: a byte a character
    EXPECT_TRUE(evaluate(compare("line", Op::Contains, kCD, u"cafe"), accented));
    EXPECT_GT(accented.writes, 0);
}

TEST(Predicate, OperandsThatDoNotFitRaise) {
    const Case cases[] = {
        {"substring test on a number", Op::Contains, kCD, 12, u"1", false},
        {"substring test with a number", Op::BeginsWith, kExact, u"12", 1, false},
        {"like on a number", Op::Like, kExact, 12, u"1*", false},
        {"matches on a number", Op::Matches, kExact, 12, u"1.", false},
        {"invalid pattern", Op::Matches, kExact, u"abc", u"(", false},
        {"number ordered against a string", Op::Lt, kExact, 1, u"2", false},
    };
    for (const Case& c : cases) {
        FakeSubject s;
        s.values["k"] = c.lhs;
        EXPECT_THROW(evaluate(compare("k", c.op, c.options, c.arg), s), EvaluationError) << c.name;
        TextSubject t;
        t.values["k"] = c.lhs;
        EXPECT_THROW(evaluate(compare("k", c.op, c.options, c.arg), t), EvaluationError) << c.name << " (in place)";
    }
    try {
        FakeSubject s;
        s.values["k"] = Value(3);
        evaluate(compare("k", Op::Contains, kCD, u"3"), s);
    } catch (const EvaluationError& e) {
        EXPECT_EQ(e.name(), "NSInvalidArgumentException");
    }
}

TEST(Predicate, StringValueKeyPathComparesANumbersText) {
    FakeSubject s = line(u"x", 12);
    EXPECT_TRUE(evaluate(compare("level.stringValue", Op::Contains, kCD, u"2"), s));
    EXPECT_TRUE(evaluate(compare("level.stringValue", Op::Matches, kExact, u"1\\d"), s));
    EXPECT_FALSE(evaluate(compare("level.stringValue", Op::BeginsWith, kCD, u"2"), s));
    s.values["level"] = Value(1.5);
    EXPECT_TRUE(evaluate(compare("level.stringValue", Op::Eq, kExact, u"1.5"), s));
    EXPECT_TRUE(evaluate(compare("text.stringValue", Op::Eq, kExact, u"x"), s));
}

TEST(Predicate, CollectionsAnyCountAndSubquery) {
    FakeSubject done, due;
    done.values = {{"name", Value(u"Done")}, {"value", Value(u"")}, {"numberValue", Value(0.0)}};
    due.values = {{"name", Value(u"priority")}, {"value", Value(u"2")}, {"numberValue", Value(2.0)}};
    FakeSubject tagged = line(u"task @Done @priority(2)");
    tagged.collections["tags"] = {&done, &due};
    FakeSubject untagged = line(u"note");

    const Ptr anyDone = any("tags", "name", Op::Eq, kCD, u"done");
    EXPECT_TRUE(evaluate(anyDone, tagged));
    EXPECT_FALSE(evaluate(anyDone, untagged));
    EXPECT_TRUE(evaluate(countPositive("tags"), tagged));
    EXPECT_FALSE(evaluate(countPositive("tags"), untagged));

    auto priorityOver = [](double n) {
        return subqueryAny("tags", "tag",
                           both(compare("$tag.name", Op::Eq, kCD, u"PRIORITY"), compare("$tag.numberValue", Op::Gt, kExact, n)));
    };
    EXPECT_TRUE(evaluate(priorityOver(1), tagged));
    EXPECT_FALSE(evaluate(priorityOver(2), tagged));
    EXPECT_FALSE(evaluate(priorityOver(0), untagged));

    // One member must satisfy the whole inner condition, not each part separately.
    const Ptr doneWithTwo = subqueryAny(
        "tags", "tag", both(compare("$tag.name", Op::Eq, kCD, u"done"), compare("$tag.value", Op::Eq, kExact, u"2")));
    EXPECT_FALSE(evaluate(doneWithTwo, tagged));

    // Inside a subquery a plain key is the member itself; the variable stays bound in a nested one.
    FakeSubject parent = line(u"Home:");
    FakeSubject root;
    FakeSubject child = line(u"- call");
    child.collections["ancestors"] = {&parent, &root};
    parent.collections["ancestors"] = {&root};
    EXPECT_TRUE(evaluate(subqueryAny("ancestors", "ancestor", compare("text", Op::EndsWith, kExact, u":")), child));
    EXPECT_TRUE(evaluate(subqueryAny("ancestors", "a",
                                     subqueryAny("ancestors", "b", compare("$a.text", Op::Eq, kExact, u"Home:"))),
                         child));
    EXPECT_THROW(evaluate(compare("$nobody.text", Op::Eq, kExact, u"x"), child), EvaluationError);
}

TEST(Predicate, LogicShortCircuitsLeftToRight) {
    CountingSubject s;
    s.values["a"] = Value(1);
    const Ptr yes = compare("a", Op::Eq, kExact, 1);
    const Ptr no = compare("a", Op::Eq, kExact, 2);
    const Ptr raises = compare("a", Op::Contains, kExact, u"1");

    EXPECT_TRUE(evaluate(either(yes, raises), s));
    EXPECT_FALSE(evaluate(both(no, raises), s));
    EXPECT_THROW(evaluate(both(yes, raises), s), EvaluationError);
    EXPECT_THROW(evaluate(either(no, raises), s), EvaluationError);
    EXPECT_TRUE(evaluate(negate(no), s));
    EXPECT_FALSE(evaluate(negate(negate(no)), s));

    s.reads = 0;
    EXPECT_TRUE(evaluate(either(yes, either(raises, raises)), s));
    EXPECT_EQ(s.reads, 1);
}

TEST(Predicate, DescribeGivesCanonicalText) {
    const Ptr tag = subqueryAny("tags", "tag",
                                both(compare("$tag.name", Op::Eq, kCD, u"due"), compare("$tag.value", Op::Lt, kExact, u"2020-01-01")));
    EXPECT_EQ(describe(tag), "SUBQUERY(tags, $tag, $tag.name ==[cd] \"due\" AND $tag.value < \"2020-01-01\").@count > 0");
    EXPECT_EQ(describe(either(both(compare("level", Op::Ge, kExact, 2), countPositive("tags")),
                              negate(any("tags", "name", Op::Eq, kCD, u"a\"b\\")))),
              "(level >= 2 AND tags.@count > 0) OR NOT ANY tags.name ==[cd] \"a\\\"b\\\\\"");
    EXPECT_EQ(describe(negate(both(countPositive("a"), negate(countPositive("b"))))),
              "NOT (a.@count > 0 AND NOT b.@count > 0)");
    EXPECT_EQ(describe(compare("x", Op::Matches, kExact, Value())), "x MATCHES nil");
    EXPECT_EQ(describe(compare("x", Op::Ne, Options{true, false}, 1.25)), "x !=[c] 1.25");
    EXPECT_EQ(describe(nullptr), "nil");
}

}  // namespace
}  // namespace platform::pred
