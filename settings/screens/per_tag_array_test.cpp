/*
 * Checks the stored arrays through outline_view's own readers rather than through read(), so a
 * change of the archived form that the row drawing cannot follow fails here. The fixture supplies
 * the paper colours that the seeds are compared with.
 */
#include "settings/screens/per_tag_array.hpp"

#include <gtest/gtest.h>

#include "settings/screens/testing/tag_screen_test_support.hpp"
#include "shell/defaults_keys.hpp"

namespace settings {
namespace {

using platform::Color;

class PerTagArrayTest : public TagScreenFixture {};

// The row drawing reads what the screens write.
TEST_F(PerTagArrayTest, WritesTheFormTheRowDrawingReads) {
    const PerTagArray light = PerTagArray::lightColors();
    // Before seeding there is no array at all, which is different from an empty one.
    EXPECT_EQ(light.read(), std::nullopt);
    light.seed(2);
    light.replace(1, PerTagArray::colorEntry(Color::dynamic(Color::rgba(1, 0, 0), Color::white(0.2))));
    EXPECT_EQ(outline_view::storedTagColors(shell::StoredTagAndColors),
              colors({paper(), Color::dynamic(Color::rgba(1, 0, 0), Color::white(0.2))}));

    const PerTagArray formats = PerTagArray::formats();
    formats.seed(1);
    formats.replace(0, platform::Value(u"Italic"));
    EXPECT_EQ(outline_view::storedTagFormats(), std::vector<std::u16string>{u"Italic"});
}

TEST_F(PerTagArrayTest, ReplacingBeyondTheEndGrowsWithSeedsFirst) {
    const PerTagArray dark = PerTagArray::darkColors();
    dark.seed(1);
    // Grows from one entry to four: positions 1 and 2 keep the dark paper seed, and position 3
    // takes the blue.
    dark.replace(3, PerTagArray::colorEntry(Color::rgba(0, 0, 1)));
    EXPECT_EQ(outline_view::storedTagColors(shell::DarkStoredTagAndColors),
              colors({darkPaper(), darkPaper(), darkPaper(), Color::rgba(0, 0, 1)}));
    EXPECT_EQ(PerTagArray::colorOf(platform::Value(u"no colour")), std::nullopt);
}

}  // namespace
}  // namespace settings
