/*
 * Builds small trees from literal text, edits them through sections, text ranges, undo or a whole
 * new text, and checks what a tree lets others see. The written text is the main measure, since it
 * shows levels, types and order at once. Around it, a delegate counts the saves asked for, a
 * recorder keeps the posted change sets, and a fake badge keeps the numbers it is given. Delegate
 * and recorder are attached after the tree is made, so its construction is not in their counts,
 * while the badge must be in place before.
 */
#include "model/tree.hpp"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/change_batch.hpp"
#include "model/icon_badge.hpp"
#include "model/testing/outline_shape_for_tests.hpp"
#include "model/testing/tree_changed_recorder.hpp"
#include "platform/foundation/error.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

// Counts the saves a tree asks for. A test assigns mode to choose what windowMode() answers, and
// so whether cloud saves are asked for as well.
struct RecordingDelegate : TreeDelegate {
    int saves = 0, cloudSaves = 0;
    std::string mode;
    void saveToDisk() override { ++saves; }
    void saveToCloud() override { ++cloudSaves; }
    std::string windowMode() const override { return mode; }
};

class TreeTest : public platform::TestContext, protected TreeChangedRecorder {};

TEST_F(TreeTest, CreationAndEmptyTrees) {
    Tree none;
    EXPECT_EQ(none.firstSection(), nullptr);
    EXPECT_EQ(none.lastSection(), nullptr);
    EXPECT_EQ(none.textContent(), u"");
    // An empty text differs from no text: it gives one empty note, which is written as a lone line
    // break.
    Tree empty(u"");
    ASSERT_NE(empty.firstSection(), nullptr);
    EXPECT_EQ(empty.firstSection()->type(), SectionTypeNote);
    EXPECT_EQ(empty.firstSection(), empty.lastSection());
    EXPECT_EQ(empty.textContent(), u"\n");
}

TEST_F(TreeTest, TheTextInUTF8IsTheTextContentEncodedForEveryKindOfLine) {
    // Projects read with their colon inside and at the end, tasks and notes at several levels, characters
    // kept at a byte (ASCII, U+0080 to U+00FF) and at two (beyond, a pair, a lone half), a long ASCII run.
    Tree tree(u"Project caf\u00e9: @due(2026-01-01)\nEnd colon:\n\t- task \u00a0\u00ff @done(2026-01-01)\n"
              u"\t\tnote \U0001F600 \u20ac\n- lone \xD800 half\n" + std::u16string(40, u'x') + u"\u00e9\n\n");
    // The UTF-8 text is made line by line without the UTF-16 whole, so it is compared with the
    // whole text encoded in one go; the two ways must agree even on the lone half.
    EXPECT_EQ(tree.textContentInUTF8(), platform::utf8(tree.textContent()));
    // Content set from outside: a project places its colon anew, a task and a note keep theirs.
    tree.firstSection()->setContent(u"\u20ac renamed @today");
    // Two steps in document order from the first project pass the second project and reach the
    // task.
    tree.firstSection()->treeOrderNext()->treeOrderNext()->setContent(u"\u00e9t\u00e9");
    EXPECT_EQ(tree.textContentInUTF8(), platform::utf8(tree.textContent()));
    EXPECT_EQ(Tree().textContentInUTF8(), "");
}

TEST_F(TreeTest, NestedBatchesPostOnceAndSaveAtEveryEnd) {
    Tree tree(u"a\nb\n");
    RecordingDelegate delegate;
    tree.setDelegate(&delegate);
    record(tree);
    tree.beginChangingSections();
    tree.beginChangingSections();
    // This edit runs its own batches inside the two already open, so their ends ask for saves but
    // post nothing.
    tree.firstSection()->setContent(u"changed");
    tree.endChangingSections();
    // Closing the inner batch leaves the outer one open, and the post waits for the outermost end.
    EXPECT_TRUE(posts.empty());
    tree.endChangingSections();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(set(0, UpdatedSectionsKey).contains(tree.firstSection()));
    EXPECT_TRUE(set(0, InsertedSectionsKey).empty());
    EXPECT_TRUE(set(0, DeletedSectionsKey).empty());
    // Two batch ends here, and the parse's and the update's own.
    EXPECT_EQ(delegate.saves, 4);
    EXPECT_EQ(delegate.cloudSaves, 0);

    // An edit outside any batch is a batch of its own.
    tree.lastSection()->setType(SectionTypeTask);
    EXPECT_EQ(posts.size(), 2u);
    EXPECT_EQ(tree.textContent(), u"changed\n- b\n");

    // The mode was empty until here, so no cloud save has been asked for. Taking the count of disk
    // saves now leaves the earlier ones out, and the difference must equal the cloud saves: one
    // for each disk save made in this mode.
    delegate.mode = std::string(NewCloudWindowMode);
    const int before = delegate.saves;
    tree.lastSection()->setType(SectionTypeProject);
    EXPECT_EQ(delegate.cloudSaves, delegate.saves - before);
    EXPECT_GT(delegate.cloudSaves, 0);
}

TEST_F(TreeTest, ASaveAskedWithNoBatchOpenSeesTheWholeEdit) {
    // The nested ends of a replaced text, an undo and a redo come while
    // lines are out; the delegate can tell them by the open batch.
    struct TextRecorder : TreeDelegate {
        // The delegate needs the tree to ask whether a batch is open. Texts go into whole when
        // none is; saves asked inside a batch are just counted, because the text may then be
        // half-edited.
        Tree* tree = nullptr;
        std::vector<std::u16string> whole;
        int nested = 0;
        void saveToDisk() override {
            if (tree->isChangingSections())
                ++nested;
            else
                whole.push_back(tree->textContent());
        }
    };
    struct Case {
        const char* name;
        std::function<void(Tree&)> edit;
        std::u16string expected;
    };
    const auto deleteEverything = [](Tree& tree) {
        {
            // The inner braces end this batch before the commit below. The end of an outermost
            // batch is what opens an undo step, and a commit with no open step does nothing, which
            // would leave nothing to undo.
            ChangeBatch batch(&tree);
            while (Section* first = tree.firstSection()) first->removeFromParent();
        }
        tree.commitCurrentPatch(u"Delete");
    };
    // Each edit starts from the same two projects. The redone deletion expects an empty text,
    // because a tree without lines writes nothing, not even a line break.
    const Case cases[] = {
        {"text replaced", [](Tree& tree) { tree.setTextContent(u"- a\n- c\n\tnote\n"); }, u"- a\n- c\n\tnote\n"},
        {"deleting every line undone",
         [&](Tree& tree) {
             deleteEverything(tree);
             tree.undoManager()->undo();
         },
         u"a:\nb:\n"},
        {"and redone",
         [&](Tree& tree) {
             deleteEverything(tree);
             tree.undoManager()->undo();
             tree.undoManager()->redo();
         },
         u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree(u"a:\nb:\n");
        TextRecorder delegate;
        delegate.tree = &tree;
        tree.setDelegate(&delegate);
        c.edit(tree);
        EXPECT_EQ(tree.textContent(), c.expected);
        // Without at least one nested save the case would not have met the half-edited state it is
        // here for.
        EXPECT_GT(delegate.nested, 0);
        ASSERT_FALSE(delegate.whole.empty());
        EXPECT_EQ(delegate.whole.back(), c.expected);
        // Earlier saves may see the text before the edit or, between a deletion and its undo, no
        // text at all. A mixture such as "b:" alone would mean that a half-made edit was shown as
        // whole.
        for (const std::u16string& text : delegate.whole)
            EXPECT_TRUE(text == c.expected || text == u"a:\nb:\n" || text.empty()) << platform::utf8(text);
    }
}

TEST_F(TreeTest, SkipSaveCoversTheWholeNextOutermostBatch) {
    Tree tree(u"a\n");
    RecordingDelegate delegate;
    tree.setDelegate(&delegate);
    tree.setSkipSave(true);
    tree.beginChangingSections();
    tree.firstSection()->setContent(u"b");   // nested batch ends
    tree.endChangingSections();
    EXPECT_EQ(delegate.saves, 0);
    // The skip ended with the previous outermost batch. This one changes nothing and still asks
    // for a save, so the count goes from 0 to 1.
    tree.beginChangingSections();
    tree.endChangingSections();
    EXPECT_EQ(delegate.saves, 1);
}

TEST_F(TreeTest, ChangeSetsFollowTheRules) {
    Tree tree(u"P:\n\t- t\nQ\n");
    record(tree);
    Section* t = tree.firstSection()->firstChild();
    tree.beginChangingSections();
    // A change of level counts as taking the line out and putting it back, so t is expected among
    // both the deleted and the inserted sections.
    t->setLevel(2);
    auto fresh = Section::sectionWithString(u"new");
    Section* added = fresh.get();
    tree.addSubtreeSectionsObject(std::move(fresh));
    // Editing a line inserted in the same batch does not list it as updated: it stays just
    // inserted.
    added->setContent(u"new, edited");
    auto gone = Section::sectionWithString(u"gone");
    // The plain pointer is taken before the move hands the ownership to the tree; the checks below
    // need it to find the line in the sets.
    Section* goneLine = gone.get();
    tree.addSubtreeSectionsObject(std::move(gone));
    tree.removeSubtreeSectionsObject(goneLine, true);
    tree.endChangingSections();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(set(0, DeletedSectionsKey).contains(t));
    EXPECT_TRUE(set(0, InsertedSectionsKey).contains(t));
    EXPECT_TRUE(set(0, InsertedSectionsKey).contains(added));
    EXPECT_FALSE(set(0, UpdatedSectionsKey).contains(added));
    EXPECT_TRUE(set(0, DeletedSectionsKey).contains(goneLine));
    EXPECT_FALSE(set(0, InsertedSectionsKey).contains(goneLine));
    // The deleted line is kept alive by the notification's set.
    EXPECT_EQ(goneLine->content(), u"gone");
    EXPECT_EQ(tree.textContent(), u"P:\n\t\t- t\nQ\nnew, edited\n");
}

TEST_F(TreeTest, OneEditOutsideABatchPostsOnce) {
    Tree tree(u"P:\n\t- t\n\t\tn\nQ:\n");
    record(tree);
    Section* t = tree.firstSection()->firstChild();
    // Passing false leaves the child n at level 2 while t goes from 1 to 0. The later moves keep
    // that gap of two, which is why the expected text has t at one tab and n at three.
    t->setLevel(0, false);
    t->setLevel(3);
    // A move takes the line from its old place and inserts it under Q, yet makes one post, so the
    // four edits here give four.
    tree.lastSection()->insertChildrenObjectAfter(t->shared_from_this(), nullptr);
    t->replaceContentInRange({0, 0}, u"x");
    EXPECT_EQ(posts.size(), 4u);
    EXPECT_EQ(tree.textContent(), u"P:\nQ:\n\t- xt\n\t\t\tn\n");
}

TEST_F(TreeTest, TextContentFollowsEveryChange) {
    Tree tree(u"a\n");
    EXPECT_EQ(tree.textContent(), u"a\n");
    tree.firstSection()->setContent(u"b");
    EXPECT_EQ(tree.textContent(), u"b\n");
    tree.setTextContent(std::u16string_view(u"x\n\ty\n"));
    EXPECT_EQ(tree.textContent(), u"x\n\ty\n");
    // Equal text does not prove that the sections are linked correctly, so the links are checked
    // on their own.
    expectSoundLinks(*tree.rootSection());
}

TEST_F(TreeTest, ListsTags) {
    Tree tree(u"- a @done @due(mon, tue) @p(1)\n- b @Done @due(mon, tue) @p(2) @due( wed)\n");
    // Names that differ in case are distinct, and capitals sort first.
    EXPECT_EQ(tree.allTagNames(), (std::vector<std::u16string>{u"Done", u"done", u"due", u"p"}));
    EXPECT_EQ(tree.sectionTags(),
              (std::vector<std::u16string>{u"@due( wed)", u"@due(mon, tue)", u"@p(1)", u"@p(2)"}));
    // The space that opens a value is dropped, but one after a comma stays with its piece: " wed"
    // gives "wed", while "mon, tue" gives "mon" and " tue".
    EXPECT_EQ(tree.tagsAndOneValueArray(),
              (std::vector<std::u16string>{u"@due( tue)", u"@due(mon)", u"@due(wed)", u"@p(1)", u"@p(2)"}));
}

TEST_F(TreeTest, SearchesWithAncestorsAndDescendants) {
    Tree tree(u"P:\n\t- a x\n\t- b x\n\t\tc\nQ:\n\t- d x\n");
    // Joins the contents, which hold neither the task dash nor the project colon: "P:" appears as
    // "P;".
    const auto names = [](const std::vector<SectionPtr>& sections) {
        std::u16string out;
        for (const auto& s : sections) out += s->content() + u";";
        return out;
    };
    const SectionPredicate hasX = [](const Section& s) { return s.content().ends_with(u"x"); };
    EXPECT_EQ(names(tree.subtreeSectionsMatchingPredicate(hasX)), u"a x;b x;d x;");
    EXPECT_EQ(names(tree.subtreeSectionsMatchingPredicate(hasX, true, false)), u"P;a x;b x;Q;d x;");
    EXPECT_EQ(names(tree.subtreeSectionsMatchingPredicate(hasX, false, true)), u"a x;b x;c;d x;");
    EXPECT_EQ(names(tree.subtreeSectionsMatchingPredicate(nullptr)), u"P;a x;b x;c;Q;d x;");
    EXPECT_EQ(tree.firstSubtreeSectionMatchingPredicate(hasX)->content(), u"a x");
    EXPECT_EQ(tree.firstSubtreeSectionMatchingPredicate(nullptr), tree.firstSection());

    // Each match comes after those of its ancestors not listed yet, whatever
    // the depths of the matches before it.
    struct Listing {
        std::u16string_view outline, withAncestors, withBoth;
    };
    // The outlines skip levels, nest matches in matches and return to shallower lines. In the
    // third, c is listed just as a descendant of "B x", and D just as the ancestor of "e x". In
    // the second, q is both, between "P x" and "r x", and must appear once.
    const Listing listings[] = {
        {u"A:\n\t\t- deep x\n\tB:\n\t\tC:\n\t\t\t- c1 x\n\t\t- b1\n\t\t- b2 x\n\t- a1 x\nD:\n\t- d1\n\t\t- d2 x\ntop x\n",
         u"A;deep x;B;C;c1 x;b2 x;a1 x;D;d1;d2 x;top x;", u"A;deep x;B;C;c1 x;b2 x;a1 x;D;d1;d2 x;top x;"},
        {u"P x:\n\t- q\n\t\t- r x\n\t- s x\n", u"P x;q;r x;s x;", u"P x;q;r x;s x;"},
        {u"A:\n\tB x\n\t\tc\n\tD\n\t\te x\n", u"A;B x;D;e x;", u"A;B x;c;D;e x;"},
        {u"- x\n\t\t\t- y x\n- z\n", u"x;y x;", u"x;y x;"},
    };
    for (const Listing& listing : listings) {
        Tree nested(listing.outline);
        EXPECT_EQ(names(nested.subtreeSectionsMatchingPredicate(hasX, true, false)), listing.withAncestors) << platform::utf8(listing.outline);
        EXPECT_EQ(names(nested.subtreeSectionsMatchingPredicate(hasX, true, true)), listing.withBoth) << platform::utf8(listing.outline);
    }

    // After lines came, left and moved, the search lists them where they are now.
    Tree edited(u"P:\n\t- a x\n\t- b x\n\t\tc\nQ:\n\t- d x\n");
    const auto line = [&](std::u16string_view content) {
        for (Section* s = edited.firstSection(); s; s = s->treeOrderNext())
            if (s->content() == content) return s;
        // The cast gives both returns the type Section*, which a lambda without a stated return
        // type requires.
        return static_cast<Section*>(nullptr);
    };
    line(u"b x")->insertChildrenObjectBefore(Section::sectionWithString(u"- n x"), line(u"c"));
    // The returned pointer owns the line while it is in no tree. It then goes in after "d x",
    // whose removal leaves it as the last match.
    SectionPtr moved = line(u"a x")->removeFromParent();
    line(u"Q")->addChildrenObject(std::move(moved));
    line(u"d x")->removeFromParent();
    EXPECT_EQ(names(edited.subtreeSectionsMatchingPredicate(hasX, true, false)), u"P;b x;n x;Q;a x;");
    EXPECT_EQ(names(edited.subtreeSectionsMatchingPredicate(hasX, false, true)), u"b x;n x;c;a x;");
    EXPECT_EQ(names(edited.subtreeSectionsMatchingPredicate(nullptr)), u"P;b x;n x;c;Q;a x;");

    std::vector<std::u16string> logged;
    platform::setSystemLogHook([&](std::u16string_view line) { logged.emplace_back(line); });
    // P, "a x" and "b x" stand before c and are accepted, yet the result must be empty: a failure
    // gives no partial list.
    const SectionPredicate failing = [](const Section& s) -> bool {
        if (s.content() == u"c") throw platform::Exception("NSInvalidArgumentException", "bad operand");
        return true;
    };
    EXPECT_TRUE(tree.subtreeSectionsMatchingPredicate(failing, true, false).empty());
    // The hook holds a reference to the local list, so it is replaced before that list goes out of
    // scope.
    platform::setSystemLogHook({});
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(u"bad operand"), std::u16string::npos);
}

// Keeps the numbers in the order they were set, so the last one is what the icon would show.
struct FakeBadge : IconBadge {
    bool enabled = true;
    std::vector<std::int64_t> numbers;
    bool iconBadgeNumberEnabled() const override { return enabled; }
    void setApplicationIconBadgeNumber(std::int64_t number) override { numbers.push_back(number); }
};

TEST_F(TreeTest, BadgeCountsOpenTasks) {
    // Installed before the tree is made, because construction already sets the number checked
    // first.
    auto& badge = platformContext().setExtension<IconBadge>(std::make_unique<FakeBadge>());
    auto& fake = static_cast<FakeBadge&>(badge);
    Tree tree(u"- open\n- shipped @done(2026-12-15)\n- also open @doner\nnote\n");
    // "open" and "also open" count: the tag @doner is not @done, and the note is no task.
    EXPECT_EQ(fake.numbers.back(), 2);
    tree.firstSection()->addTag(Tag(u"done", u""));
    EXPECT_EQ(fake.numbers.back(), 1);
    tree.lastSection()->setType(SectionTypeTask);
    EXPECT_EQ(fake.numbers.back(), 2);
    tree.removeSubtreeSectionsObject(tree.lastSection(), true);
    EXPECT_EQ(fake.numbers.back(), 1);
    tree.replaceTextContentCharactersInRange({0, 0}, u"- new\n- \n");
    // An empty range at 0 inserts two lines before the first. The task without content counts too,
    // so 1 becomes 3.
    EXPECT_EQ(fake.numbers.back(), 3);
    fake.enabled = false;
    tree.updateIconBadgeNumberCount();
    EXPECT_EQ(fake.numbers.back(), 0);
    tree.firstSection()->setContent(u"- edited");
    // While the setting is off, an edit must not bring a number back.
    EXPECT_EQ(fake.numbers.back(), 0);
    fake.enabled = true;
    tree.updateIconBadgeNumberCount();
    // No count is kept while the badge is off, so turning it on needs a fresh one: the edited
    // line, the empty task and "also open".
    EXPECT_EQ(fake.numbers.back(), 3);
}

}  // namespace
}  // namespace model
