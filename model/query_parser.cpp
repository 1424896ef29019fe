/*
 * Turns the text of a query into a predicate that can be asked of a section. The whole query is
 * first cut into tokens that hold offsets into it. A recursive descent then goes from expression
 * through term, factor and primary to predicate, and each rule hands back its predicate with the
 * index of the next unread token, or nothing if it cannot start there. At the bottom, condition
 * and attributeAlone choose the section or tag keys to compare. A query in which no rule can start
 * gives a null predicate, which callers have to test for.
 */
#include "model/query_parser.hpp"

#include <optional>
#include <vector>

#include "model/section_subject.hpp"
#include "model/tag_subject.hpp"
#include "platform/foundation/text.hpp"

namespace model {

namespace pred = platform::pred;
using platform::Value;

namespace {

// Both ends of a range belong to it.
bool inAny(char16_t c, std::initializer_list<std::pair<char16_t, char16_t>> ranges) {
    for (auto [low, high] : ranges)
        if (c >= low && c <= high) return true;
    return false;
}

bool isAsciiAlnum(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isWordStart(char16_t c) {
    // "_" and the apostrophe can go on a word but not start one: a leading "_" becomes a symbol,
    // and an apostrophe opens a quoted string in tokenize.
    if (isAsciiAlnum(c) || c == u'-' || c == u'.' || c == u'@' || (c >= 0xC0 && c <= 0xFF)) return true;
    // Works on single UTF-16 units. Surrogates lie outside the excluded ranges, so a character
    // written as a pair counts as part of a word and is not split.
    return c > 0xFF && !inAny(c, {{0x19E0, 0x19FF}, {0x2000, 0x2BFF}, {0x2E00, 0x2E7F}, {0x3000, 0x303F},
                                  {0x3200, 0x33FF}, {0x4DC0, 0x4DFF}, {0xFE30, 0xFE6F}, {0xFF00, 0xFFFF}});
}

// "@" never goes on a word: it starts the next one.
bool isWordPart(char16_t c) {
    if (isAsciiAlnum(c) || c == u'-' || c == u'_' || c == u'.' || c == u'\'' || (c >= 0xC0 && c <= 0xFF)) return true;
    // The excluded ranges are narrower than for a word's start. The block from 0x3000, for one,
    // may continue a word, so an ideographic space between two words leaves them one token.
    return c > 0xFF && !inAny(c, {{0x2000, 0x2BFF}, {0xFE30, 0xFE6F}, {0xFF00, 0xFF65}, {0xFFF0, 0xFFFF}});
}

// Logic, Relation and Attribute are the reserved words and Plain is any other word. Since valueAt
// accepts Plain and Quoted tokens alone, a reserved word has to be quoted to be searched for as
// text.
enum class TokenKind { Plain, Logic, Relation, Attribute, Quoted, Symbol };

// Holds a half-open range and no text of its own; for a quoted string the range includes the
// quotes.
struct Token {
    TokenKind kind;
    size_t begin, end;     // in the query's code units
    bool closed = false;   // a quoted string that found its closing quote
};

// Reads the query into tokens, skipping whitespace and comments.
template <typename Classify>
std::vector<Token> tokenize(std::u16string_view q, Classify classifyWord) {
    std::vector<Token> tokens;
    size_t i = 0;
    const size_t n = q.size();
    // Each branch moves i forward by at least one unit, so the loop ends for any input.
    while (i < n) {
        const char16_t c = q[i];
        // Takes in the control characters as well as the blank. A no-break space is above this
        // limit and comes out as a symbol.
        if (c <= 0x20) {
            ++i;
        } else if (c == u'"') {
            // Two double quotes inside stand for one.
            size_t j = i + 1;
            while (j < n && !(q[j] == u'"' && (j + 1 >= n || q[j + 1] != u'"'))) j += q[j] == u'"' ? 2 : 1;
            // For "a""b" in its quotes, j starts at 1, jumps over the pair at 2 and 3 and stops at
            // the quote at 5, so end is 6. Without a closing quote the token takes the rest of the
            // query.
            size_t end = j < n ? j + 1 : n;
            tokens.push_back({TokenKind::Quoted, i, end, j < n});
            i = end;
        } else if (c == u'\'') {
            // Doubling has no meaning between apostrophes: the next one closes the string.
            size_t close = q.find(u'\'', i + 1);
            size_t end = close == std::u16string_view::npos ? n : close + 1;
            tokens.push_back({TokenKind::Quoted, i, end, close != std::u16string_view::npos});
            i = end;
        } else if (c == u'/' && i + 1 < n && q[i + 1] == u'/') {
            // The slash cannot be part of a word, so a comment can begin right after one: in
            // "a//b" only "a" is read.
            i += 2;
            while (i < n && q[i] != u'\n' && q[i] != u'\r') ++i;
        } else if (c == u'/' && i + 1 < n && q[i + 1] == u'*') {
            size_t close = q.find(u"*/", i + 2);
            i = close == std::u16string_view::npos ? n : close + 2;
        } else if (isWordStart(c)) {
            size_t j = i + 1;
            while (j < n && isWordPart(q[j])) ++j;
            // The word is classified once it is complete, so "order" is a plain word and not "or"
            // with something after it.
            tokens.push_back({classifyWord(q.substr(i, j - i)), i, j});
            i = j;
        } else {
            // The two-unit symbols have to be tried first, or "<=" would be read as "<" and then
            // "=". Any unit that nothing above accepts also ends up here as a symbol of its own.
            const bool pair = i + 1 < n && q[i + 1] == u'=' && (c == u'<' || c == u'>' || c == u'!' || c == u'=');
            tokens.push_back({TokenKind::Symbol, i, i + (pair ? 2 : 1)});
            i += pair ? 2 : 1;
        }
    }
    return tokens;
}

struct Relation {
    pred::Op op;
    bool keyword;   // typed as a word: compares ignoring case and diacritics, except "matches"
    pred::Options options() const {
        // "matches" takes a pattern, which is passed on without the insensitive options.
        return keyword && op != pred::Op::Matches ? pred::kCaseDiacriticInsensitive : pred::Options{};
    }
    // Tells the callers whether a value may be compared as a number; for the other relations the
    // digits are just text.
    bool numeric() const {
        return op == pred::Op::Eq || op == pred::Op::Ne || op == pred::Op::Lt || op == pred::Op::Le ||
               op == pred::Op::Gt || op == pred::Op::Ge;
    }
};

// Stands in wherever the query names no relation, as in "project Work" or a bare word.
constexpr Relation kContains{pred::Op::Contains, true};

std::optional<Relation> relationOfSymbol(std::u16string_view s) {
    if (s == u"=") return Relation{pred::Op::Eq, false};
    if (s == u"!=") return Relation{pred::Op::Ne, false};
    if (s == u"<") return Relation{pred::Op::Lt, false};
    if (s == u"<=") return Relation{pred::Op::Le, false};
    if (s == u">") return Relation{pred::Op::Gt, false};
    if (s == u">=") return Relation{pred::Op::Ge, false};
    // Parentheses and unknown symbols land here, which tells the caller that no relation stands at
    // this place.
    return std::nullopt;
}

Relation relationOfKeyword(std::u16string_view word) {
    const std::u16string key = platform::foldCD(word);
    if (key == u"beginswith") return {pred::Op::BeginsWith, true};
    if (key == u"endswith") return {pred::Op::EndsWith, true};
    if (key == u"like") return {pred::Op::Like, true};
    if (key == u"matches") return {pred::Op::Matches, true};
    // "contains" has no line of its own and is meant by this fallback. A keyword added to the
    // pattern in the constructor needs a line above, or it would act as "contains".
    return kContains;
}

pred::Ptr tagCondition(std::u16string name, Relation relation, const std::u16string& value) {
    // Numbers compare as numbers; substring and pattern relations compare the value's text.
    pred::Ptr valueCondition;
    // With "@priority > 1" the tag's number is compared with 1. If the value does not parse as a
    // number, the comparison falls back to text even for "<" or "=".
    auto number = relation.numeric() ? platform::parseDecimalDot(value) : std::nullopt;
    if (number)
        valueCondition = pred::compare("$tag." + std::string(TagSubject::kNumberValue), relation.op, {}, *number);
    else
        valueCondition = pred::compare("$tag." + std::string(TagSubject::kValue), relation.op, relation.options(), value);
    // Name and value are tested inside one subquery so that both hold for the same tag. Two
    // separate ones would accept a line with the right name on one tag and the right value on
    // another.
    return pred::subqueryAny(
        std::string(SectionSubject::kTags), "tag",
        pred::both(pred::compare("$tag." + std::string(TagSubject::kName), pred::Op::Eq, pred::kCaseDiacriticInsensitive,
                                 std::move(name)),
                   std::move(valueCondition)));
}

// Accepts the project itself and whatever lies below it at any depth. That lets
// goToProjectSearchText join enclosing projects with "and": the outer names are met through the
// ancestors, the last one by the project's own content.
pred::Ptr projectCondition(Relation relation, const std::u16string& value) {
    const Value project = SectionSubject::typeValue(SectionTypeProject);
    const std::string type(SectionSubject::kType), content(SectionSubject::kContent);
    pred::Ptr self = pred::both(pred::compare(type, pred::Op::Eq, {}, project),
                                pred::compare(content, relation.op, relation.options(), value));
    pred::Ptr ancestor = pred::both(pred::compare("$ancestor." + type, pred::Op::Eq, {}, project),
                                    pred::compare("$ancestor." + content, relation.op, relation.options(), value));
    return pred::either(std::move(self),
                        pred::subqueryAny(std::string(SectionSubject::kAncestors), "ancestor", std::move(ancestor)));
}

// attribute relation value; attribute is in lower case.
pred::Ptr condition(const std::u16string& attribute, Relation relation, const std::u16string& value) {
    if (attribute.starts_with(u'@')) return tagCondition(attribute.substr(1), relation, value);
    if (attribute == u"project") return projectCondition(relation, value);
    if (attribute == u"level" || attribute == u"index") {
        const std::string key = platform::utf8(attribute);
        // Numbers compare as numbers; substring and pattern relations compare their text.
        if (relation.numeric()) {
            auto number = platform::parseDecimalDot(value);
            // A value that is no number is compared as an empty Value, not as text.
            return pred::compare(key, relation.op, {}, number ? Value(*number) : Value());
        }
        return pred::compare(key + ".stringValue", relation.op, relation.options(), value);
    }
    // Content is the fallback, so a new attribute in the constructor's pattern needs its own case
    // here or it would search the content.
    std::string_view key = attribute == u"type"   ? SectionSubject::kTypeAsString
                           : attribute == u"line" ? SectionSubject::kSelfString
                                                  : SectionSubject::kContent;
    return pred::compare(std::string(key), relation.op, relation.options(), value);
}

pred::Ptr attributeAlone(const std::u16string& attribute) {
    // Has to come before the next test, which "@" would also pass, and then look for a tag with an
    // empty name. Alone it asks for a line with any tag at all.
    if (attribute == u"@") return pred::countPositive(std::string(SectionSubject::kTags));
    if (attribute.starts_with(u'@'))
        return pred::any(std::string(SectionSubject::kTags), std::string(TagSubject::kName), pred::Op::Eq,
                         pred::kCaseDiacriticInsensitive, attribute.substr(1));
    return condition(attribute, kContains, u"");
}

}  // namespace

// One parse of one query. Each rule takes its longest parse from its first
// token: a shorter one would stop before an "or", "and", word, quoted
// string or relation that the rule itself goes on with and that nothing
// after the rule can take, so the longest parse of the query is made of the
// longest parse of each rule.
class QueryParser::Parse {
public:
    // The tokens are offsets into the query and the text is held as a view, so the caller's string
    // must outlive this object.
    Parse(const QueryParser& parser, std::u16string_view query)
        : query_(query), tokens_(tokenize(query, [&parser](std::u16string_view word) {
              if (parser.logicKeywords_.matchesWhole(word)) return TokenKind::Logic;
              if (parser.relationKeywords_.matchesWhole(word)) return TokenKind::Relation;
              if (parser.attributeKeywords_.matchesWhole(word)) return TokenKind::Attribute;
              return TokenKind::Plain;
          })) {}

    pred::Ptr run() {
        // Tokens after the longest parse are left unread: "a ) b" gives the predicate for "a".
        auto parsed = expression(0);
        return parsed ? parsed->predicate : nullptr;
    }

private:
    // next is the index of the first token the rule did not use, and may equal the number of
    // tokens.
    struct Parsed {
        pred::Ptr predicate;
        size_t next;
    };

    std::u16string_view text(size_t i) const { return query_.substr(tokens_[i].begin, tokens_[i].end - tokens_[i].begin); }
    // Tests the bound first, so rules can ask about a token past the end. text does not, so it is
    // called after this check.
    bool is(size_t i, TokenKind kind) const { return i < tokens_.size() && tokens_[i].kind == kind; }
    bool isLogic(size_t i, std::u16string_view keyword) const {
        return is(i, TokenKind::Logic) && platform::foldCD(text(i)) == keyword;
    }
    bool isSymbol(size_t i, std::u16string_view symbol) const { return is(i, TokenKind::Symbol) && text(i) == symbol; }

    std::optional<Parsed> expression(size_t i) {
        auto left = term(i);
        if (!left) return std::nullopt;
        // Groups from the left and binds weaker than "and", since each side is a whole term: "a or
        // b and c" means a or (b and c).
        while (isLogic(left->next, u"or")) {
            auto right = term(left->next + 1);
            // An "or" with nothing usable after it is left unread, and left stays as it was, so "a
            // or" searches for "a".
            if (!right) break;
            left = Parsed{pred::either(left->predicate, right->predicate), right->next};
        }
        return left;
    }

    std::optional<Parsed> term(size_t i) {
        auto left = factor(i);
        if (!left) return std::nullopt;
        while (isLogic(left->next, u"and")) {
            // Each side is a factor, so "not a and b" negates "a" alone.
            auto right = factor(left->next + 1);
            if (!right) break;
            left = Parsed{pred::both(left->predicate, right->predicate), right->next};
        }
        return left;
    }

    std::optional<Parsed> factor(size_t i) {
        size_t nots = 0;
        while (isLogic(i + nots, u"not")) ++nots;
        auto parsed = primary(i + nots);
        // Pairs cancel out: "not not a" is the same as "a", and just an odd count wraps the
        // predicate.
        if (parsed && nots % 2 == 1) parsed->predicate = pred::negate(parsed->predicate);
        return parsed;
    }

    std::optional<Parsed> primary(size_t i) {
        if (isSymbol(i, u"(")) {
            auto inner = expression(i + 1);
            if (inner && isSymbol(inner->next, u")")) return Parsed{inner->predicate, inner->next + 1};
            // A group without its closing parenthesis gives no parse at all, not the part that was
            // read.
            return std::nullopt;
        }
        return predicate(i);
    }

    std::optional<Parsed> predicate(size_t i) {
        if (is(i, TokenKind::Attribute)) {
            const std::u16string attribute = platform::lower(text(i));
            // If a relation follows but no value comes after it, this falls through to the
            // attribute alone and leaves the relation unread.
            if (auto relation = relationAt(i + 1)) {
                if (auto value = valueAt(i + 2)) return Parsed{condition(attribute, *relation, value->first), value->second};
            }
            // A value right after an attribute belongs to it: "@today call" asks for a today tag
            // whose value contains "call", not for a line with both.
            if (auto value = valueAt(i + 1)) return Parsed{condition(attribute, kContains, value->first), value->second};
            return Parsed{attributeAlone(attribute), i + 1};
        }
        // A relation with no attribute in front applies to the line, so "beginswith A" is a full
        // condition. Without a value it is refused, as nothing is left to compare.
        if (auto relation = relationAt(i)) {
            if (auto value = valueAt(i + 1)) return Parsed{condition(u"line", *relation, value->first), value->second};
            return std::nullopt;
        }
        if (auto value = valueAt(i)) return Parsed{condition(u"line", kContains, value->first), value->second};
        return std::nullopt;
    }

    std::optional<Relation> relationAt(size_t i) const {
        if (is(i, TokenKind::Relation)) return relationOfKeyword(text(i));
        if (is(i, TokenKind::Symbol)) return relationOfSymbol(text(i));
        return std::nullopt;
    }

    // The value's text and the token after it.
    std::optional<std::pair<std::u16string, size_t>> valueAt(size_t i) const {
        if (is(i, TokenKind::Quoted)) return std::pair{quotedText(text(i), tokens_[i].closed), i + 1};
        if (!is(i, TokenKind::Plain)) return std::nullopt;
        // Neighbouring plain words make one value, so "call Ann" is searched as a phrase. A
        // reserved word, symbol or quoted string ends it.
        size_t last = i;
        while (is(last + 1, TokenKind::Plain)) ++last;
        // As typed from the first word to the last, whatever lies between.
        return std::pair{std::u16string(query_.substr(tokens_[i].begin, tokens_[last].end - tokens_[i].begin)), last + 1};
    }

    static std::u16string quotedText(std::u16string_view token, bool closed) {
        if (token.front() == u'\'') {
            // Apostrophes stay; only double quotes at the ends go.
            size_t begin = token.find_first_not_of(u'"');
            // The token begins with an apostrophe, so double quotes can be lost just at the end,
            // and there only if the string is unclosed.
            size_t end = token.find_last_not_of(u'"');
            return begin == std::u16string_view::npos ? std::u16string() : std::u16string(token.substr(begin, end - begin + 1));
        }
        // The opening quote is always dropped, the last unit only when it is a closing quote;
        // otherwise an unclosed string would lose its final character.
        std::u16string_view inner = token.substr(1, token.size() - (closed ? 2 : 1));
        std::u16string out;
        for (size_t i = 0; i < inner.size(); ++i) {
            out += inner[i];
            // Skips the second quote of a pair, so a""b becomes a"b.
            if (inner[i] == u'"' && i + 1 < inner.size() && inner[i + 1] == u'"') ++i;
        }
        return out;
    }

    std::u16string_view query_;
    std::vector<Token> tokens_;
};

QueryParser& QueryParser::sharedInstance() {
    // Built on first use and then kept, so the three patterns are compiled once for all callers.
    static QueryParser parser;
    return parser;
}

// The results are dereferenced without a test, so the patterns have to compile. The words are
// matched against a whole token, which keeps "notes" from counting as "not".
QueryParser::QueryParser()
    : logicKeywords_(*platform::Regex::make(u"or|and|not", true)),
      relationKeywords_(*platform::Regex::make(u"beginswith|contains|endswith|like|matches", true)),
      attributeKeywords_(*platform::Regex::make(u"line|project|index|content|type|level|@\\w*", true)) {}

// The parse state lives in a temporary, so the parser itself is not changed by a query.
pred::Ptr QueryParser::parse(std::u16string_view query) const { return Parse(*this, query).run(); }

// The reverse of what quotedText does with double quotes: a"b becomes "a""b", so any text can be
// put into a query as one value, reserved words included.
std::u16string QueryParser::quotedValue(std::u16string_view text) {
    std::u16string out = u"\"";
    for (char16_t c : text) {
        out += c;
        if (c == u'"') out += u'"';
    }
    return out + u"\"";
}

}  // namespace model
