/*
 * Checks what queries mean without running them on a document. A query goes through the shared
 * parser, and pred::describe turns the resulting predicate into text, so one comparison covers its
 * grouping, relation options and value types. A second test sends plain text through quotedValue
 * into a query and expects the predicate built by hand from the same text. The expected text for
 * the project attribute repeats a type test and a condition, so helpers put it together.
 */
#include "model/query_parser.hpp"

#include <gtest/gtest.h>

#include "model/section_subject.hpp"

namespace model {
namespace {

namespace pred = platform::pred;

// A query without a predicate reaches pred::describe as null and comes out as "nil", which the
// first rows expect.
std::string describe(std::u16string_view query) { return pred::describe(QueryParser::sharedInstance().parse(query)); }

// Built from typeValue, so the expected text follows the value that stands for the project type.
// It tests the key "type", while the query type = task becomes a test of "typeAsString".
const std::string kProjectType = pred::describe(pred::compare("type", pred::Op::Eq, {}, SectionSubject::typeValue(SectionTypeProject)));

// The project attribute holds for a project whose content fits and for lines that have such a
// project among their ancestors. Relation and value must be given as pred::describe writes them,
// the value with its quotes.
std::string projectCondition(const std::string& relation, const std::string& value) {
    // The prefix fits because a described comparison starts with its key, so "type == ..." becomes
    // "$ancestor.type == ...".
    const std::string ancestorType = "$ancestor." + kProjectType;
    return "(" + kProjectType + " AND content " + relation + " " + value + ") OR SUBQUERY(ancestors, $ancestor, " +
           ancestorType + " AND $ancestor.content " + relation + " " + value + ").@count > 0";
}

struct Translation {
    std::u16string query;
    std::string predicate;
};

// The predicate each query translates into, as canonical text.
TEST(QueryParser, Translation) {
    // Many rows show where the longest parse ends. In "milk or (x" the parenthesis stays open, so
    // "or" gets no right side and just "milk" counts. In "type == task" the "==" is no relation,
    // which leaves the attribute alone, tested for containing "". Other rows show how a value's
    // type follows from its text: "@priority = 1.50" compares numberValue with 1.5, "@due <
    // 2026-12-15" compares text, and "level = x" compares with nil because x is no number.
    const Translation cases[] = {
        // Nothing to parse selects everything.
        {u"", "nil"},
        {u"  \t ", "nil"},
        {u"// only a comment", "nil"},
        {u")", "nil"},
        {u"and x", "nil"},
        {u"not", "nil"},
        {u"(a", "nil"},
        {u"\u201Cquoted\u201D", "nil"},
        {u"_x", "nil"},

        // Values alone test the written line.
        {u"milk", "selfString CONTAINS[cd] \"milk\""},
        {u"buy  fresh\tmilk", "selfString CONTAINS[cd] \"buy  fresh\tmilk\""},
        {u"buy /* c */ milk", "selfString CONTAINS[cd] \"buy /* c */ milk\""},
        {u"buy // milk", "selfString CONTAINS[cd] \"buy\""},
        {u"- ", "selfString CONTAINS[cd] \"-\""},
        {u"-3.5 2026-12-15", "selfString CONTAINS[cd] \"-3.5 2026-12-15\""},
        {u"don't x_y", "selfString CONTAINS[cd] \"don't x_y\""},
        {u"na\u00EFve \u65E5\u672C\u3000\u8A9E", "selfString CONTAINS[cd] \"na\u00EFve \u65E5\u672C\u3000\u8A9E\""},
        {u"a@b", "selfString CONTAINS[cd] \"a\""},
        {u"@due-date", "selfString CONTAINS[cd] \"@due-date\""},
        {u"milk +", "selfString CONTAINS[cd] \"milk\""},
        {u"milk and", "selfString CONTAINS[cd] \"milk\""},
        {u"milk or (x", "selfString CONTAINS[cd] \"milk\""},
        {u"milk/* c */bread", "selfString CONTAINS[cd] \"milk/* c */bread\""},
        {u"milk /* open", "selfString CONTAINS[cd] \"milk\""},
        {u"level<=2", "level <= 2"},
        {u"@done@today", "ANY tags.name ==[cd] \"done\""},

        // Quoted values.
        {u"\"a and (b)\"", "selfString CONTAINS[cd] \"a and (b)\""},
        {u"'it'", "selfString CONTAINS[cd] \"'it'\""},
        {u"\"open", "selfString CONTAINS[cd] \"open\""},
        {u"\"\"", "selfString CONTAINS[cd] \"\""},
        {u"\"say \"\"hi\"\"\"", "selfString CONTAINS[cd] \"say \\\"hi\\\"\""},
        {u"\"a\"\"", "selfString CONTAINS[cd] \"a\\\"\""},
        {u"'a \"b\" c'", "selfString CONTAINS[cd] \"'a \\\"b\\\" c'\""},

        // Relations: symbols are exact, words ignore case and diacritics except matches.
        {u"= Milk", "selfString == \"Milk\""},
        {u"!= x", "selfString != \"x\""},
        {u"<= b", "selfString <= \"b\""},
        {u"contains Milk", "selfString CONTAINS[cd] \"Milk\""},
        {u"BeginsWith x", "selfString BEGINSWITH[cd] \"x\""},
        {u"endswith x", "selfString ENDSWITH[cd] \"x\""},
        {u"like \"*milk*\"", "selfString LIKE[cd] \"*milk*\""},
        {u"MATCHES \".*k\"", "selfString MATCHES \".*k\""},
        {u"=", "nil"},

        // Attributes.
        {u"line milk", "selfString CONTAINS[cd] \"milk\""},
        {u"content = milk", "content == \"milk\""},
        {u"Content endswith milk", "content ENDSWITH[cd] \"milk\""},
        {u"type = task", "typeAsString == \"task\""},
        {u"type", "typeAsString CONTAINS[cd] \"\""},
        {u"type == task", "typeAsString CONTAINS[cd] \"\""},
        {u"level >= 2", "level >= 2"},
        {u"index < 1.5", "index < 1.5"},
        {u"level = x", "level == nil"},
        {u"level 2", "level.stringValue CONTAINS[cd] \"2\""},
        {u"index matches \"1|2\"", "index.stringValue MATCHES \"1|2\""},
        {u"level", "level.stringValue CONTAINS[cd] \"\""},
        {u"project Archive", projectCondition("CONTAINS[cd]", "\"Archive\"")},
        {u"PROJECT = \"Home & Work\"", projectCondition("==", "\"Home & Work\"")},
        {u"project = Home Work", projectCondition("==", "\"Home Work\"")},

        // Tags.
        {u"@", "tags.@count > 0"},
        {u"@Done", "ANY tags.name ==[cd] \"done\""},
        {u"@due(2026)", "ANY tags.name ==[cd] \"due\""},
        {u"@priority 1",
         "SUBQUERY(tags, $tag, $tag.name ==[cd] \"priority\" AND $tag.value CONTAINS[cd] \"1\").@count > 0"},
        {u"@priority > 1", "SUBQUERY(tags, $tag, $tag.name ==[cd] \"priority\" AND $tag.numberValue > 1).@count > 0"},
        {u"@priority = 1.50", "SUBQUERY(tags, $tag, $tag.name ==[cd] \"priority\" AND $tag.numberValue == 1.5).@count > 0"},
        {u"@due < 2026-12-15", "SUBQUERY(tags, $tag, $tag.name ==[cd] \"due\" AND $tag.value < \"2026-12-15\").@count > 0"},
        {u"@due = \"\"", "SUBQUERY(tags, $tag, $tag.name ==[cd] \"due\" AND $tag.value == \"\").@count > 0"},
        {u"@ = x", "SUBQUERY(tags, $tag, $tag.name ==[cd] \"\" AND $tag.value == \"x\").@count > 0"},

        // Logic: not counts, and binds tighter than or, parentheses group.
        {u"not @done", "NOT ANY tags.name ==[cd] \"done\""},
        {u"NOT not @done", "ANY tags.name ==[cd] \"done\""},
        {u"not not not @done", "NOT ANY tags.name ==[cd] \"done\""},
        {u"a or b AND c",
         "selfString CONTAINS[cd] \"a\" OR (selfString CONTAINS[cd] \"b\" AND selfString CONTAINS[cd] \"c\")"},
        {u"(a Or b) and c",
         "(selfString CONTAINS[cd] \"a\" OR selfString CONTAINS[cd] \"b\") AND selfString CONTAINS[cd] \"c\""},
        {u"a and b and c",
         "(selfString CONTAINS[cd] \"a\" AND selfString CONTAINS[cd] \"b\") AND selfString CONTAINS[cd] \"c\""},
        {u"not (a or b)", "NOT (selfString CONTAINS[cd] \"a\" OR selfString CONTAINS[cd] \"b\")"},
        {u"((a))", "selfString CONTAINS[cd] \"a\""},
        {u"a or not", "selfString CONTAINS[cd] \"a\""},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the query in the message tells
    // which row failed.
    for (const Translation& c : cases) EXPECT_EQ(describe(c.query), c.predicate) << platform::utf8(c.query);
}

TEST(QueryParser, QuotedValueReadsBackExactly) {
    // The texts put double quotes at the start, in the middle and at the end, and include "and"
    // and "//", which would be logic and a comment outside quotes. For example, a"b is quoted as
    // "a""b".
    for (std::u16string text : {u"", u"plain", u"\"", u"a\"b", u"\"a\"", u"ends \"\"", u"'x' and y // z"}) {
        const auto predicate = QueryParser::sharedInstance().parse(u"content = " + QueryParser::quotedValue(text));
        // The relation "=" carries no options, hence the empty braces. Comparing descriptions
        // tests the meaning of two separately built predicates.
        EXPECT_EQ(pred::describe(predicate), pred::describe(pred::compare("content", pred::Op::Eq, {}, text)))
            << platform::utf8(text);
    }
}

}  // namespace
}  // namespace model
