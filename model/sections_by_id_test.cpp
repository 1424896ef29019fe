#include "model/sections_by_id.hpp"

#include <gtest/gtest.h>

#include "model/section.hpp"
#include "model/tree.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

class SectionsByIDTest : public platform::TestContext {};

TEST_F(SectionsByIDTest, ATreeFindsEachRegisteredSectionByItsIDWhereverItsNumberLies) {
    Tree tree(u"a\n\tb\nc\n");
    std::vector<Section*> lines;
    for (Section* section : tree.enumeratorOfSubtreeSections()) lines.push_back(section);
    for (Section* line : lines) EXPECT_EQ(tree.valueInSectionsWithID(line->uniqueID()), line);
    EXPECT_EQ(tree.valueInSectionsWithID(tree.rootSection()->uniqueID()), tree.rootSection());

    // Made after the parse, outside its run of numbers; and a line taken out.
    SectionPtr later = Section::sectionWithString(u"later");
    tree.insertSubtreeSectionAfter(later, lines.back());
    const std::string gone = lines[1]->uniqueID();
    SectionPtr removed = lines[1]->removeFromParent();
    EXPECT_EQ(tree.valueInSectionsWithID(later->uniqueID()), later.get());
    EXPECT_EQ(tree.valueInSectionsWithID(gone), nullptr);
    // Back in, under its old number.
    tree.insertSubtreeSectionAfter(removed, lines.front());
    EXPECT_EQ(tree.valueInSectionsWithID(gone), removed.get());

    // A new text: only its own lines are registered.
    tree.setTextContent(u"x\ny\n");
    EXPECT_EQ(tree.valueInSectionsWithID(later->uniqueID()), nullptr);
    for (Section* line : tree.enumeratorOfSubtreeSections()) EXPECT_EQ(tree.valueInSectionsWithID(line->uniqueID()), line);
}

TEST_F(SectionsByIDTest, ARunWithManyHolesAndTheRunBeforeStayFindable) {
    std::vector<SectionPtr> made;
    for (int i = 0; i < 10; ++i) made.push_back(Section::sectionWithString(u"line"));
    SectionsByID byID;
    byID.reserveRun(made[0]->serial(), made[3]->serial(), 4);
    for (int i = 0; i < 4; ++i) byID.insert(made[i].get());
    // Four of ten numbers: the table takes them; the first run's stay where they are.
    byID.reserveRun(made[0]->serial(), made[9]->serial(), 4);
    for (int i = 6; i < 10; ++i) byID.insert(made[i].get());
    // A run of its own: the first run's sections move to the table.
    byID.reserveRun(made[4]->serial(), made[5]->serial(), 2);
    byID.insert(made[4].get());
    byID.erase(made[2].get());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(byID.find(made[i]->serial()), i == 2 || i == 5 ? nullptr : made[i].get()) << i;
    EXPECT_EQ(byID.find(made[9]->serial() + 1000), nullptr);
}

}  // namespace
}  // namespace model
