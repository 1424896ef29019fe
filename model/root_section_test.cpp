#include "model/root_section.hpp"

#include <gtest/gtest.h>

#include "model/testing/outline_shape_for_tests.hpp"
#include "model/testing/random_outline_for_tests.hpp"
#include "model/testing/tree_changed_recorder.hpp"
#include "model/tree.hpp"
#include "platform/foundation/error.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

class StructuralEdit : public platform::TestContext, protected TreeChangedRecorder {
protected:
    // The section whose written line is `line` (without its line feed).
    Section* line(Tree& tree, std::u16string_view line) {
        for (Section* s : tree.enumeratorOfSubtreeSections())
            if (std::u16string_view(s->selfString()).substr(0, s->selfString().size() - 1) == line) return s;
        ADD_FAILURE() << "no line " << platform::utf8(line);
        return nullptr;
    }
};

TEST_F(StructuralEdit, InsertionPlacesByLevel) {
    struct Case { const char* name; std::u16string text, after, inserted; std::string shape; };
    const Case cases[] = {
        {"deeper after a project becomes its first child", u"P:\n\t- old\n", u"P:", u"\t- new",
         "0|P:\n1|\t- new\n1|\t- old\n"},
        {"same level takes the project's children", u"P:\n\t- a\n\t- b\nQ:\n", u"P:", u"N",
         "0|P:\n0|N\n1|\t- a\n1|\t- b\n0|Q:\n"},
        {"levels may skip", u"P:\n", u"P:", u"\t\t\tdeep", "0|P:\n1|\t\t\tdeep\n"},
        {"shallower leaves its parents", u"A\n\tB\n\t\tC\n\t\tD\n", u"\t\tC", u"\tE",
         "0|A\n1|\tB\n2|\t\tC\n1|\tE\n2|\t\tD\n"},
        {"at the start with a null anchor", u"\tx\ny\n", u"", u"top", "0|top\n1|\tx\n0|y\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree(c.text);
        Section* after = c.after.empty() ? nullptr : line(tree, c.after);
        tree.insertSubtreeSectionAfter(Section::sectionWithString(c.inserted), after);
        EXPECT_EQ(outlineShape(*tree.rootSection()), c.shape);
        expectSoundLinks(*tree.rootSection());
    }
    Tree tree(u"a\nb\n");
    tree.insertSubtreeSectionBefore(Section::sectionWithString(u"x"), line(tree, u"b"));
    tree.insertSubtreeSectionBefore(Section::sectionWithString(u"z"), nullptr);
    tree.addSubtreeSectionsObject(Section::sectionWithString(u"\tend"));
    EXPECT_EQ(outlineShape(*tree.rootSection()), "0|a\n0|x\n0|b\n0|z\n1|\tend\n");
}

TEST_F(StructuralEdit, AnInsertionThatAdoptsTheLinesAfterItReportsOnlyItsOwnSubtree) {
    Tree tree(u"P:\n\t\tn\n\t\t- t\nQ:\n");
    Section* n = line(tree, u"\t\tn");
    Section* t = line(tree, u"\t\t- t");
    record(tree);
    SectionPtr added = Section::sectionWithString(u"\t- new");
    added->addChildrenObject(Section::sectionWithString(u"\t\tits own"));
    Section* own = added->firstChild();
    tree.insertSubtreeSectionAfter(added, line(tree, u"P:"));
    ASSERT_EQ(posts.size(), 1u);
    const SectionSet &inserted = set(0, InsertedSectionsKey), &deleted = set(0, DeletedSectionsKey);
    // The lines below it now are its children, but they never left the tree.
    ASSERT_EQ(outlineShape(*tree.rootSection()), "0|P:\n1|\t- new\n2|\t\tits own\n2|\t\tn\n2|\t\t- t\n0|Q:\n");
    EXPECT_TRUE(inserted.contains(added.get()) && inserted.contains(own));
    EXPECT_EQ(inserted.size(), 2u);
    EXPECT_FALSE(deleted.contains(n) || deleted.contains(t));
    EXPECT_EQ(tree.valueInSectionsWithID(n->uniqueID()), n);
    EXPECT_EQ(tree.valueInSectionsWithID(own->uniqueID()), own);
}

TEST_F(StructuralEdit, RemovalWithoutChildrenKeepsThemInPlace) {
    Tree tree(u"A\n\t- a1\nP:\n\t- t1\n\t\tn\n\t- t2\nB\n");
    Section* p = line(tree, u"P:");
    Section* t1 = line(tree, u"\t- t1");
    Section* t2 = line(tree, u"\t- t2");
    record(tree);
    SectionPtr removed = tree.removeSubtreeSectionsObject(p, false);
    ASSERT_EQ(posts.size(), 1u);
    const SectionSet &inserted = set(0, InsertedSectionsKey), &deleted = set(0, DeletedSectionsKey);
    EXPECT_EQ(removed.get(), p);
    EXPECT_EQ(p->tree(), nullptr);
    EXPECT_EQ(p->countOfChildren(), 0u);
    EXPECT_EQ(outlineShape(*tree.rootSection()), "0|A\n1|\t- a1\n1|\t- t1\n2|\t\tn\n1|\t- t2\n0|B\n");
    expectSoundLinks(*tree.rootSection());
    EXPECT_TRUE(deleted.contains(p));
    EXPECT_FALSE(inserted.contains(p));
    EXPECT_TRUE(deleted.contains(t1) && inserted.contains(t1));
    EXPECT_TRUE(deleted.contains(t2) && inserted.contains(t2));
    EXPECT_EQ(tree.valueInSectionsWithID(t1->uniqueID()), t1);

    // The first line's children go to the root.
    Tree first(u"P:\n\t- t\n\t\tu\n");
    first.removeSubtreeSectionsObject(first.firstSection(), false);
    EXPECT_EQ(outlineShape(*first.rootSection()), "0|\t- t\n1|\t\tu\n");
}

TEST_F(StructuralEdit, RemovalWithChildrenHandsOverTheSubtree) {
    Tree tree(u"A\nP:\n\t- t\n\t\tn\nB\n");
    Section* t = line(tree, u"\t- t");
    SectionPtr removed = tree.removeSubtreeSectionsObject(line(tree, u"P:"), true);
    EXPECT_EQ(tree.textContent(), u"A\nB\n");
    EXPECT_EQ(removed->firstChild(), t);
    EXPECT_EQ(t->tree(), nullptr);
    EXPECT_EQ(tree.valueInSectionsWithID(t->uniqueID()), nullptr);
    expectSoundLinks(*tree.rootSection());
}

TEST_F(StructuralEdit, LevelChangesMoveLinesByTheRule) {
    Tree tree(u"P:\n\t- t\n\t\tn\n\t- u\nQ\n");
    line(tree, u"\t- t")->setLevel(2);
    EXPECT_EQ(outlineShape(*tree.rootSection()), "0|P:\n1|\t\t- t\n2|\t\t\tn\n1|\t- u\n0|Q\n");
    expectSoundLinks(*tree.rootSection());

    // Lowering a level below its followers' makes them its children.
    line(tree, u"\t- u")->setLevel(0);
    line(tree, u"P:")->setLevel(2, false);
    EXPECT_EQ(outlineShape(*tree.rootSection()), "0|\t\tP:\n0|\t\t- t\n1|\t\t\tn\n0|- u\n0|Q\n");
    expectSoundLinks(*tree.rootSection());
    EXPECT_THROW(tree.rootSection()->setLevel(3), platform::Exception);
    try {
        tree.rootSection()->setLevel(0, false);
        FAIL();
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.name(), "Can't set level on root");
    }
}

TEST_F(StructuralEdit, TextEditsReparseOnlyTouchedLines) {
    struct Case { const char* name; std::u16string text; platform::Range range; std::u16string string, result; int replaced; };
    const Case cases[] = {
        {"typing inside a line", u"a\nbc\nd\n", {3, 0}, u"X", u"a\nbXc\nd\n", 1},
        {"joining two lines", u"ab\ncd\nef\n", {2, 1}, u"", u"abcd\nef\n", 2},
        {"two lines at a line start", u"a\nb\n", {2, 0}, u"x\ny\n", u"a\nx\ny\nb\n", 1},
        {"deleting the last line", u"a\nb\n", {2, 2}, u"", u"a\n", 1},
        {"deleting everything", u"a\nb\n", {0, 4}, u"", u"", 2},
        {"appending past the end", u"a\n", {9, 0}, u"z\n", u"a\nz\n", 0},
        {"indenting a parent line", u"P:\n\tx\n\t\ty\n", {3, 0}, u"\t", u"P:\n\t\tx\n\t\ty\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree(c.text);
        std::vector<Section*> before = tree.enumeratorOfSubtreeSections().allObjects();
        std::vector<SectionPtr> keep;
        for (Section* s : before) keep.push_back(s->shared_from_this());
        tree.replaceTextContentCharactersInRange(c.range, c.string);
        EXPECT_EQ(tree.textContent(), c.result);
        expectSoundLinks(*tree.rootSection());
        int gone = 0;
        for (Section* s : before) gone += s->tree() == nullptr;
        EXPECT_EQ(gone, c.replaced);
    }
    Tree empty(u"a\n");
    empty.replaceTextContentCharactersInRange({0, 2}, u"");
    EXPECT_EQ(empty.firstSection(), nullptr);
    EXPECT_EQ(empty.textContent(), u"");
}

// Depth and level of every line: the shape the levels give the outline.
std::string levelShape(const Section& top) {
    std::string shape;
    for (const Section* section : top.descendants()) {
        int depth = 0;
        for (const Section* a = section->parent(); a && !a->isRoot(); a = a->parent()) ++depth;
        shape += std::to_string(depth) + "/" + std::to_string(section->level()) + " ";
    }
    return shape;
}

TEST_F(StructuralEdit, EditsLeaveTheShapeOfAFreshParse) {
    // A line split off before deeper lines: "- d" belongs under "\tb2b".
    Tree tree(u"Inbox:\n\t\t- a b\n\t\t\t- c\n\t\t- d\n");
    tree.replaceTextContentCharactersInRange({12, 1}, u"\n\tb2");
    ASSERT_EQ(tree.textContent(), u"Inbox:\n\t\t- a\n\tb2b\n\t\t\t- c\n\t\t- d\n");
    EXPECT_EQ(outlineShape(*tree.rootSection()), "0|Inbox:\n1|\t\t- a\n1|\tb2b\n2|\t\t\t- c\n2|\t\t- d\n");
    expectSoundLinks(*tree.rootSection());

    RandomOutline random(31);
    int failures = 0;
    for (int run = 0; run < 3000 && failures < 5; ++run) {
        Tree edited(random.document(10));
        std::string edits;
        for (int i = 0; i < 3; ++i) edits += random.edit(edited, false) + "; ";
        if (edited.textContent().empty()) continue;   // no line left: a fresh parse has one
        const Tree fresh(edited.textContent());
        if (levelShape(*edited.rootSection()) != levelShape(*fresh.rootSection())) {
            ++failures;
            ADD_FAILURE() << "run " << run << " (" << edits << "): \"" << platform::utf8(edited.textContent()) << "\" has "
                          << levelShape(*edited.rootSection()) << ", a fresh parse " << levelShape(*fresh.rootSection());
        }
    }
}

}  // namespace
}  // namespace model
