// The queries the menus set, as texts and by what they select in a document
// whose names hold the language's own words and quotes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/menu_queries.hpp"
#include "document/section_filter.hpp"
#include "model/nodewick_section.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace document {
namespace {

TEST(MenuQueries, TagRowsGiveTheTagTheValueAsNumberOrAsText) {
    struct Case {
        std::u16string_view row, query;
    } cases[] = {
        {u"@done", u"@done"},
        {u"@priority(1)", u"@priority = 1"},
        {u"@priority(007)", u"@priority = 007"},
        {u"@due(2024-05-17)", u"@due contains 2024-05-17"},
        {u"@who( bob)", u"@who contains \" bob\""},
        {u"@who(and)", u"@who contains \"and\""},
        {u"@say(\"hi\")", u"@say contains \"\"\"hi\"\"\""},
        // A name the language cannot spell as an attribute is found as written.
        {u"@a=b", u"line contains \"@a=b\""},
    };
    for (const Case& c : cases) EXPECT_EQ(tagRowQuery(c.row), c.query) << platform::utf8(c.row);
}

TEST(MenuQueries, LongPressNegatesTheRowAfterTheCurrentQuery) {
    struct Case {
        std::u16string_view row;
        bool project;
        std::optional<std::u16string> current;
        std::u16string_view query;
    } cases[] = {
        {u"@done", false, std::nullopt, u"not @done"},
        {u"@done", false, u"", u"not @done"},
        {u"@done", false, u"@today", u"@today AND not @done"},
        {u"Home", true, std::nullopt, u"not project = Home"},
        {u"Home", true, u"@today", u"@today AND not project = Home"},
        // The faults: an "or" in the query, "and" or quotes in a name, a tag with a value.
        {u"@done", false, u"@a or @b", u"(@a or @b) AND not @done"},
        {u"Bread and Butter", true, std::nullopt, u"not project = \"Bread and Butter\""},
        {u"Say \"hi\"", true, std::nullopt, u"not project = \"Say \"\"hi\"\"\""},
        {u"@priority(1)", false, std::nullopt, u"not (@priority = 1)"},
        // A project row whose name begins with "@" is still a project.
        {u"@home", true, std::nullopt, u"not project = \"@home\""},
        // A blank query selects nothing in particular.
        {u"@done", false, u"   ", u"not @done"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(negatedRowQuery(c.row, c.project, c.current), c.query) << platform::utf8(c.row);
}

// The queries run against a document, by the lines they show.
class MenuQuerySelection : public platform::TestContext {
protected:
    std::vector<std::u16string> shown(const std::u16string& query) {
        std::vector<std::u16string> lines;
        for (const model::SectionPtr& section : filterSections(tree, query).sections) lines.push_back(section->content());
        return lines;
    }
    using Lines = std::vector<std::u16string>;

    model::Tree tree{u"Bread and Butter:\n"
                     u"\t- knead @priority(1)\n"
                     u"\t- bake @priority(10) @done\n"
                     u"Say \"hi\":\n"
                     u"\t- wave @a\n"
                     u"Other:\n"
                     u"\t- rest @b @priority(2)\n"};
};

TEST_F(MenuQuerySelection, NamesHoldingKeywordsAndQuotesSelectTheirProjects) {
    EXPECT_EQ(shown(u"not project = \"Bread and Butter\""),
              (Lines{u"Say \"hi\"", u"wave @a", u"Other", u"rest @b @priority(2)"}));
    EXPECT_EQ(shown(negatedRowQuery(u"Say \"hi\"", true, std::nullopt)),
              (Lines{u"Bread and Butter", u"knead @priority(1)", u"bake @priority(10) @done", u"Other",
                     u"rest @b @priority(2)"}));
    auto* project = dynamic_cast<model::NodewickSection*>(tree.firstSection());
    EXPECT_EQ(shown(project->goToProjectSearchText()),
              (Lines{u"Bread and Butter", u"knead @priority(1)", u"bake @priority(10) @done"}));
}

TEST_F(MenuQuerySelection, NegationsKeepTheWholeCurrentQueryAndTheTagsValue) {
    // Every @priority except the value 1.
    EXPECT_EQ(shown(negatedRowQuery(u"@priority(1)", false, u"@priority")),
              (Lines{u"Bread and Butter", u"bake @priority(10) @done", u"Other", u"rest @b @priority(2)"}));
    // Both sides of the "or" lose what is done.
    EXPECT_EQ(shown(negatedRowQuery(u"@done", false, u"@a or @priority = 10")),
              (Lines{u"Say \"hi\"", u"wave @a"}));
    EXPECT_EQ(shown(tagRowQuery(u"@priority(1)")), (Lines{u"Bread and Butter", u"knead @priority(1)"}));
}

}  // namespace
}  // namespace document
