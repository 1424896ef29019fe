/*
 * Checks the bundle against the source tree's resources and against a small folder written by the
 * test itself. That folder mixes good entries with wrong types and damaged JSON to exercise the
 * fallbacks.
 */
#include "platform/foundation/bundle.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

class BundleTest : public TestContext {
protected:
    // Writes one resource file, creating its parent folders first. A failed ASSERT here leaves
    // just this helper, not the calling test, though the test is still marked as failed.
    void put(std::string_view relative, std::string_view text) {
        std::string p = path::append(dir, relative);
        ASSERT_TRUE(FileManager::shared().createDirectory(path::deletingLastComponent(p), true));
        ASSERT_TRUE(FileManager::shared().writeAtomically(p, Bytes(text.begin(), text.end())));
    }
    // Lies inside the test's container, apart from the source resources.
    std::string dir = path::append(containerRoot(), "resources");
};

TEST_F(BundleTest, TheSourceTreeResourcesIdentifyTheApp) {
    Bundle bundle(sourceResourcesDir());
    EXPECT_EQ(bundle.identifier(), "com.rellumo.Rellumo");
    EXPECT_EQ(bundle.info("CFBundleVersion"), u"1.0");
    EXPECT_FALSE(bundle.info("NoSuchKey"));
}

TEST_F(BundleTest, LooksUpResourcesAndStringTables) {
    // The version is a number on purpose, to show that info() gives strings only.
    put("Info.json", R"({"CFBundleIdentifier": "test.bundle", "CFBundleVersion": 2})");
    put("help.md", "# Help");
    put("en.lproj/page.html", "<p>");
    put("en.lproj/Localizable.json", R"({"Cancel": "Abbrechen", "Bad": 3})");
    put("en.lproj/Other.json", R"({"Cancel": "Other cancel"})");
    put("en.lproj/Broken.json", R"({"Cancel": )");
    // Constructed after the files are written, because the constructor reads Info.json at once.
    Bundle bundle(dir);
    EXPECT_EQ(bundle.identifier(), "test.bundle");
    EXPECT_FALSE(bundle.info("CFBundleVersion"));   // not a string
    EXPECT_EQ(bundle.path("help", "md"), path::append(dir, "help.md"));
    EXPECT_EQ(bundle.path("help", ".md"), path::append(dir, "help.md"));
    EXPECT_EQ(bundle.path("page", "html"), path::append(dir, "en.lproj/page.html"));
    EXPECT_FALSE(bundle.path("help", "txt"));

    EXPECT_EQ(bundle.localizedString(u"Cancel", "Localizable"), u"Abbrechen");
    // The same key in two tables shows that tables are kept apart.
    EXPECT_EQ(bundle.localizedString(u"Cancel", "Other"), u"Other cancel");
    EXPECT_EQ(bundle.localizedString(u"Bad", "Localizable"), u"Bad");        // not a string: the key
    EXPECT_EQ(bundle.localizedString(u"Missing", "Localizable"), u"Missing");
    EXPECT_EQ(bundle.localizedString(u"Cancel", "Broken"), u"Cancel");      // a damaged table is skipped
    EXPECT_EQ(bundle.localizedString(u"Cancel", "Absent"), u"Cancel");
}

TEST_F(BundleTest, LocalizedUsesTheMainBundle) {
    // The test context's main bundle uses the source resources, so localized() looks up its text
    // there and returns it unchanged when no entry exists.
    EXPECT_EQ(Bundle::main().resourcesDir(), sourceResourcesDir());
    EXPECT_EQ(localized(u"A text with no entry"), u"A text with no entry");
}

}  // namespace
}  // namespace platform
