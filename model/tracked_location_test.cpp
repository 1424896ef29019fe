/*
 * Checks where tracked locations end up when the lines under them are removed, change level, are
 * parsed again or are replaced by another id. Most tests register a location through `track`, edit
 * the tree and then read the location's section and offset. The last test covers registration
 * itself: what a location answers before it is added, after it is taken out, while its line is out
 * of the tree and once the tree is gone.
 */
#include "model/tracked_location.hpp"

#include <gtest/gtest.h>

#include "model/tree.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

class TrackedLocationTest : public platform::TestContext {
protected:
    // The tree and the caller share the location, so a test can still read it after the tree lets
    // it go.
    std::shared_ptr<TrackedLocation> track(Tree& tree, Section* section, std::uint64_t offset) {
        auto location = TrackedLocation::trackedLocationWithSection(*section, offset);
        tree.addTrackedLocation(location);
        return location;
    }
};

TEST_F(TrackedLocationTest, RemovedLinesSendLocationsToTheLineBefore) {
    Tree tree(u"first\nsecond\nthird\n");
    Section* first = tree.firstSection();
    Section* second = first->nextSibling();
    auto onSecond = track(tree, second, 3);
    tree.removeSubtreeSectionsObject(second, true);
    EXPECT_EQ(onSecond->section(), first);
    // "first" has five units, so 5 is the end of its content.
    EXPECT_EQ(onSecond->sectionOffset(), 5u);   // just before the line feed of "first"

    auto onFirst = track(tree, first, 2);
    // No line comes before this one, so its locations go to the start of the line after. The
    // location that came from "second" moves a second time.
    tree.removeSubtreeSectionsObject(first, true);
    Section* third = tree.firstSection();
    EXPECT_EQ(onFirst->section(), third);
    EXPECT_EQ(onFirst->sectionOffset(), 0u);
    EXPECT_EQ(onSecond->section(), third);
    EXPECT_EQ(tree.trackedLocationsFor(third).size(), 2u);

    // With no line left, the root takes the locations.
    tree.removeSubtreeSectionsObject(third, true);
    EXPECT_EQ(onFirst->section(), tree.rootSection());

    // Locations inside a removed subtree go too.
    Tree nested(u"A\nP:\n\t- t\n");
    auto inside = track(nested, nested.lastSection(), 4);
    nested.removeSubtreeSectionsObject(nested.firstSection()->nextSibling(), true);
    EXPECT_EQ(inside->section(), nested.firstSection());
    // The line before the removed subtree is "A", one unit long. The offset 4 inside the task
    // plays no part.
    EXPECT_EQ(inside->sectionOffset(), 1u);
}

TEST_F(TrackedLocationTest, LevelChangesMoveOffsetsWithTheText) {
    struct Case { std::int64_t from, to; std::uint64_t offset, expected; };
    // Read as from, to, offset, expected. In the first case one added tab moves offset 3 to 4.
    // From level 2 to 0, an offset of 1 lies among the removed tabs and becomes 0. An offset of 0
    // stays at the line's start even when tabs are added.
    const Case cases[] = {{0, 1, 3, 4}, {2, 1, 2, 1}, {2, 1, 1, 1}, {2, 0, 1, 0}, {1, 3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to) + " at " + std::to_string(c.offset));
        Tree tree(u"top\n" + std::u16string(c.from, u'\t') + u"- line\n");
        Section* line = tree.lastSection();
        auto location = track(tree, line, c.offset);
        line->setLevel(c.to);
        EXPECT_EQ(location->section(), line);
        EXPECT_EQ(location->sectionOffset(), c.expected);
    }
}

TEST_F(TrackedLocationTest, MovingAProjectWithItsChildrenShiftsOnlyItsOwnLine) {
    Tree tree(u"top\nP:\n\t- t\n");
    Section* project = tree.firstSection()->nextSibling();
    Section* task = project->firstChild();
    auto onProject = track(tree, project, 1);
    auto onTask = track(tree, task, 3);
    project->setLevel(1);
    EXPECT_EQ(tree.textContent(), u"top\n\tP:\n\t\t- t\n");
    EXPECT_EQ(onProject->sectionOffset(), 2u);
    // The task gains a tab in the text as well, yet its offset stays 3, since the level was set on
    // the project and the task only moved along.
    EXPECT_EQ(onTask->sectionOffset(), 3u);
    EXPECT_EQ(onTask->section(), task);
}

TEST_F(TrackedLocationTest, ReparsedLinesHandTheirLocationsToTheLineBefore) {
    Tree tree(u"one\ntwo\nthree\n");
    Section* one = tree.firstSection();
    auto onTwo = track(tree, one->nextSibling(), 2);
    // Unit 5 lies between the "t" and the "w" of "two". The line is read anew as another section,
    // so its location goes to the end of "one", offset 3.
    tree.replaceTextContentCharactersInRange({5, 0}, u"X");
    EXPECT_EQ(tree.textContent(), u"one\ntXwo\nthree\n");
    EXPECT_EQ(onTwo->section(), one);
    EXPECT_EQ(onTwo->sectionOffset(), 3u);
    // Content edits leave offsets alone, even past the line's end.
    auto far = track(tree, tree.lastSection(), 5);
    tree.lastSection()->setContent(u"3");
    EXPECT_EQ(far->sectionOffset(), 5u);
}

TEST_F(TrackedLocationTest, RegistrationAndIds) {
    Tree tree(u"a\nb\n");
    auto location = TrackedLocation::trackedLocationWithSection(*tree.firstSection(), 1);
    EXPECT_EQ(location->section(), nullptr);
    tree.addTrackedLocation(location);
    EXPECT_EQ(location->tree(), &tree);
    // Setting the id drops the link, so the next lookup goes through the tree's sections by id.
    location->setSectionID(tree.lastSection()->uniqueID());
    EXPECT_EQ(location->section(), tree.lastSection());
    EXPECT_TRUE(tree.trackedLocationsFor(tree.firstSection()).empty());
    EXPECT_EQ(tree.trackedLocationsFor(tree.lastSection()).size(), 1u);
    tree.removeTrackedLocation(location.get());
    EXPECT_EQ(location->tree(), nullptr);
    EXPECT_EQ(location->section(), nullptr);
    EXPECT_TRUE(tree.trackedLocationsFor(tree.lastSection()).empty());

    // Left on a line taken out without repairs, a location has no section until the line is back.
    auto onFirst = TrackedLocation::trackedLocationWithSection(*tree.firstSection(), 0);
    tree.addTrackedLocation(onFirst);
    Section* first = tree.firstSection();
    // `taken` keeps the section alive while it is out, so the same section, with the same id, can
    // go back in.
    SectionPtr taken = tree.rootSection()->removeSubtreeSection(first, true, false);
    EXPECT_EQ(onFirst->section(), nullptr);
    tree.insertSubtreeSectionAfter(taken, tree.lastSection());
    EXPECT_EQ(onFirst->section(), first);
    tree.removeTrackedLocation(onFirst.get());

    // A location outlives its tree.
    auto survivor = TrackedLocation::trackedLocationWithSection(*tree.firstSection(), 0);
    {
        Tree other(u"x\n");
        other.addTrackedLocation(survivor);
    }
    // The tree's destructor clears the pointer, so the survivor does not point at a destroyed
    // tree.
    EXPECT_EQ(survivor->tree(), nullptr);
}

}  // namespace
}  // namespace model
