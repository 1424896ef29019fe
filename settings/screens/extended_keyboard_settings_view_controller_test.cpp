/*
 * Shows the extra-keys screen on a phone profile and edits its rows through their controls, then
 * compares the field, the stored keys, the vibrations played and the refresh flag. Defaults,
 * played sounds and the hub's cached colours are shared state outside the screen, so tests set or
 * read them before the edit whose effect they check.
 */
#include "settings/screens/extended_keyboard_settings_view_controller.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"

#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/color.hpp"
#include "platform/services/system_sound/system_sound.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/text_field.hpp"
#include "settings/table/if_control_table_view_cell.hpp"
#include "settings/table/if_preferences_model.hpp"
#include "settings/table/testing/if_table_test_support.hpp"
#include "settings/testing/close_button_check.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_defaults.hpp"
#include "shell/defaults_keys.hpp"

namespace settings {
namespace {

using platform::Color;
using platform::UserDefaults;
using platform::Value;

// Seven keys, two short of the limit, so a test can add one without a cut.
constexpr std::u16string_view kSevenKeys = u":-@()&\"";

// On a phone a requested theme refresh waits for the close, so the flag shows it.
class ExtendedKeyboardSettingsViewControllerTest : public IFScreenFixture {
protected:
    // The keys are stored before the screen is shown, so the field is first filled with them. The
    // screen already exists here, because its member initialiser runs before this body.
    ExtendedKeyboardSettingsViewControllerTest() : IFScreenFixture("iphone12-14") {
        UserDefaults::standard().set(shell::ExtendedKeyboardKeysDefaultsKey, Value(std::u16string(kSevenKeys)));
        screen->setModel(std::make_shared<IFPreferencesModel>());
        show(screen);
    }
    template <class Control>
    Control& control(int row) {
        return controlAt<Control>(*screen, 0, row);
    }
    std::u16string storedKeys() const {
        return UserDefaults::standard().string(shell::ExtendedKeyboardKeysDefaultsKey).value_or(u"");
    }

    std::shared_ptr<ExtendedKeyboardSettingsViewController> screen =
        std::make_shared<ExtendedKeyboardSettingsViewController>();
};

TEST_F(ExtendedKeyboardSettingsViewControllerTest, ListsTwoSwitchesAndTheKeysFieldWithTheRoomInTheFooter) {
    platform::TableView& table = screen->tableView();
    EXPECT_EQ(screen->numberOfSections(table), 1);
    EXPECT_EQ(cellAt(*screen, 0, 0).textLabel().text(), u"Extended Keyboard");
    EXPECT_EQ(cellAt(*screen, 0, 1).textLabel().text(), u"Extended Keyboard Font");
    EXPECT_EQ(cellAt(*screen, 0, 2).textLabel().text(), u"Extended Keyboard Keys");
    auto& field = control<platform::TextField>(2);
    EXPECT_EQ(field.text(), kSevenKeys);
    EXPECT_EQ(field.placeholder(), u"");
    EXPECT_EQ(field.autocapitalization, platform::Autocapitalization::None);
    EXPECT_FALSE(screen->titleForHeader(table, 0));
    EXPECT_EQ(screen->titleForFooter(table, 0), u"Extended keyboard has room for a maximum of 9 characters.");
}

TEST_F(ExtendedKeyboardSettingsViewControllerTest, ATenthKeyIsCutFromTheStoreTurnsTheFieldRedAndVibrates) {
    auto& field = control<platform::TextField>(2);
    field.setText(u"");
    // Typed one at a time, so the ninth key meets the limit exactly and must pass without red text
    // or a vibration.
    for (char16_t key : std::u16string(u"123456789")) field.insertText(std::u16string(1, key));
    EXPECT_EQ(storedKeys(), u"123456789");
    EXPECT_EQ(field.textColor(), Color::white(0));
    EXPECT_TRUE(platform::SystemSound::played().empty());

    field.insertText(u"0");
    EXPECT_EQ(storedKeys(), u"123456789");
    EXPECT_EQ(field.text(), u"1234567890");   // the field keeps what was typed
    EXPECT_EQ(field.textColor(), Color::rgba(1, 0, 0));
    EXPECT_EQ(platform::SystemSound::played(), (std::vector<std::uint32_t>{platform::kSystemSoundIDVibrate}));
    EXPECT_TRUE(screen->clearDefaultsCaches());

    // The field is back to nine characters, so the text turns black again and the count of played
    // sounds stays at one.
    field.deleteBackward();
    EXPECT_EQ(storedKeys(), u"123456789");
    EXPECT_EQ(field.textColor(), Color::white(0));
    EXPECT_EQ(platform::SystemSound::played().size(), 1u);
}

// The first case has its last boundaries at 8 and 10 units, so the cut falls at 8; the second has
// 7, 9 and 10 and is cut at 9. The accent belongs to its e, which gives 8 and 10 again. Five
// two-unit emoji end at 2, 4, 6, 8 and 10, so four are kept.
TEST_F(ExtendedKeyboardSettingsViewControllerTest, TheCutNeverSplitsACharacterMadeOfSeveralUnits) {
    auto& field = control<platform::TextField>(2);
    struct Case {
        std::u16string typed, kept;
    };
    const std::vector<Case> cases{
        {u"12345678\U0001F600", u"12345678"},               // an emoji across units 9 and 10
        {u"1234567\U0001F600x", u"1234567\U0001F600"},      // ends exactly at 9 units
        {u"12345678e\u0301", u"12345678"},                  // e with a combining accent
        {u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", u"\U0001F600\U0001F600\U0001F600\U0001F600"},
    };
    for (const Case& c : cases) {
        field.setText(u"");
        field.insertText(c.typed);
        EXPECT_EQ(storedKeys(), c.kept) << platform::utf8(c.typed);
    }
}

TEST_F(ExtendedKeyboardSettingsViewControllerTest, TheRowSwitchStoresAndAsksForAThemeRefresh) {
    // Writes the default directly and reloads, so the switch starts off and the refresh flag is
    // still clear before the flip.
    UserDefaults::standard().set(shell::ExtendedKeyboardDefaultsKey, Value(false));
    screen->tableView().reloadData();
    auto& toggle = control<platform::Switch>(0);
    EXPECT_FALSE(screen->clearDefaultsCaches());
    flip(toggle);
    EXPECT_TRUE(UserDefaults::standard().boolean(shell::ExtendedKeyboardDefaultsKey));
    EXPECT_TRUE(screen->clearDefaultsCaches());
}

TEST_F(ExtendedKeyboardSettingsViewControllerTest, CloseHidesTheKeyboardDismissesTheSheetAndAppliesTheRefresh) {
    auto& field = control<platform::TextField>(2);
    ASSERT_TRUE(field.becomeFirstResponder());
    field.insertText(u"x");
    // The ink is read before its default is changed directly, so a different colour after the
    // close shows that the hub let go of its cached one. Typing x, the eighth key, is the edit
    // that asked for that refresh.
    const Color cachedInk = shell::applicationHub().inkColor();
    UserDefaults::standard().set(shell::InkColorDefaultsKey, Value(shell::archivedColor(Color::rgba(0.5, 0.25, 0.125))));
    ASSERT_TRUE(hasCloseButton(*screen));
    screen->navigationItem().rightItem->trigger();
    finishTransitions();
    EXPECT_FALSE(field.isFirstResponder());
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(shell::applicationHub().inkColor() == cachedInk);
}

}  // namespace
}  // namespace settings
