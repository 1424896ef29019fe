/*
 * Tests sections both inside a tree and detached from one: numbering, navigation, tag lookup and
 * editing, and moves of whole subtrees. Most tests parse a short tabbed text, reach its lines
 * through links such as firstChild and nextSibling, and compare the results with literal lists or
 * with the text written back. The bare Section pointers stay usable across moves, because a move
 * relinks the same objects; a section taken out needs an owner of its own.
 */
#include "model/section.hpp"

#include <gtest/gtest.h>

#include "model/indexes_of_objects.hpp"
#include "model/nodewick_section.hpp"
#include "model/testing/outline_shape_for_tests.hpp"
#include "model/tree.hpp"
#include "platform/foundation/error.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

// The number behind the one-letter prefix: "n12" gives 12. std::stoull throws if no digits follow
// the letter.
std::uint64_t idNumber(const Section& s) { return std::stoull(s.uniqueID().substr(1)); }

// Lists an enumeration by content so that order and membership are checked together; the root
// appears as "<root>".
std::vector<std::u16string> contents(SectionEnumerator enumerator) {
    std::vector<std::u16string> out;
    for (Section* s : enumerator) out.push_back(s->isRoot() ? u"<root>" : s->content());
    return out;
}

class SectionTest : public platform::TestContext {};

TEST_F(SectionTest, IdsCountUpInCreationOrder) {
    auto a = Section::sectionWithString(u"a");
    auto b = Section::sectionWithString(u"b");
    EXPECT_EQ(a->uniqueID()[0], 'n');
    EXPECT_EQ(idNumber(*b), idNumber(*a) + 1);

    Tree tree(u"one\ntwo\nthree\n");
    Section* one = tree.firstSection();
    Section* two = one->treeOrderNext();
    Section* three = two->treeOrderNext();
    EXPECT_EQ(idNumber(*two), idNumber(*one) + 1);
    EXPECT_EQ(idNumber(*three), idNumber(*two) + 1);
    // The root is numbered after the lines of its text, so three lines numbered 5, 6 and 7 would
    // give it 8. The exact steps hold only while nothing else makes sections in between.
    EXPECT_EQ(idNumber(*tree.rootSection()), idNumber(*three) + 1);
    EXPECT_EQ(tree.valueInSectionsWithID(two->uniqueID()), two);
}

TEST_F(SectionTest, NavigatesInDocumentOrder) {
    Tree tree(u"A:\n\t- a1\n\t\tn1\n\t- a2\nB:\n\t- b1\n");
    Section* a = tree.firstSection();
    Section* a1 = a->firstChild();
    Section* n1 = a1->firstChild();
    Section* a2 = a->lastChild();
    Section* b = a->nextSibling();
    Section* b1 = b->firstChild();

    EXPECT_EQ(contents(tree.enumeratorOfSubtreeSections()),
              (std::vector<std::u16string>{u"A", u"a1", u"n1", u"a2", u"B", u"b1"}));
    EXPECT_EQ(a->treeOrderPrevious(), nullptr);
    EXPECT_EQ(a1->treeOrderPrevious(), a);
    EXPECT_EQ(a2->treeOrderPrevious(), n1);
    EXPECT_EQ(b->treeOrderPrevious(), a2);
    EXPECT_EQ(n1->treeOrderNext(), a2);
    EXPECT_EQ(a2->treeOrderNext(), b);
    EXPECT_EQ(b1->treeOrderNext(), nullptr);
    EXPECT_EQ(a1->treeOrderNextSkippingInterior(), a2);
    EXPECT_EQ(a->treeOrderNextSkippingInterior(), b);
    EXPECT_EQ(b->treeOrderNextSkippingInterior(), nullptr);
    // The expected values settle which way these names point: from A, leftmost gives a2, the last
    // line of the subtree, and rightmost gives n1, reached through first children.
    EXPECT_EQ(a->leftmostDescendantOrSelf(), a2);
    EXPECT_EQ(a->rightmostDescendantOrSelf(), n1);
    EXPECT_EQ(tree.lastSection(), b1);
    // A path holds the child index at each step down from the root, which adds no entry itself: b1
    // is child 0 of B, and B is child 1 of the root.
    EXPECT_EQ(n1->treeIndexPath(), (std::vector<std::uint64_t>{0, 0, 0}));
    EXPECT_EQ(b1->treeIndexPath(), (std::vector<std::uint64_t>{1, 0}));
    EXPECT_EQ(a2->index(), 1u);
    // Vectors compare element by element, so paths sort in document order: {0, 1} comes before
    // {1}.
    EXPECT_LT(a2->treeIndexPath(), b->treeIndexPath());

    // Both calls ask whether the argument lies above the receiver: n1->isAncestor(a1) is true
    // because a1 is an ancestor of n1, not the reverse.
    EXPECT_TRUE(n1->isDecendent(a));
    EXPECT_TRUE(n1->isAncestor(a1));
    EXPECT_FALSE(a->isDecendent(n1));
    EXPECT_FALSE(b1->isAncestor(a));
    EXPECT_TRUE(b1->isAncestor(tree.rootSection()));

    // Ancestors come nearest first and end with the root.
    EXPECT_EQ(contents(n1->ancestors()), (std::vector<std::u16string>{u"a1", u"A", u"<root>"}));
    EXPECT_EQ(contents(a->ancestors()), (std::vector<std::u16string>{u"<root>"}));
    EXPECT_EQ(contents(a->descendants()), (std::vector<std::u16string>{u"a1", u"n1", u"a2"}));
    EXPECT_EQ(contents(a->descendantsWithSelf()), (std::vector<std::u16string>{u"A", u"a1", u"n1", u"a2"}));
    EXPECT_EQ(contents(a->enumeratorOfChildren()), (std::vector<std::u16string>{u"a1", u"a2"}));

    // A leaf.
    EXPECT_TRUE(n1->descendants().empty());
    EXPECT_EQ(contents(n1->descendantsWithSelf()), (std::vector<std::u16string>{u"n1"}));
    EXPECT_TRUE(n1->enumeratorOfChildren().empty());
    EXPECT_EQ(n1->leftmostDescendantOrSelf(), n1);
    EXPECT_EQ(n1->rightmostDescendantOrSelf(), n1);
    EXPECT_EQ(n1->root(), tree.rootSection());
    EXPECT_EQ(tree.rootSection()->root(), tree.rootSection());
    // A detached section has no root, while a tree's root is its own.
    EXPECT_EQ(Section::sectionWithString(u"x")->root(), nullptr);
}

TEST_F(SectionTest, CommonAncestorsAndIndexes) {
    Tree tree(u"P:\n\t- t1\n\t- t2\n");
    Section* p = tree.firstSection();
    Section* t1 = p->firstChild();
    Section* t2 = p->lastChild();
    // A section below another in the list is dropped: t1 lies under p, so p alone remains.
    // Siblings both stay, in the order given and not in document order.
    EXPECT_EQ(Section::commonAncestorsForSections({p, t1}), (std::vector<Section*>{p}));
    EXPECT_EQ(Section::commonAncestorsForSections({t2, t1}), (std::vector<Section*>{t2, t1}));
    const std::vector<Section*> rows{p, t1, t2};
    // The null entry matches no row and is passed over. The result is a set, so asking for t2
    // before p still gives 0, then 2.
    EXPECT_EQ(indexesOfObjects(rows, std::vector<Section*>{t2, nullptr, p}), (std::set<std::size_t>{0, 2}));
}

TEST_F(SectionTest, FindsTagsByNameAndValue) {
    auto s = Section::sectionWithString(u"- ship @done(2026-12-15) @Flag @p(1) @p(2)");
    // tagWithOnlyName compares the name alone, with case, and returns the first of several;
    // tagWithName needs the tag as written, value included, so "done" does not find
    // @done(2026-12-15).
    EXPECT_EQ(s->tagWithOnlyName(u"done")->value(), u"2026-12-15");
    EXPECT_FALSE(s->tagWithName(u"done"));
    EXPECT_TRUE(s->tagWithName(u"done(2026-12-15)"));
    EXPECT_FALSE(s->tagWithOnlyName(u"flag"));
    EXPECT_EQ(s->tagWithOnlyName(u"p")->value(), u"1");
    EXPECT_EQ(s->tagWithName(u"p(2)")->value(), u"2");
    EXPECT_FALSE(s->tagWithOnlyName(u""));
    // The lone "@" is read by Tag::nextInString as a tag with an empty name, yet a lookup for the
    // empty name must still find nothing.
    auto bare = Section::sectionWithString(u"x @ y");
    EXPECT_FALSE(bare->tagWithOnlyName(u""));

    // The caller gets a copy it may change freely.
    auto tags = s->tags();
    tags.clear();
    EXPECT_EQ(s->tags().size(), 4u);
}

TEST_F(SectionTest, AddsAndRemovesTags) {
    auto s = Section::sectionWithString(u"- call @due(mon) @due");
    // A tag without a value must not match the start of one that has a value. In "call @due(mon)
    // @due" the "@due" at 5 is followed by a value, so the one at 15 goes, together with the space
    // before it. The second removal finds no match and changes nothing.
    s->removeTag(Tag(u"due", u""));
    EXPECT_EQ(s->content(), u"call @due(mon)");
    s->removeTag(Tag(u"due", u""));
    EXPECT_EQ(s->content(), u"call @due(mon)");
    s->addTag(Tag(u"today", u""));
    EXPECT_EQ(s->selfString(), u"- call @due(mon) @today\n");
    // With true, a missing tag is added. This name reads back as two tags, @a and @b(2), so the
    // lookup still fails although the content has changed.
    EXPECT_FALSE(s->tagWithName(u"a @b(2)", true));
    EXPECT_EQ(s->content(), u"call @due(mon) @today @a @b(2)");
    // Already present, so nothing is added a second time.
    EXPECT_TRUE(s->tagWithName(u"b(2)", true));
    EXPECT_EQ(s->content(), u"call @due(mon) @today @a @b(2)");
    auto p = Section::sectionWithString(u"Plan:");
    p->addTag(Tag(u"done", u""));
    // The tag goes after the colon, and a line that ends in tags is still a project.
    EXPECT_EQ(p->selfString(), u"Plan: @done\n");
    EXPECT_EQ(p->type(), SectionTypeProject);
}

TEST_F(SectionTest, InsertingAChildMovesItWithItsSubtree) {
    Tree tree(u"A:\n\t- a1\nB:\n\t- b1\n\t\tdeep\n");
    Section* a = tree.firstSection();
    Section* b = a->nextSibling();
    Section* b1 = b->firstChild();
    // b1 leaves B by being inserted under A; no separate removal is needed, and its child "deep"
    // goes along.
    a->insertChildrenObjectAfter(b1->shared_from_this(), a->firstChild());
    EXPECT_EQ(tree.textContent(), u"A:\n\t- a1\n\t- b1\n\t\tdeep\nB:\n");
    expectSoundLinks(*tree.rootSection());

    // Into a deeper place: the subtree shifts by the same amount.
    Section* a1 = a->firstChild();
    // b1 goes from level 1 to 2, and "deep" from 2 to 3.
    a1->addChildrenObject(a->lastChild()->shared_from_this());
    EXPECT_EQ(tree.textContent(), u"A:\n\t- a1\n\t\t- b1\n\t\t\tdeep\nB:\n");
    // nullptr: first child, directly after the receiver's line.
    b->insertChildrenObjectAfter(Section::sectionWithString(u"first"), nullptr);
    b->insertChildrenObjectBefore(Section::sectionWithString(u"zero"), b->firstChild());
    // Before nullptr means at the end, whereas after nullptr means at the front.
    b->insertChildrenObjectBefore(Section::sectionWithString(u"last"), nullptr);
    EXPECT_EQ(tree.textContent(), u"A:\n\t- a1\n\t\t- b1\n\t\t\tdeep\nB:\n\tzero\n\tfirst\n\tlast\n");
    // Into the root: a top-level line.
    tree.rootSection()->insertChildrenObjectAfter(b->firstChild()->shared_from_this(), nullptr);
    EXPECT_EQ(tree.textContent(), u"zero\nA:\n\t- a1\n\t\t- b1\n\t\t\tdeep\nB:\n\tfirst\n\tlast\n");
    expectSoundLinks(*tree.rootSection());
}

TEST_F(SectionTest, DetachedSectionsEditWithLinksOnly) {
    auto parent = Section::sectionWithString(u"P:");
    // The three tabs do not count: a child added to a parent at level 0 takes level 1.
    parent->addChildrenObject(Section::sectionWithString(u"\t\t\tx"));
    Section* child = parent->firstChild();
    EXPECT_EQ(child->level(), 1);
    child->addChildrenObject(Section::sectionWithString(u"y"));
    child->setLevel(3);
    // y was at 2 under a child at 1, so moving the child to 3 carries y to 4.
    EXPECT_EQ(child->firstChild()->level(), 4);
    // With false, the change is refused while y hangs below the child.
    EXPECT_THROW(child->setLevel(2, false), platform::Exception);
    // Once out of its parent the child needs this owner, or the bare pointer read below would
    // dangle. Its own child y stays attached.
    SectionPtr taken = child->removeFromParent();
    EXPECT_EQ(taken.get(), child);
    EXPECT_EQ(parent->countOfChildren(), 0u);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->countOfChildren(), 1u);
}

}  // namespace
}  // namespace model
