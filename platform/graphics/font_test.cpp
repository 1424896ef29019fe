/*
 * Checks font lookup on two levels. The FontTest cases go through Font and the environment the
 * fixture provides, covering exact names, the system faces and the search for a slanted face. The
 * last case reads the machine's own fonts through fontconfig, so it depends on what is installed
 * there.
 */
#include "platform/graphics/font.hpp"

#include <gtest/gtest.h>

#include "platform/graphics/fontconfig_catalogue.hpp"
#include "platform/testing/graphics/graphics_test_support.hpp"

namespace platform {
namespace {

class FontTest : public GraphicsTest {};

TEST_F(FontTest, NamedFontsMatchExactlyOrNotAtAll) {
    auto bold = Font::named("DejaVuSans-Bold", 14);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->name(), "DejaVuSans-Bold");
    EXPECT_EQ(bold->familyName(), "DejaVu Sans");
    EXPECT_EQ(bold->pointSize(), 14);
    EXPECT_EQ(bold->withSize(9).pointSize(), 9);
    // Near misses count as misses too: wrong case, a trailing space and the empty name must not
    // fall back to another face.
    for (const char* missing : {"SFUIText-Medium", "SFUIText-Medium-Bold", "dejavusans-bold", "DejaVuSans-Bold ", ""})
        EXPECT_FALSE(Font::named(missing, 14)) << missing;
}

TEST_F(FontTest, SystemFontAndItsDerivedFaces) {
    EXPECT_EQ(Font::system(16).name(), "DejaVuSans");
    EXPECT_EQ(Font::boldSystem(16).name(), "DejaVuSans-Bold");
    EXPECT_EQ(Font::system(16, Font::Weight::Light).name(), "DejaVuSans-ExtraLight");
    // The derived-font search appends suffixes to the system font's name.
    EXPECT_TRUE(Font::named(Font::system(16).name() + "-Bold", 16));
    EXPECT_TRUE(Font::named(Font::system(16).name() + "-Oblique", 16));

    EXPECT_EQ(Font::system(12).italicFace()->name(), "DejaVuSans-Oblique");
    // The search starts from weight 700 here, so the bold oblique must win over the regular one.
    EXPECT_EQ(Font::boldSystem(12).italicFace()->name(), "DejaVuSans-BoldOblique");
    EXPECT_EQ(Font::system(12).italicFace()->pointSize(), 12);
    // The dereference needs Plain-Regular in the fixture's catalogue; its family must have no
    // slanted face.
    EXPECT_FALSE(Font::named("Plain-Regular", 12)->italicFace());
}

TEST(FontconfigCatalogueTest, ReadsPostScriptNamesOfTheInstalledFonts) {
    FontconfigCatalogue catalogue;
    auto bold = catalogue.face("DejaVuSans-Bold");
    ASSERT_TRUE(bold) << "fonts-dejavu-core is required";
    EXPECT_EQ(bold->family, "DejaVu Sans");
    EXPECT_EQ(bold->weight, 700);
    EXPECT_FALSE(bold->italic);
    auto oblique = catalogue.face("DejaVuSans-Oblique");
    ASSERT_TRUE(oblique);
    EXPECT_TRUE(oblique->italic);
    EXPECT_FALSE(catalogue.face("SFUIText-Medium"));
    auto families = catalogue.families();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
    // A lower bound, since a machine may have more DejaVu Sans faces than these.
    EXPECT_GE(catalogue.faces("DejaVu Sans").size(), 4u);
}

}  // namespace
}  // namespace platform
