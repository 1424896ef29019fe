// Queries run through the tree's search over one small outline, each with
// the lines it must select.

#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "model/nodewick_section.hpp"
#include "model/query_parser.hpp"
#include "model/root_section.hpp"
#include "model/section_subject.hpp"
#include "model/tree.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

constexpr std::u16string_view kOutline =
    u"Home:\n"                                          // 0
    u"\t- Buy milk @today\n"                            // 1
    u"\t- Call Zo\u00EB @priority(1)\n"                 // 2
    u"\t- Pay rent @done(2026-12-01) @priority(2)\n"    // 3
    u"\tNote about the house\n"                         // 4
    u"Work: @priority(3)\n"                             // 5
    u"\tProject X:\n"                                   // 6
    u"\t\t- Write report @due(2026-12-20)\n"            // 7
    u"\t\t- Send \"draft\" @due(2026-11-30) @DONE\n"    // 8
    u"\t- Caf\u00E9 meeting @priority(1.5)\n"           // 9
    u"Say \"hi\":\n"                                    // 10
    u"\t- wave\n"                                       // 11
    u"Archive:\n"                                       // 12
    u"\t- Old task @done\n"                             // 13
    u"- loose task // not a comment\n"                  // 14
    u"Inbox notes 12\n";                                // 15

// The 16 must equal the number of lines in kOutline.
std::vector<int> all() {
    std::vector<int> lines(16);
    std::iota(lines.begin(), lines.end(), 0);
    return lines;
}

// Keeps ascending order, which matters because results are compared element by element.
std::vector<int> allBut(std::initializer_list<int> excluded) {
    std::vector<int> lines;
    for (int line : all())
        if (std::find(excluded.begin(), excluded.end(), line) == excluded.end()) lines.push_back(line);
    return lines;
}

class QuerySelection : public platform::TestContext {
protected:
    // Numbers the lines once, right after reading them. The map is keyed by section, so a line
    // keeps its number when a test later changes its content.
    QuerySelection() : tree_(kOutline) {
        int line = 0;
        for (Section* s = tree_.firstSection(); s; s = s->treeOrderNext()) lineOf_[s] = line++;
    }

    // Takes the path from query text to parser, to SectionSubject::matching, to the tree's search.
    // A null predicate is passed on as it is, and matching turns it into one that accepts each
    // line. The numbers come back in the order the search returns the sections.
    std::vector<int> select(std::u16string_view query) {
        std::vector<int> lines;
        auto predicate = SectionSubject::matching(QueryParser::sharedInstance().parse(query));
        // at() throws for a section that was not numbered, so a result from outside the outline
        // fails the test.
        for (const SectionPtr& section : tree_.subtreeSectionsMatchingPredicate(predicate)) lines.push_back(lineOf_.at(section.get()));
        return lines;
    }

    // Looks a number up backwards through the map. An index outside 0 to 15 gives nullptr, which
    // the callers don't check. The const_cast undoes the const of the map's key type; the
    // constructor got these sections as non-const pointers.
    Section* line(int index) {
        for (auto [section, i] : lineOf_)
            if (i == index) return const_cast<Section*>(section);
        return nullptr;
    }

    Tree tree_;
    std::map<const Section*, int> lineOf_;
};

struct Selection {
    std::u16string query;
    std::vector<int> lines;
};

TEST_F(QuerySelection, QueriesSelectTheirLines) {
    // The lines whose text starts with "- " after the tabs, used both for the text "- " and for
    // the type.
    const std::vector<int> tasks{1, 2, 3, 7, 8, 9, 11, 13, 14};
    const Selection cases[] = {
        // Nothing parsed: everything.
        {u"", all()},
        {u")", all()},
        {u"and milk", all()},
        {u"/* only a comment */", all()},

        // Bare words and quoted values test the written line, ignoring case and diacritics.
        {u"milk", {1}},
        {u"MILK", {1}},
        {u"zoe", {2}},
        {u"cafe  meeting", {}},
        {u"cafe meeting", {9}},
        {u"Home:", {0}},
        {u"- ", tasks},
        {u"12", {3, 7, 15}},
        {u"inbox notes", {15}},
        {u"\"- buy\"", {1}},
        {u"\"milk @today\"", {1}},
        {u"\"x:\"", {6}},
        {u"\"k: @\"", {5}},
        {u"\"send \"\"draft\"\"\"", {8}},
        {u"'draft'", {}},
        {u"\"// not\"", {14}},
        {u"report // milk", {7}},
        {u"task /* x */ // y", {13, 14}},

        // Attributes and relations.
        {u"content = \"Inbox notes 12\"", {15}},
        {u"content = \"inbox notes 12\"", {}},
        {u"content beginswith pay", {3}},
        {u"content endswith \"@done\"", {8, 13}},
        {u"content like \"*REPORT*\"", {7}},
        {u"line matches \"\\t- .*\\(1\\)\\s*\"", {2}},
        {u"line matches \"\\t- .*\\(1\\)\"", {}},
        {u"type = task", tasks},
        {u"type = Task", {}},
        {u"type == task", {}},
        {u"type = \"project\"", {0, 5, 6, 10, 12}},
        {u"type = project", {}},
        {u"type note", {4, 15}},
        {u"type != \"task\"", {0, 4, 5, 6, 10, 12, 15}},
        {u"level <= 0", {0, 5, 10, 12, 14, 15}},
        {u"level 2", {7, 8}},
        {u"level >= 1", {1, 2, 3, 4, 6, 7, 8, 9, 11, 13}},
        {u"level = x", {}},
        {u"index 0", {0, 1, 6, 7, 11, 13}},
        {u"index > 4", {15}},

        // Tags, by name and by number or text value.
        {u"@done", {3, 8, 13}},
        {u"not @done", allBut({3, 8, 13})},
        {u"@", {1, 2, 3, 5, 7, 8, 9, 13}},
        {u"@today", {1}},
        {u"@due(2026", {7, 8}},
        {u"@priority 1", {2, 9}},
        {u"@priority > 1", {3, 5, 9}},
        {u"@priority = 1.5", {9}},
        {u"@priority >= 1.50", {3, 5, 9}},
        {u"@priority < 1", {}},
        {u"@due < 2026-12-01", {8}},
        {u"@done contains 2026", {3}},

        // Projects select themselves and what lies inside them.
        {u"project Work", {5, 6, 7, 8, 9}},
        {u"PROJECT work", {5, 6, 7, 8, 9}},
        {u"project = \"Project X\"", {6, 7, 8}},
        {u"not project Archive", allBut({12, 13})},

        // Precedence: not, then and, then or.
        {u"milk or rent and @done", {1, 3}},
        {u"(milk or rent) and @done", {3}},
        {u"milk or rent and not @done", {1}},
        {u"not (milk or rent)", allBut({1, 3})},
        {u"milk AND @today Or wave", {1, 11}},
        {u"not not milk", {1}},

        // A relation that does not fit raises while evaluated: nothing.
        {u"matches \"(\"", {}},
    };
    // Equal vectors mean the same lines in the same order, without duplicates.
    for (const Selection& c : cases) EXPECT_EQ(select(c.query), c.lines) << platform::utf8(c.query);
}

// Reads the outline into a root that belongs to no Tree and asks the predicate about each line
// directly. The result must equal that of the tree's search.
TEST_F(QuerySelection, LinesOfNoTreeSelectAsTheTreesDo) {
    // Their tags are parsed for each question rather than kept by a tree.
    const SectionRef<RootSection> root = Section::rootSectionFromString(kOutline);
    for (std::u16string_view query : {u"@done", u"not @done", u"@", u"@priority > 1", u"@due < 2026-12-01", u"@DONE and @due",
                                      u"project Work", u"not project Archive", u"milk", u"zoe", u"content endswith \"@done\""}) {
        const auto matches = SectionSubject::matching(QueryParser::sharedInstance().parse(query));
        std::vector<int> lines;
        // Counts along the same tree order as the constructor does, so both sides use the same
        // numbers.
        int line = 0;
        for (Section* s = root->firstChild(); s; s = s->treeOrderNext(), ++line)
            if (matches(*s)) lines.push_back(line);
        EXPECT_EQ(lines, select(query)) << platform::utf8(query);
    }
}

TEST_F(QuerySelection, TheBytesOfALineAreItsTextInUTF8) {
    // Set rather than read, a project places its colon anew; a wide line has no narrow content.
    // A project whose colon stands inside its content (5, and 12 once set) has no stretch.
    line(12)->setContent(u"Old archive @done");
    // The letter U+0151 doesn't fit in one byte, so this line is the one for which bytes() must
    // give no content.
    line(4)->setContent(u"Gy\u0151r notes");
    for (int index = 0; index < 16; ++index) {
        const SectionSubject subject(*line(index));
        std::string scratch;
        std::u16string text;
        const auto written = subject.bytes(SectionSubject::kSelfString, scratch);
        ASSERT_TRUE(written) << index;
        // The call to text() also leaves the written line in text, where the steps below look for
        // the content.
        EXPECT_EQ(*written, platform::utf8(*subject.text(SectionSubject::kSelfString, text))) << index;
        const std::u16string content = line(index)->content();
        const auto kept = subject.bytes(SectionSubject::kContent, scratch);
        if (index == 4) {
            EXPECT_FALSE(kept);
            continue;
        }
        ASSERT_TRUE(kept) << index;
        std::u16string widened;
        // Going through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9
        // becomes U+00E9, not U+FFE9.
        for (char byte : *kept) widened += static_cast<char16_t>(static_cast<unsigned char>(byte));   // a byte a character
        EXPECT_EQ(widened, content) << index;
        // Where the line stands around its content, the content is a stretch of it.
        const auto stretch = subject.stretch(SectionSubject::kSelfString);
        EXPECT_EQ(stretch.has_value(), index != 5 && index != 12) << index;
        if (!stretch) continue;
        EXPECT_EQ(stretch->bytes, *kept) << index;
        const std::size_t at = text.find(content);
        ASSERT_NE(at, std::u16string::npos) << index;
        std::u16string around = text;
        around.erase(at, content.size());
        for (char16_t c : around) EXPECT_NE(stretch->around.find(static_cast<char>(c)), std::string_view::npos) << index;
    }
    // The search must see the new contents, and "gyor" must find the wide line although its
    // letters carry diacritics.
    EXPECT_EQ(select(u"archive"), (std::vector<int>{12}));
    EXPECT_EQ(select(u"gyor"), (std::vector<int>{4}));
}

TEST_F(QuerySelection, TagsSelectAlikeInEveryFormOfLine) {
    // A line of ASCII and one of Latin-1 are kept a byte a character, one past U+00FF in UTF-16.
    line(4)->setContent(u"Note @ZONE(Nord) @caf\u00E9(cr\u00E8me) @n(2)");
    line(14)->setContent(u"Gy\u0151r @zone(S\u00FCd) @cafe(creme) @n(12)");
    line(15)->setContent(u"Plain @zone(west) @n(7)");
    const Selection cases[] = {
        {u"@zone", {4, 14, 15}},
        {u"@cafe", {4, 14}},
        {u"@caf\u00C9 contains CREME", {4, 14}},
        {u"@zone = S\u00FCd", {14}},
        {u"@zone = sud", {}},
        {u"@zone contains sud", {14}},
        {u"@zone contains nor", {4}},
        {u"@n > 5", {14, 15}},
        {u"@n = 2", {4}},
    };
    for (const Selection& c : cases) EXPECT_EQ(select(c.query), c.lines) << platform::utf8(c.query);
}

TEST_F(QuerySelection, GoToProjectSelectsExactlyThatProject) {
    // The cast is unchecked, so the line picked here must really be a NodewickSection.
    auto& projectX = static_cast<NodewickSection&>(*line(6));
    EXPECT_EQ(select(projectX.goToProjectSearchText()), (std::vector<int>{6, 7, 8}));

    // A project whose text holds double quotes, too.
    auto& sayHi = static_cast<NodewickSection&>(*line(10));
    // Each double quote in the project's text is doubled inside the quoted value, or the value
    // would end before hi.
    EXPECT_EQ(sayHi.goToProjectSearchText(), u"project = \"Say \"\"hi\"\"\"");
    EXPECT_EQ(select(sayHi.goToProjectSearchText()), (std::vector<int>{10, 11}));
}

}  // namespace
}  // namespace model
