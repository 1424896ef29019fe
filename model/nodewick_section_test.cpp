/*
 * Checks that an outline line parses into level, type and content and is written back as it was
 * read, apart from a few listed normalisations. The first tests work from tables of lines and from
 * edits, where the type has to follow a new text and the written line a new type. Two later tests
 * run through all short strings over small alphabets and compare a section with a second one
 * parsed from its own written line. The last tests put whole texts through Tree and the Section
 * functions, where line breaks and nesting come in.
 */
#include "model/nodewick_section.hpp"

#include <functional>

#include <gtest/gtest.h>

#include "model/root_section.hpp"
#include "model/tree.hpp"
#include "platform/foundation/error.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/regex.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

// A section without a type name shows up as "null", so a failed comparison prints a readable word
// and does not throw on the empty optional.
std::string typeName(const Section& s) { return platform::utf8(s.typeAsString().value_or(u"null")); }

// The written form ends in one "\n" whether the input had a break, another kind of break or none.
// A project's colon is cut out of the content and put back on writing: "Home: @done" holds "Home
// @done", and ": @done" holds " @done" with its blank, since nothing but the colon is removed.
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
        {u"- a: @done", 0, "task", u"a: @done", u"- a: @done\n"},
        {u"- \u00e9t\u00e9 @done", 0, "task", u"\u00e9t\u00e9 @done", u"- \u00e9t\u00e9 @done\n"},
        {u"note @at(10:30)", 0, "note", u"note @at(10:30)", u"note @at(10:30)\n"},
        {u"\t@done @x(1:2)", 1, "note", u"@done @x(1:2)", u"\t@done @x(1:2)\n"},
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
        // Names the failing row, as the expectations below are the same source lines for the whole
        // table.
        SCOPED_TRACE(platform::utf8(c.line));
        EXPECT_EQ(section.level(), c.level);
        EXPECT_EQ(typeName(section), c.type);
        EXPECT_EQ(section.content(), c.content);
        EXPECT_EQ(section.selfString(), c.written);
    }
}

TEST(NodewickLine, MoreThanOneLineIsRejectedAndChangesNothing) {
    NodewickSection section(u"- keep");
    // One break at the end is accepted, as the table above shows, so these texts have a break
    // followed by something more. In "a\r\n\n" the pair counts as one break and the last "\n" is
    // the second.
    for (std::u16string bad : {u"a\nb", u"a\rb", u"a\u2029b", u"a\r\n\n"}) {
        try {
            section.setSelfString(bad);
            // Reached when setSelfString did not throw; FAIL also leaves the test function, so the
            // checks further down do not run after it.
            FAIL();
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.name(), "Bad Section String");
            EXPECT_EQ(e.reason(), "Provided section string contains more then one line.");
        }
    }
    EXPECT_THROW(section.setContent(u"two\nlines"), platform::Exception);
    // Checked after five refused edits, four through setSelfString and one through setContent: the
    // text has to be validated before the section is touched, or the old line would be lost here.
    EXPECT_EQ(section.selfString(), u"- keep\n");
    EXPECT_EQ(Section::validateSectionString(u"x\r\n"), u"x");
    EXPECT_EQ(Section::validateSectionString(u""), u"");
}

TEST(NodewickLine, SetTypeKeepsTheContentAndRewritesTheLine) {
    // The content is "Home @done" with the project's colon held outside it. That is why the note
    // and the task below are written without a colon though nobody edits the content.
    NodewickSection section(u"\tHome: @done");
    section.setType(SectionTypeNote);
    EXPECT_EQ(section.selfString(), u"\tHome @done\n");
    section.setType(SectionTypeTask);
    EXPECT_EQ(section.selfString(), u"\t- Home @done\n");
    // The section is a task at this point, so ending up as a note shows that the unknown value was
    // turned into one and not just ignored.
    section.setType(SectionType{42});
    EXPECT_EQ(section.type(), SectionTypeNote);
    EXPECT_EQ(typeName(section), "note");

    // A note whose content ends with ":" stays a note in memory.
    NodewickSection colon(u"- Plan:");
    colon.setType(SectionTypeNote);
    EXPECT_EQ(colon.type(), SectionTypeNote);
    // The type in memory and the written line part ways here: "Plan:" parsed from text would be a
    // project, as "Home:" is in the first table.
    EXPECT_EQ(colon.selfString(), u"Plan:\n");
}

// A line made a project that already ends in the colon the user typed keeps
// that one colon, where it was typed, and reads back as the same project.
TEST(NodewickLine, ATextEndingInAColonMadeAProjectKeepsThatColonAsItsOwn) {
    struct Case {
        std::u16string_view line;
        std::u16string_view content;
        std::u16string_view written;
    } cases[] = {
        {u"- Errands:", u"Errands", u"Errands:\n"},
        {u"\t- Errands: @today", u"Errands @today", u"\tErrands: @today\n"},
        {u"- Ratio 2:1", u"Ratio 2:1", u"Ratio 2:1:\n"},   // the colon is not last: the project writes its own
        {u"- a::", u"a:", u"a::\n"},                         // only the last one is the project's
        {u"- :", u"", u":\n"},
        {u"- Errands", u"Errands", u"Errands:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::utf8(c.line));
        NodewickSection section(c.line);
        section.setType(SectionTypeProject);
        EXPECT_EQ(section.type(), SectionTypeProject);
        EXPECT_EQ(platform::utf8(section.content()), platform::utf8(c.content));
        EXPECT_EQ(platform::utf8(section.selfString()), platform::utf8(c.written));
        // Parsing the written line again catches a doubled colon. If "- Errands:" were written
        // "Errands::", the second section would hold "Errands:" and differ from the expected
        // content.
        NodewickSection again(section.selfString());
        EXPECT_EQ(again.type(), SectionTypeProject);
        EXPECT_EQ(platform::utf8(again.content()), platform::utf8(c.content));
    }
}

TEST(NodewickLine, ProjectOfOnlyTagsReadsBackAsTheSameProject) {
    NodewickSection section(u"@done @today");
    section.setType(SectionTypeProject);
    EXPECT_EQ(section.selfString(), u": @done @today\n");
    // The content is not compared, because it does change: the colon is written with a blank after
    // it, and reading ": @done @today" leaves that blank at the front of the content. From then on
    // the written line is stable, which the last check shows.
    NodewickSection again(section.selfString());
    EXPECT_EQ(again.type(), SectionTypeProject);
    EXPECT_EQ(again.selfString(), section.selfString());
}

TEST(NodewickLine, SetContentFollowsTheText) {
    NodewickSection section(u"note");
    // A note given this text turns into a project, with the colon taken out of the content, just
    // as if the line had been parsed.
    section.setContent(u"Errands: @today");
    EXPECT_EQ(section.type(), SectionTypeProject);
    EXPECT_EQ(section.content(), u"Errands @today");
    // A text that starts as a task line makes the project that task, with no
    // colon the text did not have, at the start of its text as later.
    section.setContent(u"- call");
    EXPECT_EQ(section.type(), SectionTypeTask);
    EXPECT_EQ(section.content(), u"call");
    // Each text is set on a fresh project, so a colon left over from "Errands:" would show in the
    // written line. "- call:" is the close case: its colon belongs to the task's content and must
    // come out once, not twice.
    for (const std::u16string typed : {u"- ", u"- call @today", u"- call:"}) {
        NodewickSection project(u"Errands:");
        project.setContent(typed);
        EXPECT_EQ(project.selfString(), typed + u"\n");
    }
    NodewickSection note(u"note");
    note.setContent(u"- call");
    EXPECT_EQ(note.type(), SectionTypeTask);
    EXPECT_EQ(note.content(), u"call");
    NodewickSection other(u"note");
    // A leading tab is taken as level, not as content, so the section moves from level 0 to 1.
    other.setContent(u"\tdeeper");
    EXPECT_EQ(other.level(), 1);
    EXPECT_EQ(other.content(), u"deeper");
}

TEST(NodewickLine, GoToProjectSearchTextNamesTheEnclosingProjects) {
    // The lines form one chain four levels deep, so the leftmost descendant is "Inner:". "Notes"
    // lies between two projects but is a note, so it must not appear in the query, while the
    // projects are named from the outermost inwards.
    auto root = Section::rootSectionFromString(std::u16string_view(u"Work:\n\tNotes\n\t\tClient:\n\t\t\tInner:\n"));
    Section* inner = root->leftmostDescendantOrSelf();
    // The cast is not checked at run time and relies on rootSectionFromString building its lines
    // as NodewickSection.
    auto* kind = static_cast<NodewickSection*>(inner);
    EXPECT_EQ(kind->goToProjectSearchText(), u"project = \"Work\" and project = \"Client\" and project = \"Inner\"");
}

// Every string over the alphabet of at most maxLength characters.
void forEveryString(std::u16string_view alphabet, std::size_t maxLength, const std::function<void(const std::u16string&)>& check) {
    // One buffer serves the whole walk: a character is pushed, all longer strings with that prefix
    // are visited, and it is popped again. The callback gets a reference to this buffer, so it has
    // to copy what it wants to keep.
    std::u16string text;
    // Held in a std::function because a lambda stored in an auto variable cannot name itself to
    // recurse.
    std::function<void()> extend = [&] {
        // Called before the length test, so the empty string and the strings of full length are
        // visited too.
        check(text);
        if (text.size() == maxLength) return;
        for (char16_t c : alphabet) {
            text.push_back(c);
            extend();
            text.pop_back();
        }
    };
    extend();
}

// The alphabet, and one with the characters before which ICU's "$"
// also matches at the end of a text.
struct Alphabet { std::u16string_view characters; std::size_t maxLength; };
// The lengths bound the running time, as the number of strings grows by the alphabet's size with
// each further character. Eight characters up to length 6 give 299,593 strings, eleven up to
// length 5 give 177,156.
constexpr Alphabet kLineAlphabets[] = {
    {u"a:@( )-\t", 6},
    {u"a:@()- \v\f\u0085\u2028", 5},
};

std::string shown(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
        else out += platform::utf8(platform::format(u"\\u%04X", {static_cast<unsigned>(c)}));
    }
    return out;
}

TEST(NodewickLine, EveryLineIsWrittenBackAsItWasRead) {
    // The oracle of the trailing run is the pattern itself.
    const platform::Regex trailing = platform::Regex::make(TrailingTagsRegex).value();
    // The only change the format makes to a line: a task whose text between
    // "- " and its trailing tags is one blank loses that blank.
    auto expectedWritten = [&](const std::u16string& line) {
        std::size_t tabs = 0;
        while (tabs < line.size() && line[tabs] == u'\t') ++tabs;
        if (std::u16string_view(line).substr(tabs).starts_with(u"- ")) {
            // The search starts after the tabs, yet the location it reports counts from the start
            // of the line, hence the comparison with tabs + 2. For "-  @done" the run starts at 2,
            // the unit after "- ", and dropping that unit gives "- @done".
            const auto run = trailing.search(line, {static_cast<std::int64_t>(tabs), static_cast<std::int64_t>(line.size() - tabs)});
            if (run && run->range().location == static_cast<std::int64_t>(tabs + 2))
                return line.substr(0, tabs + 2) + line.substr(tabs + 3);
        }
        return line;
    };
    for (const Alphabet& alphabet : kLineAlphabets) {
        int failures = 0;
        forEveryString(alphabet.characters, alphabet.maxLength, [&](const std::u16string& line) {
            // After eleven failures the remaining strings are still generated but return at once,
            // which keeps a broken parser from flooding the log. The count starts again for the
            // next alphabet.
            if (failures > 10) return;
            NodewickSection read(line);
            std::u16string written = read.selfString();
            // selfString ends in a line break that the generated line does not have; it has to go
            // before the two are compared.
            written.pop_back();
            NodewickSection again(written);
            // Equal text alone would not show a wrong parse, so the parsed parts are compared as
            // well. They must agree even where the blank was dropped, which means that blank may
            // not have been in the first section's content either.
            const bool same = written == expectedWritten(line) && again.level() == read.level() &&
                              again.type() == read.type() && again.content() == read.content() && again.tags() == read.tags();
            if (!same) {
                ++failures;
                ADD_FAILURE() << "\"" << shown(line) << "\" is written \"" << shown(written) << "\"";
            }
        });
    }
}

TEST(NodewickLine, EditedProjectContentReadsBackWhereAnyLineCanHoldIt) {
    auto readsBackAsProject = [](std::u16string_view line, std::u16string_view content) {
        NodewickSection section(line);
        return section.type() == SectionTypeProject && section.level() == 0 && section.content() == content;
    };
    for (const Alphabet& alphabet : kLineAlphabets) {
        int failures = 0;
        forEveryString(alphabet.characters, alphabet.maxLength, [&](const std::u16string& content) {
            // There the text itself makes a task or a deeper line.
            if (failures > 10 || content.starts_with(u"- ") || content.starts_with(u"\t")) return;
            // Starting from a project matters: the new content has to keep the type, although
            // parsed alone as a line it might be a note.
            NodewickSection project(u"P:");
            project.setContent(content);
            std::u16string written = project.selfString();
            written.pop_back();
            // First the section in memory must hold exactly the content it was given, then the
            // line it writes must give the same content, as a project at level 0.
            bool held = project.type() == SectionTypeProject && project.content() == content &&
                        readsBackAsProject(written, content);
            if (!held) {
                // Then no place of the colon gives a line that reads back as this project.
                for (std::size_t colon = 0; colon <= content.size() && !held; ++colon)
                    held = readsBackAsProject(content.substr(0, colon) + u":" + content.substr(colon), content);
                // Here held changes its meaning. If the loop found a place for the colon that
                // reads back, the project should have used it, so held becomes false and the case
                // fails. If no place works, it is enough that the section stayed a project and has
                // the tags of the content.
                held = !held && project.type() == SectionTypeProject && project.tags() == Tag::parseTagsInString(content);
            }
            if (!held) {
                ++failures;
                ADD_FAILURE() << "content \"" << shown(content) << "\" is written \"" << shown(written) << "\"";
            }
        });
    }
}

class NodewickDocument : public platform::TestContext {};

TEST_F(NodewickDocument, TextsRoundTripLineForLine) {
    // These texts all end in a line break, since a written text gains one if it lacks it. They
    // cover levels that skip, such as a first line with three tabs and no parent, which must not
    // be pulled in to fit the tree.
    const std::u16string same[] = {
        u"Project:\n\t- task @done(2026-12-15)\n\t\tnote under a task\n\t- second\nNext: @today\n",
        u"\n\n\t\n- \n:\n",
        u"  leading spaces\n\t \t mixed tabs\n- trailing blank \n",
        u"@ @(x) @a() @b(\n",
        u"\t\t\tskips levels\n\tthen back\nx\n",
        u"unicode \u00e9\u0301 \U0001F600 @tag(\u65e5\u672c)\n",
        // A colon after a valued tag ends no trailing run: the line is a
        // project whose colon stays where it was.
        u"Sprint @due(2027-01-10):\n@x(v):\na @x(1): @y\na @\v:\nb @\u2028:\n",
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
    };
    // The output is read and written once more, so a normalisation has to settle in one pass. An
    // empty text becomes one empty line, hence "\n".
    for (const auto& n : normalised) {
        Tree tree(n.in);
        EXPECT_EQ(tree.textContent(), n.out) << platform::utf8(n.in);
        Tree again(tree.textContent());
        EXPECT_EQ(again.textContent(), n.out);
    }
}

TEST_F(NodewickDocument, EveryLineBreakEndsItsLineAtAnyOffsetIntoTheText) {
    // The breaks are looked for several units at a time: each kind at every
    // place in and across those blocks, and a long line ending the text.
    for (std::u16string_view lineBreak : {u"\n", u"\r", u"\r\n", u"\u2029"})
        for (std::size_t length = 0; length < 20; ++length) {
            // The lengths run from 0 to 19, with 9 to 28 for the later lines, so the breaks move
            // through many offsets. A "\r\n" taken as two breaks would add an empty line and fail
            // the comparison.
            const std::u16string first(length, u'a'), last(length + 9, u'b');
            Tree tree(first + std::u16string(lineBreak) + last + std::u16string(lineBreak) + last);
            EXPECT_EQ(tree.textContent(), first + u"\n" + last + u"\n" + last + u"\n") << length;
        }
}

TEST_F(NodewickDocument, WholeTextOperations) {
    auto sections = Section::sectionsFromString(std::u16string_view(u"A:\n\t- a1\nB\n"));
    // Two sections come back for three lines: the list holds the top level, and "a1" is reached as
    // a child of "A:".
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0]->parent(), nullptr);
    EXPECT_EQ(sections[0]->countOfChildren(), 1u);
    // Writes the listed sections without their children, so "a1" is missing from the result.
    EXPECT_EQ(Section::sectionsToString({sections[0].get(), sections[1].get()}, true), u"A:\nB\n");
    EXPECT_EQ(Section::sectionToString(*sections[0]->firstChild(), true), u"\t- a1\n");
    // No text and an empty text differ: nullopt gives a root with no lines, while "" gives one
    // empty line. A final break closes its line and does not open another, so "x\n" has one line
    // and "x\n\n" has two.
    EXPECT_EQ(Section::rootSectionFromString(std::nullopt)->countOfChildren(), 0u);
    EXPECT_EQ(Section::rootSectionFromString(std::u16string_view(u""))->countOfChildren(), 1u);
    EXPECT_EQ(Section::rootSectionFromString(std::u16string_view(u"x\n"))->countOfChildren(), 1u);
    EXPECT_EQ(Section::rootSectionFromString(std::u16string_view(u"x\n\n"))->countOfChildren(), 2u);
}

}  // namespace
}  // namespace model
