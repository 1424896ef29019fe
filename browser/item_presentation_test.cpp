/*
 * Checks presentationForItem against a small real tree of folders, files and symbolic links. The
 * fixture's constructor builds the tree before each test body runs. A table then covers resolved
 * paths, and two further tests cover a nested root and paths compared as written.
 */
#include "browser/item_presentation.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/testing/test_context.hpp"

namespace browser {
namespace {

using platform::FileManager;
using platform::path::append;

class ItemPresentationTest : public platform::TestContext {
protected:
    ItemPresentationTest() {
        documents = FileManager::shared().documents();
        outside = append(containerRoot(), "elsewhere");
        folder(append(documents, "A/B"));
        folder(outside);
        // The name begins with "Documents" but is another component, so a comparison by characters
        // rather than whole components would be caught.
        folder(append(containerRoot(), "Documents2"));
        file(append(documents, "A/B/x.txt"));
        file(append(documents, "top.txt"));
        file(append(outside, "far.txt"));
        // The helper takes the target first and the link's own place second, as symlink does. The
        // links cross the border of the folder in both directions, and the last one gives the
        // folder a second name.
        link(append(documents, "A/B/x.txt"), append(outside, "into.txt"));
        link(append(outside, "far.txt"), append(documents, "out.txt"));
        link(documents, append(containerRoot(), "docs-link"));
    }
    // ASSERT macros return from the function they stand in, so they cannot be used directly in a
    // constructor. A failure in these void helpers ends only the helper; the constructor goes on.
    void folder(const std::string& p) { ASSERT_TRUE(FileManager::shared().createDirectory(p, true)); }
    void file(const std::string& p) { ASSERT_TRUE(FileManager::shared().createFile(p, {}, true)); }
    void link(const std::string& target, const std::string& at) { ASSERT_EQ(0, ::symlink(target.c_str(), at.c_str())); }

    std::string documents, outside;
};

// For "under a document" the parts below the root are top.txt and y.txt. The first exists but is
// no folder and has a part after it, so the loop stops before adding it and the walk stays empty.
TEST_F(ItemPresentationTest, InsideDocumentsOpensEachFolderDownToTheItemElseTheDocumentAlone) {
    const std::string local = "LOCALDOC", single = "NEWCLOUD";
    struct Case {
        const char* name;
        std::string path, mode;
        std::vector<std::string> walk;
    } cases[] = {
        {"a document two folders down", append(documents, "A/B/x.txt"), local,
         {append(documents, "A"), append(documents, "A/B"), append(documents, "A/B/x.txt")}},
        {"a folder", append(documents, "A"), local, {append(documents, "A")}},
        {"Documents itself", documents, local, {}},
        {"a document elsewhere", append(outside, "far.txt"), single, {}},
        {"a folder elsewhere", outside, "", {}},
        {"a folder beside Documents", append(containerRoot(), "Documents2"), "", {}},
        {"a link elsewhere to a document inside", append(outside, "into.txt"), local,
         {append(documents, "A"), append(documents, "A/B"), append(documents, "A/B/x.txt")}},
        {"a link inside to a document elsewhere", append(documents, "out.txt"), single, {}},
        {"Documents through a link to it", append(containerRoot(), "docs-link/top.txt"), local, {append(documents, "top.txt")}},
        {"a document gone from a folder", append(documents, "A/B/gone.txt"), local, {append(documents, "A"), append(documents, "A/B")}},
        {"a folder gone with its document", append(documents, "A/Gone/deeper/y.txt"), local, {append(documents, "A")}},
        {"under a document", append(documents, "top.txt/y.txt"), local, {}},
        {"a document gone elsewhere", append(outside, "gone.txt"), "", {}},
    };
    for (const Case& c : cases) {
        ItemPresentation shown = presentationForItem(c.path, documents);
        EXPECT_EQ(c.mode, shown.mode) << c.name;
        EXPECT_EQ(c.walk, shown.walk) << c.name;
        // A lone document keeps the path it was asked for: out.txt comes back as the link, not as
        // the far.txt it leads to.
        if (c.mode == single) {
            EXPECT_EQ(c.path, shown.path) << c.name;
        }
        if (c.mode == local) {
            // The path is the last step walked, or the root itself when there was no step.
            EXPECT_EQ(c.walk.empty() ? documents : c.walk.back(), shown.path) << c.name;
        }
    }
}

// The root is the inner folder, so the walk starts at C. A search for the first component named
// Documents could stop at an outer folder and add box to the walk.
TEST_F(ItemPresentationTest, ADocumentsFolderInsideAnotherFolderNamedDocumentsIsWalkedFromItself) {
    std::string nested = append(documents, "box/Documents");
    folder(append(nested, "C"));
    file(append(nested, "C/z.txt"));
    ItemPresentation shown = presentationForItem(append(nested, "C/z.txt"), nested);
    EXPECT_EQ("LOCALDOC", shown.mode);
    EXPECT_EQ((std::vector<std::string>{append(nested, "C"), append(nested, "C/z.txt")}), shown.walk);
}

// Without resolving, a link belongs where it is written, whatever it leads to, so both answers are
// the reverse of those in the table above.
TEST_F(ItemPresentationTest, PathsAsWrittenKeepTheirLinks) {
    ItemPresentation shown = presentationForItem(append(outside, "into.txt"), documents, false);
    EXPECT_EQ("NEWCLOUD", shown.mode);
    shown = presentationForItem(append(documents, "out.txt"), documents, false);
    EXPECT_EQ("LOCALDOC", shown.mode);
    EXPECT_EQ(std::vector<std::string>{append(documents, "out.txt")}, shown.walk);
}

}  // namespace
}  // namespace browser
