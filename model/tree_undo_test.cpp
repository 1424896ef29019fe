// Undo and redo by text patches: typing, structural edits and applied
// patches come back exactly, each undo re-parses only the lines it touches
// and posts one "TreeChanged", and tracked locations follow the re-parse.

#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "lib/textdiff/diff_match_patch.hpp"
#include "model/change_batch.hpp"
#include "model/testing/outline_shape_for_tests.hpp"
#include "model/testing/random_outline_for_tests.hpp"
#include "model/testing/tree_changed_recorder.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

class TreeUndoTest : public platform::TestContext, protected TreeChangedRecorder {
protected:
    static Section* line(const Tree& tree, int index) {
        Section* section = tree.firstSection();
        while (index-- > 0) section = section->treeOrderNext();
        return section;
    }
    // Keeps every section of the tree alive, so that pointers of replaced
    // sections are never reused by new ones.
    static std::vector<SectionPtr> hold(const Tree& tree) {
        std::vector<SectionPtr> held;
        for (Section* section : tree.enumeratorOfSubtreeSections()) held.push_back(section->shared_from_this());
        return held;
    }
};

// A text parsed on another thread makes the tree the text makes: the same
// lines, found by offset, edited and undone alike.
TEST_F(TreeUndoTest, ATreeOfAParseElsewhereIsTheTreeOfTheText) {
    const std::u16string text = u"P:\n\t- one @done\n\tA note\n\t\t- deep\nQ:\n";
    Tree::ParsedText parsed;
    std::thread([&] { parsed = Tree::parse(text); }).join();
    Tree tree(std::move(parsed));
    Tree plain(text);
    EXPECT_EQ(tree.textContent(), text);
    EXPECT_EQ(outlineShape(*tree.rootSection()), outlineShape(*plain.rootSection()));
    expectSoundLinks(*tree.rootSection());
    EXPECT_EQ(tree.lineAtTextOffset(text.find(u"A note")), line(tree, 2));
    EXPECT_FALSE(tree.undoManager()->canUndo());

    line(tree, 3)->replaceContentInRange({4, 0}, u"er");
    tree.commitCurrentPatch(u"Typing");
    EXPECT_EQ(tree.textContent(), u"P:\n\t- one @done\n\tA note\n\t\t- deeper\nQ:\n");
    tree.undoManager()->undo();
    EXPECT_EQ(tree.textContent(), text);
}

TEST_F(TreeUndoTest, TypingIsUndoneByReplacingOnlyItsLine) {
    Tree tree(u"P:\n\t- one\n\t- two\n\t- three\n");
    const std::u16string original = tree.textContent();
    Section* two = line(tree, 2);
    two->replaceContentInRange({3, 0}, u" and more");
    tree.commitCurrentPatch(u"Typing");
    const std::u16string typed = tree.textContent();
    ASSERT_EQ(typed, u"P:\n\t- one\n\t- two and more\n\t- three\n");
    TreeUndoManager& undo = *tree.undoManager();
    ASSERT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), u"Typing");

    const auto held = hold(tree);
    record(tree);
    undo.undo();
    EXPECT_EQ(tree.textContent(), original);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(set(0, DeletedSectionsKey).allObjects(), std::vector<Section*>{two});
    ASSERT_EQ(set(0, InsertedSectionsKey).size(), 1u);
    Section* restored = set(0, InsertedSectionsKey).allObjects().front();
    EXPECT_EQ(line(tree, 2), restored);
    EXPECT_EQ(restored->content(), u"two");
    EXPECT_TRUE(set(0, UpdatedSectionsKey).empty());
    // The other lines keep their sections.
    EXPECT_EQ(line(tree, 0), held[0].get());
    EXPECT_EQ(line(tree, 1), held[1].get());
    EXPECT_EQ(line(tree, 3), held[3].get());
    expectSoundLinks(*tree.rootSection());
    EXPECT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoActionName(), u"Typing");

    undo.redo();
    EXPECT_EQ(tree.textContent(), typed);
    EXPECT_EQ(posts.size(), 2u);
    EXPECT_EQ(undo.undoActionName(), u"Typing");
    undo.undo();
    EXPECT_EQ(tree.textContent(), original);
    undo.redo();
    EXPECT_EQ(tree.textContent(), typed);
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(TreeUndoTest, StepsUndoOneByOneAndAnEditDropsRedo) {
    Tree tree(u"- a\n- b\n");
    const std::u16string texts[] = {tree.textContent(), u"- a\n- b\n- c\n", u"- a\n- b @done\n- c\n"};
    tree.addSubtreeSectionsObject(Section::sectionWithString(u"- c"));
    tree.commitCurrentPatch(u"New Task");
    line(tree, 1)->setContent(u"b @done");
    tree.commitCurrentPatch(u"@done");
    ASSERT_EQ(tree.textContent(), texts[2]);
    EXPECT_EQ(tree.commitedTextContentPatches().size(), 2u);

    TreeUndoManager& undo = *tree.undoManager();
    undo.undo();
    EXPECT_EQ(tree.textContent(), texts[1]);
    EXPECT_EQ(undo.undoActionName(), u"New Task");
    undo.undo();
    EXPECT_EQ(tree.textContent(), texts[0]);
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    undo.redo();
    EXPECT_EQ(tree.textContent(), texts[2]);
    undo.undo();
    EXPECT_EQ(tree.textContent(), texts[1]);
    // Undo and redo record their own steps in the history.
    EXPECT_EQ(tree.commitedTextContentPatches().size(), 7u);

    line(tree, 0)->setContent(u"a!");
    EXPECT_FALSE(undo.canRedo());
    tree.commitCurrentPatch(u"Typing");
    undo.undo();
    EXPECT_EQ(tree.textContent(), texts[1]);
}

TEST_F(TreeUndoTest, StructuralEditsComeBackWithSoundLinks) {
    const std::u16string original = u"A:\n\t- a1\n\t\tnote\n\t- a2\nB:\n\t- b1\n\t- b2\n";
    Tree tree(original);
    tree.beginChangingSections();
    line(tree, 1)->setLevel(0, false);                           // "- a1" out of A, its note stays
    tree.removeSubtreeSectionsObject(line(tree, 4), false);      // "B:" goes, its tasks stay
    tree.insertSubtreeSectionAfter(Section::sectionWithString(u"\t\t- deep"), line(tree, 0));
    line(tree, 5)->setLevel(2);
    tree.endChangingSections();
    tree.commitCurrentPatch(u"Move");
    const std::u16string edited = tree.textContent();
    ASSERT_NE(edited, original);

    tree.undoManager()->undo();
    EXPECT_EQ(tree.textContent(), original);
    EXPECT_EQ(outlineShape(*tree.rootSection()),
              "0|A:\n1|\t- a1\n2|\t\tnote\n1|\t- a2\n0|B:\n1|\t- b1\n1|\t- b2\n");
    expectSoundLinks(*tree.rootSection());
    tree.undoManager()->redo();
    EXPECT_EQ(tree.textContent(), edited);
    expectSoundLinks(*tree.rootSection());
}

TEST_F(TreeUndoTest, APendingStepClosesBeforeUndo) {
    Tree tree(u"one\n");
    tree.firstSection()->setContent(u"one two");
    // Not committed: the undo manager's will-undo notice commits it.
    tree.undoManager()->undo();
    EXPECT_EQ(tree.textContent(), u"one\n");
    EXPECT_TRUE(tree.undoManager()->canRedo());

    // Another undo manager's notice leaves the tree's step open.
    tree.firstSection()->setContent(u"three");
    platform::UndoManager other;
    other.undo();
    const std::size_t before = tree.commitedTextContentPatches().size();
    tree.commitCurrentPatch(u"Typing");
    EXPECT_EQ(tree.commitedTextContentPatches().size(), before + 1);
    EXPECT_EQ(tree.undoManager()->undoActionName(), u"Typing");
}

TEST_F(TreeUndoTest, AStepWithoutChangeIsUndoableAndChangesNothing) {
    Tree tree(u"- a\n");
    tree.firstSection()->setContent(u"b");
    tree.commitCurrentPatch(u"Typing");
    const std::vector<TextContentPatchPtr> history = tree.commitedTextContentPatches();
    tree.beginChangingSections();
    tree.endChangingSections();
    tree.commitCurrentPatch(u"Nothing");
    tree.commitCurrentPatch(u"Twice");   // no step open
    EXPECT_EQ(tree.commitedTextContentPatches(), history);
    TreeUndoManager& undo = *tree.undoManager();
    ASSERT_TRUE(undo.canUndo());
    record(tree);
    undo.undo();
    EXPECT_EQ(tree.textContent(), u"- b\n");
    // The empty patch list applies inside a batch of its own, which changes no line.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(set(0, InsertedSectionsKey).empty());
    EXPECT_TRUE(set(0, DeletedSectionsKey).empty());
    undo.undo();
    EXPECT_EQ(tree.textContent(), u"- a\n");
}

TEST_F(TreeUndoTest, HistoryGivenAtCreationComesFirst) {
    auto earlier = std::make_shared<TextContentPatch>();
    earlier->patches = textdiff::DiffMatchPatch().patch_make(u"x\n", u"y\n");
    Tree tree({earlier}, u"y\n");
    EXPECT_EQ(tree.textContent(), u"y\n");
    EXPECT_FALSE(tree.undoManager()->canUndo());
    tree.firstSection()->setContent(u"z");
    tree.commitCurrentPatch(u"Typing");
    ASSERT_EQ(tree.commitedTextContentPatches().size(), 2u);
    EXPECT_EQ(tree.commitedTextContentPatches().front(), earlier);
    EXPECT_EQ(textdiff::DiffMatchPatch().patch_apply(tree.commitedTextContentPatches().back()->patches, u"y\n").text,
              u"z\n");
}

TEST_F(TreeUndoTest, TrackedLocationsFollowTheReparse) {
    Tree tree(u"first\n- second\nthird\n");
    line(tree, 1)->replaceContentInRange({0, 0}, u"the ");
    tree.commitCurrentPatch(u"Typing");
    auto onTyped = TrackedLocation::trackedLocationWithSection(*line(tree, 1), 6);
    auto onThird = TrackedLocation::trackedLocationWithSection(*line(tree, 2), 2);
    tree.addTrackedLocation(onTyped);
    tree.addTrackedLocation(onThird);
    Section* third = line(tree, 2);

    tree.undoManager()->undo();
    ASSERT_EQ(tree.textContent(), u"first\n- second\nthird\n");
    // The re-parsed line is new, so its location went to the end of the line before.
    EXPECT_EQ(onTyped->section(), tree.firstSection());
    EXPECT_EQ(onTyped->sectionOffset(), 5u);
    EXPECT_EQ(onThird->section(), third);
    EXPECT_EQ(onThird->sectionOffset(), 2u);

    // The first line has no line before: its locations start a line.
    tree.undoManager()->redo();
    auto onFirst = TrackedLocation::trackedLocationWithSection(*tree.firstSection(), 3);
    tree.addTrackedLocation(onFirst);
    tree.firstSection()->setContent(u"1st");
    tree.commitCurrentPatch(u"Typing");
    tree.undoManager()->undo();
    EXPECT_EQ(tree.textContent(), u"first\n- the second\nthird\n");
    ASSERT_NE(onFirst->section(), nullptr);
    EXPECT_EQ(onFirst->section()->tree(), &tree);
    EXPECT_EQ(onFirst->sectionOffset(), 0u);
}

TEST_F(TreeUndoTest, AppliedPatchesMergeNearTheirPlaceAndUndo) {
    std::u16string base;
    for (int i = 0; i < 60; ++i) base += u"- task " + platform::u16(std::to_string(i)) + u"\n";
    textdiff::DiffMatchPatch dmp;
    // Changes made elsewhere: the first line, one in the middle, a new last line.
    std::u16string theirs = base;
    theirs.replace(0, 8, u"- first task");
    theirs.insert(theirs.find(u"- task 30\n") + 9, u" @done");
    theirs += u"- added\n";
    const auto patches = dmp.patch_make(base, theirs);

    // Our copy has moved on: a new line near the top.
    Tree tree(base);
    tree.insertSubtreeSectionAfter(Section::sectionWithString(u"ours"), line(tree, 2));
    tree.commitCurrentPatch(u"New Note");
    const std::u16string ours = tree.textContent();
    std::u16string merged = ours;
    merged.replace(0, 8, u"- first task");
    merged.insert(merged.find(u"- task 30\n") + 9, u" @done");
    merged += u"- added\n";

    record(tree);
    const textdiff::PatchApplication result = tree.applyPatch(patches, u"Merge");
    EXPECT_EQ(result.text, merged);
    EXPECT_EQ(tree.textContent(), merged);
    ASSERT_FALSE(result.applied.empty());
    EXPECT_EQ(result.applied, std::vector<bool>(result.applied.size(), true));
    EXPECT_EQ(posts.size(), 1u);
    expectSoundLinks(*tree.rootSection());
    EXPECT_EQ(tree.undoManager()->undoActionName(), u"Merge");

    tree.undoManager()->undo();
    EXPECT_EQ(tree.textContent(), ours);
    tree.undoManager()->redo();
    EXPECT_EQ(tree.textContent(), merged);
    tree.undoManager()->undo();
    tree.undoManager()->undo();
    EXPECT_EQ(tree.textContent(), base);
}

TEST_F(TreeUndoTest, APatchThatCannotBePlacedIsSkipped) {
    textdiff::DiffMatchPatch dmp;
    std::u16string base;
    for (int i = 0; i < 20; ++i) base += u"line " + platform::u16(std::to_string(i)) + u" of the old text\n";
    base += u"- zebra crossing quietly by the xylophone\n";
    std::u16string theirs = base;
    theirs.insert(0, u"- new first\n");
    theirs.insert(theirs.find(u"crossing") + 5, u"fifteen ");
    const auto patches = dmp.patch_make(base, theirs);
    ASSERT_EQ(patches.size(), 2u);

    // Ours lost the region of the second patch.
    std::u16string ours = base.substr(0, base.find(u"- zebra"));
    Tree tree(ours);
    const textdiff::PatchApplication result = tree.applyPatch(patches, u"Merge");
    EXPECT_EQ(result.applied, (std::vector<bool>{true, false}));
    EXPECT_EQ(tree.textContent(), u"- new first\n" + ours);
    EXPECT_EQ(result.text, tree.textContent());
    tree.undoManager()->undo();
    EXPECT_EQ(tree.textContent(), ours);
}

TEST_F(TreeUndoTest, PatchesAtTheEdgesAndOfPaddingLikeCharacters) {
    // Characters 1..4 are what patches pad with; real ones in the text must survive.
    const std::u16string original = u"\u0001start\n- middle \u0004\n\u0002end\n";
    Tree tree(original);
    tree.beginChangingSections();
    tree.firstSection()->setContent(u"\u0003\u0001new start");
    tree.lastSection()->setContent(u"\u0002end\u0001");
    tree.addSubtreeSectionsObject(Section::sectionWithString(u"\u0004"));
    tree.endChangingSections();
    tree.commitCurrentPatch(u"Edit");
    const std::u16string edited = tree.textContent();
    tree.undoManager()->undo();
    EXPECT_EQ(tree.textContent(), original);
    tree.undoManager()->redo();
    EXPECT_EQ(tree.textContent(), edited);
}

TEST_F(TreeUndoTest, AStepOfPatchesFarApartUndoesExactly) {
    // A paste near the top moves everything after it by far more than a
    // fuzzy match reaches; the step's later patch must still be found.
    std::u16string original;
    for (int i = 0; i < 400; ++i) original += u"- task " + platform::u16(std::to_string(i)) + u"\n\tnote\n";
    Tree tree(original);
    tree.beginChangingSections();
    std::u16string pasted;
    for (int i = 0; i < 300; ++i) pasted += u"pasted \U0001F600 ";
    line(tree, 2)->setContent(pasted);
    line(tree, 500)->replaceContentInRange({0, 0}, u"typed ");
    tree.addSubtreeSectionsObject(Section::sectionWithString(u"- last"));
    tree.endChangingSections();
    tree.commitCurrentPatch(u"Paste");
    const std::u16string edited = tree.textContent();
    ASSERT_GE(tree.commitedTextContentPatches().back()->patches.size(), 3u);

    tree.undoManager()->undo();
    EXPECT_EQ(tree.textContent(), original);
    tree.undoManager()->redo();
    EXPECT_EQ(tree.textContent(), edited);
    expectSoundLinks(*tree.rootSection());
}

TEST_F(TreeUndoTest, ALineRewrittenOnTheWayIsUndoneAndRedoneExactly) {
    struct Case { const char* name; std::u16string text; std::function<void(Section&)> edit; };
    const Case cases[] = {
        // Undo first inserts "@due(x)" before the typed ":", a project line
        // that must not move its colon.
        {"typing over a tag", u"Plan @due(x)\n", [](Section& s) { s.replaceContentInRange({5, 7}, u":"); }},
        // Redo inserts "- ", and the line read from "\t-  @due(x)" writes "\t- @due(x)".
        {"a note made a task", u"\t @due(x)\n", [](Section& s) { s.setType(SectionTypeTask); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree(c.text);
        c.edit(*tree.firstSection());
        tree.commitCurrentPatch(u"Edit");
        const std::u16string edited = tree.textContent();
        record(tree);
        posts.clear();
        tree.undoManager()->undo();
        EXPECT_EQ(tree.textContent(), c.text);
        tree.undoManager()->redo();
        EXPECT_EQ(tree.textContent(), edited);
        EXPECT_EQ(posts.size(), 2u);
        expectSoundLinks(*tree.rootSection());
        tree.undoManager()->undo();
        EXPECT_EQ(tree.textContent(), c.text);
    }
}

TEST_F(TreeUndoTest, AnyEditOfASmallDocumentIsUndoneAndRedoneExactly) {
    RandomOutline random(20270110);
    int failures = 0;
    for (int run = 0; run < 4000 && failures < 5; ++run) {
        const std::u16string document = random.document();
        Tree tree(document);
        const std::u16string before = tree.textContent();
        const std::string edit = random.edit(tree);
        tree.commitCurrentPatch(u"Edit");
        const std::u16string after = tree.textContent();
        tree.undoManager()->undo();
        const std::u16string undone = tree.textContent();
        tree.undoManager()->redo();
        const std::u16string redone = tree.textContent();
        if (undone != before || redone != after) {
            ++failures;
            ADD_FAILURE() << "run " << run << ": \"" << platform::utf8(before) << "\", " << edit << " gives \""
                          << platform::utf8(after) << "\"; undone \"" << platform::utf8(undone) << "\", redone \""
                          << platform::utf8(redone) << "\"";
        }
    }
}

}  // namespace
}  // namespace model
