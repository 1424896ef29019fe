#include "document/archive_re_use.hpp"

#include <gtest/gtest.h>

#include "document/done_items_archiver.hpp"
#include "model/testing/outline_shape_for_tests.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace document {
namespace {

class ArchiveReUseTest : public platform::TestContext {
protected:
    std::string reUsed(std::u16string_view text) {
        model::Tree tree(text);
        steps = 0;
        deletions = 0;
        reUseArchive(
            tree,
            [&](const std::function<void()>& changes) {
                ++steps;
                changes();
            },
            [&] { ++deletions; });
        model::expectSoundLinks(*tree.rootSection());
        return platform::utf8(tree.textContent());
    }
    int steps = 0, deletions = 0;
};

TEST_F(ArchiveReUseTest, ArchivedItemsGoBackAndTheArchiveGoes) {
    struct Case {
        const char* what;
        std::u16string before;
        std::string after;
    } cases[] = {
        {"into the project named by the whole path; a path no project has goes to the top level",
         u"Home:\n\t- Sweep\n\tGarden:\nArchive:\n\t- Call mum @done @project(Home)\n\t- Mow @done @project(Home / Garden)\n",
         "Home:\n\t- Sweep\n\tGarden:\n\t- Call mum\n- Mow\n"},
        {"an archived project naming itself goes into the first other project of its name, once",
         u"Trip:\n\t- Plan\nTrip:\nArchive:\n\tTrip: @done @project(Trip)\n\t\t- Pack @done\n",
         "Trip:\n\t- Plan\n\tTrip:\n\t\t- Pack\nTrip:\n"},
        {"an archived project naming itself, and no other of its name, goes to the top level",
         u"Home:\nArchive:\n\tTrip: @done @project(Trip)\n\t\t- Pack @done\n",
         "Home:\nTrip:\n\t- Pack\n"},
        {"an archive inside a project: its items come out to the top level after that project",
         u"Work:\n\tArchive:\n\t\t- Old @done\n\t\t\tnote\n\t\t- Older @done\n- After\n",
         "Work:\n- Old\n\tnote\n- Older\n- After\n"},
        {"a second archive project keeps what it holds; only the emptied one is deleted",
         u"Home:\nArchive:\n\t- A @done @project(Home)\nArchive:\n\t- B @done\n\t- C\n",
         "Home:\n\t- A\nArchive:\n\t- B\n\t- C\n"},
        {"a value naming done is not taken back",
         u"Home done:\nArchive:\n\t- A @done @project(Home done)\n",
         "Home done:\n- A\n"},
        {"without an archive only the first project and done tags go",
         u"Home:\n\t- A @done @done(2026-01-02) @project(X)\n", "Home:\n\t- A @done(2026-01-02)\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(reUsed(c.before), c.after) << c.what;
}

TEST_F(ArchiveReUseTest, AfterArchivingAndReUseNoTagsAreLeftAndASecondRunChangesNothing) {
    // A path of two projects matches no single project: Weed comes back at the top level.
    const std::u16string fresh = u"Home:\n\tGarden:\n\t- Sweep\n- Weed\nTrip:\n\t- Pack\n";
    model::Tree tree(u"Home:\n\t- Sweep @done\n\tGarden:\n\t\t- Weed @done\nTrip: @done\n\t- Pack\n");
    archiveItems(tree, doneItemsToArchive(tree));
    auto inline_ = [](const std::function<void()>& changes) { changes(); };
    int deleted = 0;
    reUseArchive(tree, inline_, [&] { ++deleted; });
    EXPECT_EQ(platform::utf8(tree.textContent()), platform::utf8(fresh));
    EXPECT_EQ(deleted, 1);

    // A second run (a held button, a repeated command) finds nothing to do.
    EXPECT_EQ(reUsed(fresh), platform::utf8(fresh));
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(deletions, 0);
}

}  // namespace
}  // namespace document
