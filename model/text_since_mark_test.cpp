// A save sends its worker the edits since the text it wrote last: applied to
// that text's UTF-8, they must give the current text, whatever the edits were.

#include "model/text_since_mark.hpp"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/change_batch.hpp"
#include "model/section.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

class TextSinceMarkTest : public platform::TestContext {};

// The marked text's UTF-8 with the edits applied, fed in pieces of `piece` bytes.
std::optional<std::string> applied(const std::string& marked, const std::vector<TextEdit>& edits, std::size_t piece) {
    // The reader keeps a reference to `edits`, not a copy, so the vector has to live until
    // finish() has returned.
    TextEditsApplied text(edits);
    // `piece` must be above zero, or `at` never moves. The last piece may be shorter, and a cut
    // may fall inside a character's bytes.
    for (std::size_t at = 0; at < marked.size(); at += piece) text.add(std::string_view(marked).substr(at, piece));
    return text.finish();
}

// Counts from 0 in document order and walks the tree anew on each call, so after an insertion or a
// removal the same number can mean another line. The number has to be one the tree has.
Section* line(Tree& tree, std::size_t number) {
    Section* section = tree.firstSection();
    for (std::size_t i = 0; i < number; ++i) section = section->treeOrderNext();
    return section;
}

// `name` ends up in the test's name, so it has to be unique in the table and made of letters,
// digits or underscores.
struct EditCase {
    const char* name;
    std::function<void(Tree&)> edit;
};

// The numbers refer to the seven lines of the parameterised test below: 0 is the project, 1 and 2
// its first two tasks, 3 the note, 4 the third task, 5 the inbox and 6 the last line.
std::vector<EditCase> editCases() {
    return {
        {"NothingChanged", [](Tree&) {}},
        {"OneLineTypedInTheMiddle", [](Tree& t) { line(t, 2)->setContent(u"task two typed"); }},
        {"TheFirstAndTheLastLineChanged",
         [](Tree& t) {
             // Edits count UTF-16 units while the text is UTF-8: é is one unit and two bytes, the
             // emoji two units and four bytes.
             line(t, 0)->setContent(u"Renamed \u00e9t\u00e9:");
             t.lastSection()->setContent(u"last \U0001F600 line");
         }},
        {"ALineChangedTwiceAndAWideCharacterBeforeIt",
         [](Tree& t) {
             line(t, 1)->setContent(u"\U0001F600\u20ac wide");
             line(t, 3)->setContent(u"once");
             // The edit must still replace the line's length at the mark, not the length of
             // "once".
             line(t, 3)->setContent(u"twice, longer than once");
         }},
        {"LinesInsertedAtTheStartMiddleAndEnd",
         [](Tree& t) {
             ChangeBatch batch(&t);
             t.insertSubtreeSectionBefore(Section::sectionWithString(u"first new\n"), t.firstSection());
             t.insertSubtreeSectionAfter(Section::sectionWithString(u"\t- middle new\n"), line(t, 3));
             t.addSubtreeSectionsObject(Section::sectionWithString(u"end new\n"));
         }},
        {"LinesRemovedAtTheStartMiddleAndEnd",
         [](Tree& t) {
             ChangeBatch batch(&t);
             t.removeSubtreeSectionsObject(t.firstSection(), false);
             t.removeSubtreeSectionsObject(line(t, 2), false);
             t.removeSubtreeSectionsObject(t.lastSection(), false);
         }},
        {"AChangedLineRemovedAndTheLineAfterItChanged",
         [](Tree& t) {
             // What the removal leaves behind is the line's length at the mark, not that of this
             // newer content.
             line(t, 2)->setContent(u"changed, then gone");
             t.removeSubtreeSectionsObject(line(t, 2), false);
             // Number 2 now means the line after the removed one. It already stands in for the
             // removed text, and its own change must not lose that.
             line(t, 2)->setContent(u"after the gone one");
         }},
        {"AnInsertedLineRemovedAgain",
         [](Tree& t) {
             // A line added after the mark stands in for no marked text, so its removal must add
             // nothing to the edits.
             t.insertSubtreeSectionAfter(Section::sectionWithString(u"short-lived\n"), line(t, 1));
             t.removeSubtreeSectionsObject(line(t, 2), false);
         }},
        {"ALineIndentedAndATypeChanged",
         [](Tree& t) {
             // A level changes the written line through its tabs, with no call to setContent.
             line(t, 4)->setLevel(2, false);
             line(t, 2)->setType(SectionTypeNote);
         }},
        {"AnEditOfTheTextAcrossLines",
         [](Tree& t) { t.replaceTextContentCharactersInRange({12, 20}, u"joined \u00ff\nand split\n"); }},
        {"ATypedLineUndone",
         [](Tree& t) {
             {
                 // The undo step opens when the outermost batch ends, so this one has to close
                 // before the commit, which otherwise finds no step.
                 ChangeBatch batch(&t);
                 line(t, 2)->setContent(u"typed, then undone");
             }
             t.commitCurrentPatch(std::nullopt);
             t.undoManager()->undo();
             EXPECT_EQ(line(t, 2)->content(), u"task two");
         }},
        {"EverythingButTheFirstLineRemoved",
         [](Tree& t) {
             ChangeBatch batch(&t);
             // Each removed line's marked length passes to the line after it. The last removal has
             // no such line, so the sum has to end up at the document's end.
             while (t.firstSection()->treeOrderNext())
                 t.removeSubtreeSectionsObject(t.firstSection()->treeOrderNext(), false);
         }},
    };
}

class TextSinceMarkCases : public TextSinceMarkTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextSinceMarkCases, TheEditsTurnTheMarkedTextIntoTheCurrentOne) {
    Tree tree(u"Project \u00e9t\u00e9:\n\t- task one @due(2026-01-01)\n\t- task two\n\t\tnote \U0001F600\n"
              u"\t- task three\nInbox:\n\t- last\n");
    tree.markText();
    // Taken before the edit, because the mark itself keeps no text.
    const std::string marked = tree.textContentInUTF8();
    GetParam().edit(tree);
    const std::optional<std::vector<TextEdit>> edits = tree.textEditsSinceMark();
    ASSERT_TRUE(edits);
    // The first size feeds the whole text at once. With one byte a piece, the emoji's four bytes
    // come in four calls.
    for (std::size_t piece : {marked.size() + 1, std::size_t{7}, std::size_t{1}})
        EXPECT_EQ(applied(marked, *edits, piece), tree.textContentInUTF8()) << "in pieces of " << piece;
    // Marked again, the next edits lead from the text as it is now.
    tree.markText();
    const std::string again = tree.textContentInUTF8();
    tree.lastSection()->setContent(u"after the second mark");
    EXPECT_EQ(applied(again, *tree.textEditsSinceMark(), 3), tree.textContentInUTF8());
}

INSTANTIATE_TEST_SUITE_P(Table, TextSinceMarkCases, ::testing::ValuesIn(editCases()),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(TextSinceMarkTest, NoEditsLeadFromAMarkTheWholeTextReplacedOrFromNone) {
    Tree tree(u"a\nb\n");
    EXPECT_FALSE(tree.textEditsSinceMark()) << "never marked";
    tree.markText();
    line(tree, 1)->setContent(u"b typed");
    EXPECT_TRUE(tree.textEditsSinceMark());
    // Replacing the whole text forgets the mark, so the answer is no list at all rather than an
    // empty one.
    tree.setTextContent(u"other\ntext\n");
    EXPECT_FALSE(tree.textEditsSinceMark()) << "every line replaced";
}

TEST_F(TextSinceMarkTest, AMarkedTextShorterThanTheEditsGivesNoText) {
    Tree tree(u"a\nb\nc\n");
    tree.markText();
    line(tree, 2)->setContent(u"c typed");
    const std::vector<TextEdit> edits = *tree.textEditsSinceMark();
    EXPECT_EQ(applied("a\nb\nc\n", edits, 2), "a\nb\nc typed\n");
    // The edit replaces units 4 and 5, "c\n". This text ends at unit 4, just where the edit
    // starts, so two units are lacking.
    EXPECT_EQ(applied("a\nb\n", edits, 2), std::nullopt);
}

}  // namespace
}  // namespace model
