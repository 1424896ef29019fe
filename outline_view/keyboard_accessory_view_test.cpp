/*
 * Checks the extra key row from two sides. The parameterized test builds a row by hand and
 * compares its height, subview count and key frames with worked values for several devices,
 * orientations and window widths. The other tests start real editing in an outline view, fetch the
 * row from the shared editor's accessory view and press keys through their control actions, then
 * look at the text, the selection and what was offered to the typing rules. Settings must be
 * stored before a row is made, since it reads its characters while being built.
 */
#include "outline_view/keyboard_accessory_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "outline_view/document_task_view.hpp"
#include "outline_view/keyboard_button.hpp"
#include "outline_view/testing/tree_rows_delegate_for_tests.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/text_view.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/application_view.hpp"
#include "shell/defaults_keys.hpp"

namespace outline_view {
namespace {

using platform::Rect;

// Keeps subview order and leaves out the divider, so the first entry is the tab key and, where
// there are caret keys, the last is the right one. The row owns the keys; the pointers are good
// only as long as it is.
std::vector<KeyboardButton*> keysOf(const KeyboardAccessoryView& row) {
    std::vector<KeyboardButton*> keys;
    for (const auto& subview : row.subviews())
        if (auto* key = dynamic_cast<KeyboardButton*>(subview.get())) keys.push_back(key);
    return keys;
}

// One device set-up and the numbers expected from it. Widths of character keys are compared
// through their edges, the tab key's exactly and the right caret key's within a point.
struct GeometryCase {
    const char* preset;
    platform::Orientation orientation;
    double windowWidth;   // 0: the whole screen
    std::u16string characters;
    double height;
    std::size_t subviews;       // keys and the divider
    double characterWidth;      // before the frame is made whole
    double tabWidth, caretWidth;   // 0: no caret keys
};

// The preset goes to the base class, so the device is in place before the test body reads the
// screen.
class ExtraKeyRowGeometryTest : public platform::UiTestContext, public ::testing::WithParamInterface<GeometryCase> {
protected:
    ExtraKeyRowGeometryTest() : UiTestContext(GetParam().preset) {}
};

TEST_P(ExtraKeyRowGeometryTest, KeysShareTheRowByDeviceOrientationAndWindow) {
    const GeometryCase& c = GetParam();
    // Stored before the row below is constructed; a later change would not reach it.
    platform::UserDefaults::standard().set(shell::ExtendedKeyboardKeysDefaultsKey, platform::Value(c.characters));
    if (c.orientation != platform::Orientation::Portrait) {
        platform::Application::shared().rotate(c.orientation);
        // Gives the rotation time to take effect before the screen's bounds are read.
        advanceBy(0.5);
    }
    Rect screen = platform::Screen::main().bounds();
    // A window narrower than the screen stands for split view: it is not full screen, so a pad
    // gets the lower row and equal shares of the width.
    auto window = std::make_shared<platform::Window>(
        c.windowWidth ? Rect(0, 0, c.windowWidth, screen.size.height) : screen);
    window->makeKeyAndVisible();
    auto text = std::make_shared<platform::TextView>(Rect(0, 0, 100, 40));
    // The text view must be in the window before the row is made, because the row finds out
    // through it whether it is full screen.
    window->addSubview(text);
    KeyboardAccessoryView row(text.get());
    // The row is given the screen's width even for the narrow window, which is why the split view
    // case divides 834 and not 500.
    row.setFrame(Rect(0, 0, screen.size.width, row.frame().size.height));
    row.layoutSubviews();

    EXPECT_EQ(row.frame().size.height, c.height);
    EXPECT_EQ(row.subviews().size(), c.subviews);
    std::vector<KeyboardButton*> keys = keysOf(row);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front()->tag(), TabKey);
    EXPECT_EQ(keys.front()->frame().size.width, c.tabWidth);
    // The keys leave two points free at the top of the row.
    EXPECT_EQ(keys.front()->frame().size.height, c.height - 2);
    // Starts from the tab key's rounded width, then adds unrounded ones as the layout does. On the
    // portrait phone, x is 49, then 97.75, then 146.5.
    double x = c.tabWidth;
    for (KeyboardButton* key : keys) {
        if (key->tag() != CharacterKey) continue;
        // Placed at the running sum of the unrounded widths, made whole.
        EXPECT_EQ(key->frame().origin.x, std::floor(x)) << platform::utf8(key->currentTitle());
        EXPECT_EQ(key->frame().maxX(), std::ceil(x + c.characterWidth)) << platform::utf8(key->currentTitle());
        x += c.characterWidth;
    }
    if (c.caretWidth) {
        ASSERT_EQ(keys.back()->tag(), RightCaretKey);
        // A whole width, placed after unrounded keys: its frame may take one point more.
        EXPECT_GE(keys.back()->frame().size.width, c.caretWidth);
        // A key 113 points wide that starts at a fraction of a point covers 114 whole ones.
        EXPECT_LE(keys.back()->frame().size.width, c.caretWidth + 1);
        EXPECT_EQ(keys[keys.size() - 2]->tag(), LeftCaretKey);
    } else {
        EXPECT_EQ(keys.back()->tag(), CharacterKey);
    }
}

// Chosen to lie on both sides of the layout's limit of 12 subviews: on a pad seven characters make
// 11 and nine make 13.
const std::u16string kSeven = u":-@()&\"";
const std::u16string kNine = u":-@()&\"#/";

// The caret widths repeat the layout's sum: the row less the characters, the tab key and one
// point, halved. With no characters on 834 points, the tab key is 103.5 rounded to 104 and each
// caret key (834 - 105) / 2 = 364.5, rounded to 365.
INSTANTIATE_TEST_SUITE_P(
    Devices, ExtraKeyRowGeometryTest,
    ::testing::Values(
        // A phone in portrait: 8 keys of W / 8, no caret keys.
        GeometryCase{"iphone12-14", platform::Orientation::Portrait, 0, kSeven, 40, 8, 390.0 / 8, 49, 0},
        // A phone in landscape: W / (n + 0.5), the tab key 1.28 times as wide.
        GeometryCase{"iphone12-14", platform::Orientation::LandscapeLeft, 0, kSeven, 38, 8, 844 / 8.5,
                     std::round(static_cast<float>(844 / 8.5) * 1.28f), 0},
        // The 12.9-inch pad in landscape, full screen.
        GeometryCase{"ipadpro-13", platform::Orientation::LandscapeLeft, 0, kSeven, 50, 11, 118, 177,
                     std::round((1366 - 118 * 7 - 178) / 2.0)},
        // Another pad in portrait with nine characters.
        GeometryCase{"ipad-14", platform::Orientation::Portrait, 0, kNine, 50, 13, 61, std::round(61 * 1.5),
                     std::round((834 - 61 * 9 - (std::round(61 * 1.5) + 1)) / 2)},
        // Split view: every character key W / n, the row 40 high in portrait.
        GeometryCase{"ipad-14", platform::Orientation::Portrait, 500, kSeven, 40, 11, 834.0 / 11,
                     std::round(834.0 / 11), std::round((834 - 834.0 / 11 * 7 - (std::round(834.0 / 11) + 1)) / 2)},
        // No characters: the tab key and the caret keys only.
        GeometryCase{"ipad-14", platform::Orientation::Portrait, 0, u"", 50, 4, 69, std::round(69 * 1.5),
                     std::round((834 - 0 - (std::round(69 * 1.5) + 1)) / 2)}));

// An outline view with two rows, "abc" and "a", an emoji and "b", in a full-screen window, ready
// to be edited. The rows are declared before the view, so the view is destroyed first and its
// delegate outlives it.
class ExtraKeyRowTest : public platform::UiTestContext {
protected:
    explicit ExtraKeyRowTest(std::string_view preset = "ipad-14")
        : UiTestContext(preset),
          window(std::make_shared<platform::Window>(platform::Screen::main().bounds())),
          view(std::make_shared<DocumentTaskView>()) {
        // Without this setting the editor gets no accessory view, as the end of the first test
        // shows.
        platform::UserDefaults::standard().set(shell::ExtendedKeyboardDefaultsKey, platform::Value(true));
        window->makeKeyAndVisible();
        view->setFrame(Rect(0, 0, 320, 400));
        view->setTaskDelegate(&rows);
        window->addSubview(view);
        rows.load(u"- abc\n- a\U0001F600b\n");
        view->reloadData();
        settle();
    }
    // Runs before the members and the platform context are torn down, so the shared editor is told
    // to leave its row while the view and its delegate still exist.
    ~ExtraKeyRowTest() override {
        view->setupFieldEditorForRow(kRowNotFound);
        settle();
    }
    IPhoneDocumentViewFieldEditor& editor() { return *IPhoneDocumentViewFieldEditor::sharedInstance(); }
    // Looked up on each call because a new start of editing brings a new row; a reference kept
    // across editAt may be stale.
    KeyboardAccessoryView& row() {
        auto* accessory = dynamic_cast<KeyboardAccessoryView*>(editor().accessoryView.get());
        EXPECT_TRUE(accessory);
        return *accessory;
    }
    // An empty title matches the first key of that kind. When nothing matches, the failure is
    // recorded and the first key returned, since a reference has to be returned.
    KeyboardButton& key(int kind, std::u16string_view title = {}) {
        for (KeyboardButton* key : keysOf(row()))
            if (key->tag() == kind && (title.empty() || key->currentTitle() == title)) return *key;
        ADD_FAILURE() << "no key " << kind;
        return *keysOf(row()).front();
    }
    // Goes through the control's own action, so the handler set in buttonWith is tested along with
    // keyUp.
    void press(KeyboardButton& key) { key.sendActions(platform::ControlEvent::TouchUpInside); }
    void editAt(std::uint64_t item, std::int64_t caret) {
        view->beginFieldEditorForRow(item);
        settle();
        // Set after editing has settled, so that the start of editing cannot move the caret
        // afterwards.
        editor().setSelectedRange({caret, 0});
    }

    testing::TreeRowsDelegate rows;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<DocumentTaskView> view;
};

TEST_F(ExtraKeyRowTest, EachStartOfEditingMakesANewRowThatTypesIntoTheEditor) {
    // Put there so that a key which worked by pasting would be noticed: it would have to replace
    // this text.
    platform::Pasteboard::general().setString(u"copied");
    editAt(0, 3);
    ASSERT_EQ(row().target(), &editor());
    const KeyboardAccessoryView* first = &row();
    press(key(CharacterKey, u"@"));
    press(key(CharacterKey, u"("));
    EXPECT_EQ(editor().text(), u"abc@(");
    EXPECT_EQ(rows.rows[0]->content(), u"abc@(") << "typed, so written into the item";
    EXPECT_EQ(rows.proposed, (std::vector<std::u16string>{u"@", u"("})) << "each offered to the typing rules";
    EXPECT_EQ(platform::Pasteboard::general().string(), u"copied") << "the pasteboard keeps what the user copied";
    EXPECT_FALSE(editor().smartInsertDelete);

    // Ending the edit first makes the next editAt a fresh start, with a row that reads the new
    // characters.
    ASSERT_TRUE(editor().resignFirstResponder());
    settle();
    platform::UserDefaults::standard().set(shell::ExtendedKeyboardKeysDefaultsKey, platform::Value(std::u16string(u"#")));
    editAt(0, 0);
    EXPECT_NE(&row(), first);
    EXPECT_EQ(keysOf(row()).size(), 4u) << "tab, \"#\" and the caret keys";

    ASSERT_TRUE(editor().resignFirstResponder());
    settle();
    platform::UserDefaults::standard().set(shell::ExtendedKeyboardDefaultsKey, platform::Value(false));
    editAt(0, 0);
    EXPECT_EQ(editor().accessoryView, nullptr);
}

TEST_F(ExtraKeyRowTest, TheTabKeyTypesASpaceAtTheStartOfTheRow) {
    platform::Pasteboard::general().setString(u"copied");
    // The caret is in the middle on purpose: the space must land at 0, giving " abc" and not "ab
    // c".
    editAt(0, 2);
    press(key(TabKey));
    EXPECT_EQ(rows.proposed, (std::vector<std::u16string>{u" "}));
    EXPECT_EQ(editor().text(), u" abc") << "the typing rules take it as typed here";
    EXPECT_EQ(platform::Pasteboard::general().string(), u"copied");
}

TEST_F(ExtraKeyRowTest, CaretKeysMoveOneCharacterAndStopAtTheEnds) {
    // Positions count UTF-16 units. In the second row the emoji takes units 1 and 2, so moving
    // right from 1 gives 3, and moving left from 3 gives 1.
    struct Case {
        std::uint64_t item;
        std::int64_t from;
        int kind;
        std::int64_t to;
    } cases[] = {
        {0, 1, RightCaretKey, 2}, {0, 3, RightCaretKey, 3}, {0, 1, LeftCaretKey, 0}, {0, 0, LeftCaretKey, 0},
        {1, 1, RightCaretKey, 3},   // over the emoji as one character
        {1, 3, LeftCaretKey, 1},
    };
    for (const Case& c : cases) {
        editAt(c.item, c.from);
        press(key(c.kind));
        EXPECT_EQ(editor().selectedRange(), (platform::Range{c.to, 0})) << c.item << " from " << c.from;
        EXPECT_TRUE(rows.proposed.empty()) << "caret keys type nothing";
    }
}

TEST_F(ExtraKeyRowTest, CharactersBeyondTheBasicPlaneGetOneKeyEach) {
    // Five UTF-16 units that must give three keys: a colon, a surrogate pair, and an "e" with its
    // combining accent.
    platform::UserDefaults::standard().set(shell::ExtendedKeyboardKeysDefaultsKey,
                                           platform::Value(std::u16string(u":\U0001F600e\u0301")));
    editAt(0, 3);
    std::vector<std::u16string> titles;
    for (KeyboardButton* key : keysOf(row()))
        if (key->tag() == CharacterKey) titles.push_back(key->currentTitle());
    EXPECT_EQ(titles, (std::vector<std::u16string>{u":", u"\U0001F600", u"e\u0301"}));
    press(key(CharacterKey, u"\U0001F600"));
    EXPECT_EQ(rows.rows[0]->content(), u"abc\U0001F600");
}

TEST_F(ExtraKeyRowTest, WithAHardwareKeyboardTheRowIsInvisibleAndTakesNoTouches) {
    editAt(0, 0);
    // The row changes the alpha and touches of the window around it, so that window is what the
    // test watches.
    platform::Window* host = row().window();
    ASSERT_TRUE(host) << "the keyboard's window holds the row";
    auto announce = [] {
        platform::NotificationCenter::defaultCenter().post(shell::KeyboardWillShowNotification);
    };
    // Setting the flag is not enough: the row asks the hub when the keyboard is announced or when
    // it changes window, hence the notification after each change.
    shell::applicationHub().setIsHardwareKeyboard(true);
    announce();
    EXPECT_EQ(host->alpha(), 0);
    EXPECT_FALSE(host->userInteractionEnabled());
    shell::applicationHub().setIsHardwareKeyboard(false);
    announce();
    EXPECT_EQ(host->alpha(), 1);
    EXPECT_TRUE(host->userInteractionEnabled());
}

// The same rows and view on a phone, where the row leaves out the caret keys and the divider.
class PhoneExtraKeyRowTest : public ExtraKeyRowTest {
protected:
    PhoneExtraKeyRowTest() : ExtraKeyRowTest("iphone12-14") {}
};

TEST_F(PhoneExtraKeyRowTest, AFullScreenPhoneHasNoCaretKeys) {
    editAt(0, 0);
    for (KeyboardButton* key : keysOf(row())) EXPECT_TRUE(key->tag() == TabKey || key->tag() == CharacterKey);
    // The characters are not set in this test, so the eight are the tab key and the seven
    // characters the context starts with.
    EXPECT_EQ(keysOf(row()).size(), 8u);
}

}  // namespace
}  // namespace outline_view
