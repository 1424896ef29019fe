#include "model/nodewick_section.hpp"

#include <gtest/gtest.h>

#include "model/root_section.hpp"
#include "model/tree.hpp"
#include "platform/foundation/error.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

std::string typeName(const Section& s) { return platform::utf8(s.typeAsString().value_or(u"null")); }

TEST(NodewickLine, ParsesLevelTypeAndContent) {
    struct Case { std::u16string line; std::int64_t level; std::string type; std::u16string content; std::u16string written; };
    const Case cases[] = {
        {u"", 0, "note", u"", u"\n"},
        {u"\t\t", 2, "note", u"", u"\t\t\n"},
        {u"-", 0, "note", u"-", u"-\n"},
        {u"-text", 0, "note", u"-text", u"-text\n"},
        {u"- ", 0, "task", u"", u"- \n"},
        {u"\t- buy milk @due(mon)", 1, "task", u"buy milk @due(mon)", u"\t- buy milk @due(mon)\n"},
        {u":", 0, "project", u"", u":\n"},
        {u"Home:", 0, "project", u"Home", u"Home:\n"},
        {u"Home: @done", 0, "project", u"Home @done", u"Home: @done\n"},
        {u"Home: @done @today(1)", 0, "project", u"Home @done @today(1)", u"Home: @done @today(1)\n"},
        {u"Home: x", 0, "note", u"Home: x", u"Home: x\n"},
        {u"Home:@done", 0, "note", u"Home:@done", u"Home:@done\n"},
        {u"Home: ", 0, "note", u"Home: ", u"Home: \n"},
        {u"- @done", 0, "task", u"@done", u"- @done\n"},
        {u"-  @done", 0, "task", u"@done", u"- @done\n"},
        {u"\t  - x", 1, "note", u"  - x", u"\t  - x\n"},
        {u"@done", 0, "note", u"@done", u"@done\n"},
        {u" @done", 0, "note", u" @done", u" @done\n"},
        {u": @done", 0, "project", u" @done", u": @done\n"},
        {u"line\r\n", 0, "note", u"line", u"line\n"},
        {u"line\r", 0, "note", u"line", u"line\n"},
        {u"line\n", 0, "note", u"line", u"line\n"},
        {u"line\u2029", 0, "note", u"line", u"line\n"},
        {u"keeps \u0085 and \u2028", 0, "note", u"keeps \u0085 and \u2028", u"keeps \u0085 and \u2028\n"},
    };
    for (const Case& c : cases) {
        NodewickSection section(c.line);
        SCOPED_TRACE(platform::utf8(c.line));
        EXPECT_EQ(section.level(), c.level);
        EXPECT_EQ(typeName(section), c.type);
        EXPECT_EQ(section.content(), c.content);
        EXPECT_EQ(section.selfString(), c.written);
    }
}

TEST(NodewickLine, MoreThanOneLineIsRejectedAndChangesNothing) {
    NodewickSection section(u"- keep");
    for (std::u16string bad : {u"a\nb", u"a\rb", u"a\u2029b", u"a\r\n\n"}) {
        try {
            section.setSelfString(bad);
            FAIL();
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.name(), "Bad Section String");
            EXPECT_EQ(e.reason(), "Provided section string contains more then one line.");
        }
    }
    EXPECT_THROW(section.setContent(u"two\nlines"), platform::Exception);
    EXPECT_EQ(section.selfString(), u"- keep\n");
    EXPECT_EQ(Section::validateSectionString(u"x\r\n"), u"x");
    EXPECT_EQ(Section::validateSectionString(u""), u"");
}

TEST(NodewickLine, SetTypeKeepsTheContentAndRewritesTheLine) {
    NodewickSection section(u"\tHome: @done");
    section.setType(SectionTypeNote);
    EXPECT_EQ(section.selfString(), u"\tHome @done\n");
    section.setType(SectionTypeTask);
    EXPECT_EQ(section.selfString(), u"\t- Home @done\n");
    section.setType(SectionType{42});
    EXPECT_EQ(section.type(), SectionTypeNote);
    EXPECT_EQ(typeName(section), "note");

    // A note whose content ends with ":" stays a note in memory.
    NodewickSection colon(u"- Plan:");
    colon.setType(SectionTypeNote);
    EXPECT_EQ(colon.type(), SectionTypeNote);
    EXPECT_EQ(colon.selfString(), u"Plan:\n");
}

TEST(NodewickLine, ProjectOfOnlyTagsReadsBackAsTheSameProject) {
    NodewickSection section(u"@done @today");
    section.setType(SectionTypeProject);
    EXPECT_EQ(section.selfString(), u": @done @today\n");
    NodewickSection again(section.selfString());
    EXPECT_EQ(again.type(), SectionTypeProject);
    EXPECT_EQ(again.selfString(), section.selfString());
}

TEST(NodewickLine, SetContentFollowsTheText) {
    NodewickSection section(u"note");
    section.setContent(u"Errands: @today");
    EXPECT_EQ(section.type(), SectionTypeProject);
    EXPECT_EQ(section.content(), u"Errands @today");
    // A project keeps writing its colon, so the task's content ends with it.
    section.setContent(u"- call");
    EXPECT_EQ(section.type(), SectionTypeTask);
    EXPECT_EQ(section.content(), u"call:");
    NodewickSection note(u"note");
    note.setContent(u"- call");
    EXPECT_EQ(note.type(), SectionTypeTask);
    EXPECT_EQ(note.content(), u"call");
    NodewickSection other(u"note");
    other.setContent(u"\tdeeper");
    EXPECT_EQ(other.level(), 1);
    EXPECT_EQ(other.content(), u"deeper");
}

TEST(NodewickLine, GoToProjectSearchTextNamesTheEnclosingProjects) {
    auto root = Section::rootSectionFromString(std::u16string_view(u"Work:\n\tNotes\n\t\tClient:\n\t\t\tInner:\n"));
    Section* inner = root->leftmostDescendantOrSelf();
    auto* kind = static_cast<NodewickSection*>(inner);
    EXPECT_EQ(kind->goToProjectSearchText(), u"project = \"Work\" and project = \"Client\" and project = \"Inner\"");
}

class NodewickDocument : public platform::TestContext {};

TEST_F(NodewickDocument, TextsRoundTripLineForLine) {
    const std::u16string same[] = {
        u"Project:\n\t- task @done(2026-12-15)\n\t\tnote under a task\n\t- second\nNext: @today\n",
        u"\n\n\t\n- \n:\n",
        u"  leading spaces\n\t \t mixed tabs\n- trailing blank \n",
        u"@ @(x) @a() @b(\n",
        u"\t\t\tskips levels\n\tthen back\nx\n",
        u"unicode \u00e9\u0301 \U0001F600 @tag(\u65e5\u672c)\n",
    };
    for (const auto& text : same) {
        Tree tree(text);
        EXPECT_EQ(tree.textContent(), text) << platform::utf8(text);
    }
    struct Normalised { std::u16string in, out; };
    const Normalised normalised[] = {
        {u"a\r\nb\r\n", u"a\nb\n"},
        {u"a\rb\r", u"a\nb\n"},
        {u"a\u2029b\u2029", u"a\nb\n"},
        {u"no final break", u"no final break\n"},
        {u"", u"\n"},
        {u"x\n\n", u"x\n\n"},
        {u"-  @done\n", u"- @done\n"},
        // The colon goes before the whole trailing run; content and tags stay.
        {u"a @x(1): @y\n", u"a: @x(1) @y\n"},
    };
    for (const auto& n : normalised) {
        Tree tree(n.in);
        EXPECT_EQ(tree.textContent(), n.out) << platform::utf8(n.in);
        Tree again(tree.textContent());
        EXPECT_EQ(again.textContent(), n.out);
    }
}

TEST_F(NodewickDocument, WholeTextOperations) {
    auto sections = Section::sectionsFromString(std::u16string_view(u"A:\n\t- a1\nB\n"));
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0]->parent(), nullptr);
    EXPECT_EQ(sections[0]->countOfChildren(), 1u);
    EXPECT_EQ(Section::sectionsToString({sections[0].get(), sections[1].get()}, true), u"A:\nB\n");
    EXPECT_EQ(Section::sectionToString(*sections[0]->firstChild(), true), u"\t- a1\n");
    EXPECT_EQ(Section::rootSectionFromString(std::nullopt)->countOfChildren(), 0u);
    EXPECT_EQ(Section::rootSectionFromString(std::u16string_view(u""))->countOfChildren(), 1u);
    EXPECT_EQ(Section::rootSectionFromString(std::u16string_view(u"x\n"))->countOfChildren(), 1u);
    EXPECT_EQ(Section::rootSectionFromString(std::u16string_view(u"x\n\n"))->countOfChildren(), 2u);
}

}  // namespace
}  // namespace model
