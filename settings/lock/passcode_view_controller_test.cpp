/*
 * Drives the passcode screen as a user would: digits go into the hidden field, time is moved past
 * the delay of the fourth digit, and buttons are tapped. The screen is shown in two ways,
 * presented over the root as a lock, or pushed on a settings sheet to choose a code. Results are
 * read from the boxes, the field, the controllers on display, the sounds played and the keychain,
 * which is an in-memory one made afresh for each test.
 */
#include "settings/lock/passcode_view_controller.hpp"

#include <gtest/gtest.h>

#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/services/system_sound/system_sound.hpp"
#include "platform/testing/ui/alert_driver.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/window.hpp"
#include "settings/lock/passcode_manager.hpp"

namespace settings {
namespace {

using platform::UIViewController;

// Stands for content behind the lock that would accept the keyboard; used to see whether the field
// gives it up.
class FocusableView : public platform::View {
public:
    bool canBecomeFirstResponder() const override { return true; }
};

class PasscodeViewControllerTest : public platform::UiTestContext {
protected:
    PasscodeViewControllerTest() : window(std::make_shared<platform::Window>(platform::Rect(0, 0, 768, 1024))) {
        // Installed before a test first asks for the manager, so the codes are kept in memory
        // only.
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        settle();
    }

    // The app locked with `code`, as the shell shows the screen.
    void presentLocked(std::u16string_view code) {
        manager().setPasscode(code);
        // Reads the stored record back; the check at unlocking runs against the cache this fills.
        ASSERT_TRUE(manager().hasPasscode());
        screen->setViewState(PasscodeViewController::kViewStateEnter);
        ASSERT_TRUE(root->present(screen, false));
        settle();
    }

    // The settings sheet with the advanced screen, and the passcode screen
    // pushed on it in state 1, as the passcode switch does.
    void pushForSetting() {
        sheet = std::make_shared<platform::NavigationController>(advanced);
        sheet->modalPresentationStyle = platform::PresentationStyle::FormSheet;
        ASSERT_TRUE(root->present(sheet, false));
        settle();
        // Clearing writes the empty text to the keychain, so later checks find an empty item
        // rather than none.
        manager().setPasscode(std::nullopt);
        screen->setViewState(PasscodeViewController::kViewStateSet);
        sheet->push(screen, true);
        // The push is animated; the test goes on once the transition has run its time.
        advanceBy(platform::NavigationController::kTransitionDuration);
        settle();
    }

    static PasscodeManager& manager() { return PasscodeManager::sharedPasscodeManager(); }

    void type(std::u16string_view digits) {
        // One character at a time, since the screen refuses longer texts as pastes.
        for (char16_t c : digits) screen->hiddenTextField().insertText(std::u16string(1, c));
    }
    // Types a code and lets its check run.
    void enter(std::u16string_view code) {
        type(code);
        advanceBy(PasscodeViewController::kFourthInputDelay);
        settle();
    }
    void backspace() { screen->hiddenTextField().deleteBackward(); }

    // "*" for a filled box, "_" for an empty one.
    std::string boxes() const {
        std::string shown;
        for (int i = 0; i < 4; ++i) shown += screen->passcodeTextField(i).text() == u"*" ? '*' : '_';
        return shown;
    }
    std::u16string field() const { return screen->hiddenTextField().text(); }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<UIViewController> advanced = std::make_shared<UIViewController>();
    std::shared_ptr<platform::NavigationController> sheet;
    std::shared_ptr<PasscodeViewController> screen = std::make_shared<PasscodeViewController>();
    // A reference to the live list, so sounds played later show up in it.
    const std::vector<std::uint32_t>& sounds = platform::SystemSound::played();
};

TEST_F(PasscodeViewControllerTest, EachStateShowsItsTitlePromptAndButton) {
    struct Row {
        int state;
        std::u16string title, prompt;
        bool cancel;
    };
    // One screen runs through the rows in this order: the unknown state 7 changes no text, so it
    // must still show what state 2 left.
    for (const Row& row : std::vector<Row>{{0, u"Enter Passcode", u"Please enter your passcode", false},
                                           {1, u"Set Passcode", u"Enter a passcode", true},
                                           {2, u"Set Passcode", u"Re-enter your passcode", true},
                                           {7, u"Set Passcode", u"Re-enter your passcode", true}}) {
        SCOPED_TRACE(row.state);
        screen->setViewState(row.state);
        EXPECT_EQ(screen->viewState(), row.state);
        EXPECT_EQ(screen->title, row.title);
        EXPECT_EQ(screen->descriptionLabel().text(), row.prompt);
        const auto& cancel = screen->navigationItem().rightItem;
        ASSERT_EQ(cancel != nullptr, row.cancel);
        if (cancel) {
            EXPECT_EQ(cancel->title, u"Cancel");
        }
    }
}

TEST_F(PasscodeViewControllerTest, TheRightCodeUnlocksOnlyAfterTheFourthDigitHasShown) {
    presentLocked(u"2580");
    EXPECT_TRUE(screen->hiddenTextField().isFirstResponder());
    EXPECT_TRUE(screen->descriptionLabel2().hidden());
    EXPECT_EQ(boxes(), "____");

    type(u"258");
    EXPECT_EQ(boxes(), "***_");
    EXPECT_EQ(field(), u"258");
    type(u"0");
    EXPECT_EQ(boxes(), "****");
    EXPECT_EQ(field(), u"258");   // the fourth digit waits for the check
    // At 0.29 s the screen must still be up; the remaining 0.01 s completes the 0.3 s and runs the
    // check.
    advanceBy(PasscodeViewController::kFourthInputDelay - 0.01);
    EXPECT_EQ(root->presentedViewController(), screen.get());
    advanceBy(0.01);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(boxes(), "____");
    EXPECT_EQ(field(), u"");
    // Leaving releases the keys although the state is still the unlocking one, because leaving_
    // permits it.
    EXPECT_FALSE(screen->hiddenTextField().isFirstResponder());
}

// What the window shows under the lock (the document reopened at start, say) cannot take the keys
// from the code; once the lock goes it can. Choosing a new code holds nothing.
TEST_F(PasscodeViewControllerTest, TheCodeKeepsTheKeysUntilTheLockGoes) {
    auto behind = std::make_shared<FocusableView>();
    root->view()->addSubview(behind);
    presentLocked(u"2580");
    ASSERT_TRUE(screen->hiddenTextField().isFirstResponder());
    // The field refuses to end editing, so the other view cannot become first responder.
    EXPECT_FALSE(behind->becomeFirstResponder());
    EXPECT_TRUE(screen->hiddenTextField().isFirstResponder());
    enter(u"1111");
    EXPECT_TRUE(screen->hiddenTextField().isFirstResponder()) << "a wrong code let the keys go";
    enter(u"2580");
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(behind->becomeFirstResponder());

    // A new screen in the choosing state, where shouldEndEditing() lets the keys go.
    screen = std::make_shared<PasscodeViewController>();
    pushForSetting();
    ASSERT_TRUE(screen->hiddenTextField().isFirstResponder());
    EXPECT_TRUE(behind->becomeFirstResponder());
}

TEST_F(PasscodeViewControllerTest, AWrongCodeVibratesAndClearsWithoutLimitingTries) {
    presentLocked(u"2580");
    // Each try waits out the delay, so five tries give five vibrations.
    for (int attempt = 0; attempt < 5; ++attempt) enter(u"1111");
    EXPECT_EQ(sounds, std::vector<std::uint32_t>(5, platform::kSystemSoundIDVibrate));
    EXPECT_EQ(boxes(), "____");
    EXPECT_EQ(field(), u"");
    EXPECT_EQ(root->presentedViewController(), screen.get());

    enter(u"2580");
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Still five: the right code makes no sound.
    EXPECT_EQ(sounds.size(), 5u);
}

TEST_F(PasscodeViewControllerTest, DeletingEmptiesTheLastFilledBox) {
    presentLocked(u"2580");
    type(u"123");
    // Three digits less one: two boxes stay filled, and the field itself drops the 3.
    backspace();
    EXPECT_EQ(boxes(), "**__");
    EXPECT_EQ(field(), u"12");
    backspace();
    EXPECT_EQ(boxes(), "*___");
    backspace();
    backspace();   // on an empty field
    EXPECT_EQ(boxes(), "____");
    EXPECT_EQ(field(), u"");
}

TEST_F(PasscodeViewControllerTest, OnlySingleDigitsAreTakenAndNothingWhileTheFourthWaits) {
    presentLocked(u"2580");
    platform::TextField& hidden = screen->hiddenTextField();
    hidden.insertText(u"a");
    hidden.insertText(u"25");   // a paste
    EXPECT_EQ(field(), u"");
    EXPECT_EQ(boxes(), "____");

    type(u"2580");
    // Both the 9 and the deletion come while the 0 waits, and must change neither the field nor
    // the code that is checked.
    type(u"9");
    backspace();
    EXPECT_EQ(field(), u"258");
    EXPECT_EQ(boxes(), "****");
    advanceBy(PasscodeViewController::kFourthInputDelay);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);   // "2580" was checked
    EXPECT_TRUE(sounds.empty());
}

TEST_F(PasscodeViewControllerTest, AScreenGoneBeforeItsCheckIsLeftAlone) {
    presentLocked(u"2580");
    type(u"2580");
    root->dismiss(false);
    // The fixture's own reference goes too; the delayed check holds the screen only weakly and
    // must not need it.
    screen.reset();
    settle();
    advanceBy(PasscodeViewController::kFourthInputDelay);
    settle();
    EXPECT_TRUE(sounds.empty());
}

TEST_F(PasscodeViewControllerTest, SettingACodeNeedsTwoEqualEntries) {
    pushForSetting();
    EXPECT_EQ(sheet->top(), screen.get());
    EXPECT_EQ(sheet->navigationBar().title(), u"Set Passcode");
    ASSERT_NE(sheet->navigationBar().rightItem(), nullptr);
    EXPECT_EQ(sheet->navigationBar().rightItem()->title, u"Cancel");
    EXPECT_TRUE(screen->hiddenTextField().isFirstResponder());

    // The first entry is kept in theNewPasscode_, and the screen empties for the second.
    enter(u"1357");
    EXPECT_EQ(screen->viewState(), 2);
    EXPECT_EQ(screen->theNewPasscode(), u"1357");
    EXPECT_EQ(screen->descriptionLabel().text(), u"Re-enter your passcode");
    EXPECT_EQ(boxes(), "____");
    // hasPasscode() reads the keychain again, so this shows that one entry alone has stored no
    // code.
    EXPECT_FALSE(manager().hasPasscode());

    // One digit differs: back to state 1 with the message shown, and the first entry has to be
    // typed anew.
    enter(u"1358");
    EXPECT_EQ(screen->viewState(), 1);
    EXPECT_FALSE(screen->descriptionLabel2().hidden());
    EXPECT_EQ(screen->descriptionLabel().text(), u"Enter a passcode");
    EXPECT_EQ(boxes(), "____");
    EXPECT_FALSE(manager().hasPasscode());

    enter(u"2468");
    // The message goes with the next first entry, before the confirmation.
    EXPECT_TRUE(screen->descriptionLabel2().hidden());
    enter(u"2468");
    EXPECT_TRUE(manager().hasPasscode());
    EXPECT_TRUE(manager().matchesPasscode(u"2468"));
    std::optional<std::u16string> stored = platform::Keychain::shared().get(PasscodeKeychainService, PasscodeKeychainAccount);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find(u"2468"), std::u16string::npos);

    // Lets the animated pop finish before the stack is looked at.
    advanceBy(platform::NavigationController::kTransitionDuration);
    settle();
    EXPECT_EQ(sheet->top(), advanced.get());   // back to the advanced settings
    EXPECT_EQ(root->presentedViewController(), sheet.get());
}

TEST_F(PasscodeViewControllerTest, ACodeTheKeychainRefusesIsReportedAndTheOldCodeStays) {
    pushForSetting();
    // Comes after pushForSetting(), which clears the code; otherwise there would be no old code to
    // keep.
    ASSERT_TRUE(manager().setPasscode(u"1111"));   // one the keychain kept
    auto& keychain = static_cast<platform::InMemoryKeychain&>(platform::Keychain::shared());
    keychain.failWrites(platform::Error{"test", 1, u"locked", {}});
    // Two equal entries get as far as setPasscode(), where the write fails.
    enter(u"2468");
    enter(u"2468");
    settle();
    // The alert offers nothing but OK, and behind it the screen has already gone back to state 1.
    EXPECT_EQ(platform::AlertDriver::actionTitles(), std::vector<std::u16string>{u"OK"});
    EXPECT_EQ(screen->viewState(), 1);
    EXPECT_EQ(boxes(), "____");
    EXPECT_TRUE(manager().hasPasscode());
    EXPECT_TRUE(manager().matchesPasscode(u"1111"));
    EXPECT_FALSE(manager().matchesPasscode(u"2468"));
    platform::AlertDriver::tap(u"OK");
    // Time enough for a pop, which must not have been started.
    advanceBy(platform::NavigationController::kTransitionDuration);
    settle();
    EXPECT_EQ(sheet->top(), screen.get());   // still asking for a code
}

TEST_F(PasscodeViewControllerTest, CancelClosesTheSheetAndStoresNothing) {
    pushForSetting();
    enter(u"1357");
    // Cancelled halfway through the second entry, with a first entry held and two boxes filled.
    type(u"13");
    sheet->navigationBar().rightItem()->trigger();
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(boxes(), "____");
    EXPECT_EQ(field(), u"");
    EXPECT_FALSE(manager().hasPasscode());
    // The empty text is what pushForSetting() wrote; the cancelled code never reached the
    // keychain.
    EXPECT_EQ(platform::Keychain::shared().get(PasscodeKeychainService, PasscodeKeychainAccount), u"");
}

}  // namespace
}  // namespace settings
