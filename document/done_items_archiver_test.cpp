/*
 * Runs archiving over small outlines given as text and compares the whole text afterwards. Each
 * check goes through archived(), which parses the text, asks doneItemsToArchive for the items and
 * hands them to archiveItems, so the choosing and the moving are tested together.
 */
#include "document/done_items_archiver.hpp"

#include <gtest/gtest.h>

#include "model/testing/outline_shape_for_tests.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace document {
namespace {

class DoneItemsArchiverTest : public platform::TestContext {
protected:
    // The text after archiving; "<nothing>" when nothing needed it (and then nothing may change).
    static std::u16string archived(std::u16string_view text) {
        model::Tree tree(text);
        const std::vector<model::Section*> items = doneItemsToArchive(tree);
        // An empty list is still passed on: archiveItems must then leave the text alone and not
        // even make an archive project.
        if (items.empty()) {
            archiveItems(tree, items);
            EXPECT_EQ(tree.textContent(), text);
            return u"<nothing>";
        }
        archiveItems(tree, items);
        model::expectSoundLinks(*tree.rootSection());
        return tree.textContent();
    }
};

// Moved items keep document order at the head: in the first case Mow comes before Call mum. In the
// second, Pack travels inside Trip and so gets no @project of its own, while Trip, being a
// project, is named in its own path.
TEST_F(DoneItemsArchiverTest, DoneItemsMoveToTheHeadOfTheArchiveWithTheirProjectPath) {
    struct Case {
        const char* what;
        std::u16string before, after;
    } cases[] = {
        {"nested projects, no archive yet: one is made at the end",
         u"Home:\n\tGarden:\n\t\t- Mow @done\n\t\t- Weed\n\t- Call mum @done\n",
         u"Home:\n\tGarden:\n\t\t- Weed\nArchive:\n\t- Mow @done @project(Home / Garden)\n\t- Call mum @done @project(Home)\n"},
        {"a done project goes once, with its children; tags are not part of its name",
         u"Trip: @done\n\t- Pack @done\n\t- Book\nArchive:\n\t- Old @done @project(X)\n",
         u"Archive:\n\tTrip: @done @project(Trip)\n\t\t- Pack @done\n\t\t- Book\n\t- Old @done @project(X)\n"},
        {"a top-level done task has no project to name",
         u"- Loose @done\nArchive:\n",
         u"Archive:\n\t- Loose @done\n"},
        {"the archive is found ignoring case and diacritics",
         u"- Loose @done\nÁRCHIVE:\n",
         u"ÁRCHIVE:\n\t- Loose @done\n"},
        {"a done project holding the archive stays; its other done items are archived",
         u"Work: @done\n\t- Report @done\n\tArchive:\n\t\t- Old @done\n",
         u"Work: @done\n\tArchive:\n\t\t- Report @done @project(Work)\n\t\t- Old @done\n"},
        {"two archive projects: the first is the archive, done items of the second go there too",
         u"Archive:\n\t- A @done\nArchive:\n\t- B @done\n",
         u"Archive:\n\t- B @done @project(Archive)\n\t- A @done\nArchive:\n"},
    };
    // Both sides are turned into UTF-8 so that a failure prints readable text.
    for (const Case& c : cases) EXPECT_EQ(platform::utf8(archived(c.before)), platform::utf8(c.after)) << c.what;
}

TEST_F(DoneItemsArchiverTest, NothingToArchiveChangesNothing) {
    EXPECT_EQ(archived(u"Home:\n\t- Open\n"), u"<nothing>");
    // Old already lies in the archive, and the archive's own @done does not make it move.
    EXPECT_EQ(archived(u"Home:\n\t- Open\nArchive: @done\n\t- Old @done\n"), u"<nothing>");
    // The only done item holds the archive.
    EXPECT_EQ(archived(u"Work: @done\n\tArchive:\n"), u"<nothing>");
}

}  // namespace
}  // namespace document
