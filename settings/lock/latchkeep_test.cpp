/*
 * Tests the shared lock object against an in-memory keychain, the standard user defaults and a
 * scripted source of biometric answers. The code's record lives in the keychain, while the wish
 * for biometrics and the wrong-code count live in the defaults, so the tests look there directly
 * as well as asking the lock. Dispatch is manual, which lets a test stop between a prompt, its
 * reply and the delivery on the main queue. Tests that store a code call configured() first, since
 * the lock keeps nothing until it has a keychain place.
 */
#include "settings/lock/latchkeep.hpp"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/user_defaults.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/services/local_authentication/biometry_source.hpp"
#include "platform/testing/test_context.hpp"
#include "settings/lock/latchkeep_enter_passcode_view_controller.hpp"

namespace settings {
namespace {

constexpr std::string_view kService = "testService", kAccount = "testAccount";

class LatchkeepTest : public platform::TestContext {
protected:
    // Manual dispatch: the biometric reply waits until the test lets it come.
    LatchkeepTest() : platform::TestContext(platform::DispatchMode::Manual) {
        // The installed keychain is owned by the platform; this pointer only lets the tests read
        // records and make writes fail.
        keychain = &static_cast<platform::InMemoryKeychain&>(
            platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>()));
    }

    Latchkeep& configured() {
        Latchkeep& lock = Latchkeep::sharedInstance();
        // The reason text given here is the one the prompt test later expects in prompts[0].
        lock.setKeychainService(std::string(kService), std::string(kAccount), u"Please authenticate to proceed.", 500,
                                {});
        return lock;
    }

    // The two settings are independent: evaluable decides whether biometrics can be used at all,
    // answer what a shown prompt replies.
    static void biometrics(bool evaluable, platform::BiometricAnswer answer = platform::BiometricAnswer::Success) {
        platform::BiometrySource& source = platform::BiometrySource::current();
        source.type = platform::BiometryType::TouchID;
        source.evaluable = evaluable;
        source.answer = answer;
    }

    // Lets the platform's reply come, then the main-queue hop.
    void answerPrompt() {
        // The order matters: the job delivers the reply and queues the hop, and only then has the
        // main queue something to run. Swapped, the result would stay queued.
        platformContext().dispatcher().runAllJobs();
        runUntilIdle();
    }

    platform::InMemoryKeychain* keychain = nullptr;
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
};

TEST_F(LatchkeepTest, TheCodeIsKeptOnlyAsASaltedHash) {
    Latchkeep& lock = configured();
    EXPECT_FALSE(lock.isPasscodeSet());
    // With no code set, no entry counts as right; isPasscodeValid does not treat an absent code as
    // a match.
    EXPECT_FALSE(lock.isPasscodeValid(u"1234"));

    lock.setPasscode(u"1234");
    std::optional<std::u16string> record = keychain->get(kService, kAccount);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->find(u"1234"), std::u16string::npos);
    EXPECT_TRUE(PasscodeHash::parse(*record));
    EXPECT_TRUE(lock.isPasscodeSet());
    EXPECT_TRUE(lock.isPasscodeValid(u"1234"));
    EXPECT_FALSE(lock.isPasscodeValid(u"4321"));
    EXPECT_FALSE(lock.isPasscodeValid(u""));

    // An unreadable record locks nothing rather than locking the owner out.
    ASSERT_TRUE(keychain->set(kService, kAccount, u"1234"));
    // Split at '$', the text 1234 gives one part where PasscodeHash::parse needs four, so it is
    // refused and counts as no code.
    EXPECT_FALSE(lock.isPasscodeSet());
}

TEST_F(LatchkeepTest, WithoutAKeychainPlaceNothingIsStoredOrLocked) {
    // Uses the shared lock without configured(), so it has no service or account to store under.
    Latchkeep& lock = Latchkeep::sharedInstance();
    lock.setPasscode(u"1234");
    EXPECT_FALSE(lock.isPasscodeSet());
    EXPECT_FALSE(keychain->get(kService, kAccount));
    // Nothing is checked after this call: deleting must simply be harmless when there is no place
    // to delete from.
    lock.deletePasscode();
}

TEST_F(LatchkeepTest, AFailedKeychainWriteIsReportedAndTheCodeBeforeStays) {
    Latchkeep& lock = configured();
    // Writes keep failing from here until failWrites is given nullopt.
    keychain->failWrites(platform::Error{"test", 1, u"locked", {}});
    EXPECT_FALSE(lock.setPasscode(u"1234"));
    EXPECT_FALSE(lock.isPasscodeSet());
    keychain->failWrites(std::nullopt);
    EXPECT_TRUE(lock.setPasscode(u"1234"));
    keychain->failWrites(platform::Error{"test", 1, u"locked", {}});
    EXPECT_FALSE(lock.setPasscode(u"5678"));
    // The record of 1234 must survive the failed change to 5678: a failed write may neither drop
    // the old code nor let the new one in.
    EXPECT_TRUE(lock.isPasscodeValid(u"1234"));
    EXPECT_FALSE(lock.isPasscodeValid(u"5678"));
    keychain->failWrites(platform::Error{"test", 1, u"locked", {}});
    lock.deletePasscode();
    // The failure covers removal too, so the lock must go on reporting the code that is still
    // stored.
    EXPECT_TRUE(lock.isPasscodeSet());
}

TEST_F(LatchkeepTest, DeletingTheCodeAlsoForgetsBiometricsAndTheWrongCodeCount) {
    Latchkeep& lock = configured();
    lock.setPasscode(u"1234");
    Latchkeep::setShouldUseTouchID(true);
    // Puts a count of 3 straight into the defaults, so no wrong codes have to be entered first.
    defaults.set(LatchkeepEnterPasscodeUserDefaultsKeyNumberOfConsecutivePasscodeAttempts, 3);

    lock.deletePasscode();
    EXPECT_FALSE(lock.isPasscodeSet());
    EXPECT_FALSE(keychain->get(kService, kAccount));
    // Asks for the object and not the boolean, because a stored false would read the same as a
    // removed key.
    EXPECT_FALSE(defaults.object(LatchkeepUserDefaultsKeyTouchIDActivated));
    EXPECT_FALSE(defaults.object(LatchkeepEnterPasscodeUserDefaultsKeyNumberOfConsecutivePasscodeAttempts));
    EXPECT_EQ(LatchkeepEnterPasscodeViewController::passcodeAttempts(), 0u);
}

TEST_F(LatchkeepTest, BiometricsAreUsedWhenWantedAndEvaluable) {
    struct Row {
        bool wanted, evaluable, canUse, shouldUse;
    };
    // canUse follows evaluable alone, while shouldUse needs both. In the second row the wish stays
    // stored as true though biometrics cannot be used, so it takes effect again once they can.
    for (const Row& row : std::vector<Row>{{false, false, false, false},
                                           {true, false, false, false},
                                           {false, true, true, false},
                                           {true, true, true, true}}) {
        SCOPED_TRACE(testing::Message() << row.wanted << row.evaluable);
        biometrics(row.evaluable);
        Latchkeep::setShouldUseTouchID(row.wanted);
        EXPECT_EQ(defaults.boolean(LatchkeepUserDefaultsKeyTouchIDActivated), row.wanted);
        EXPECT_EQ(Latchkeep::canUseTouchID(), row.canUse);
        EXPECT_EQ(Latchkeep::shouldUseTouchID(), row.shouldUse);
    }
}

TEST_F(LatchkeepTest, EachAnswerOfThePromptReachesTheMainQueueAsItsResult) {
    struct Row {
        platform::BiometricAnswer answer;
        LatchkeepBiometricResult result;
    };
    Latchkeep& lock = configured();
    for (const Row& row : std::vector<Row>{{platform::BiometricAnswer::Success, LatchkeepBiometricResultSuccess},
                                           {platform::BiometricAnswer::Fallback, LatchkeepBiometricResultFallbackChosen},
                                           {platform::BiometricAnswer::Cancel, LatchkeepBiometricResultCancelled},
                                           {platform::BiometricAnswer::Fail, LatchkeepBiometricResultError}}) {
        biometrics(true, row.answer);
        std::vector<LatchkeepBiometricResult> results;
        // The completion writes to a local of this row by reference, so the reply must arrive
        // before the row ends.
        lock.requestTouchIDWithCompletion([&](LatchkeepBiometricResult r) { results.push_back(r); });
        platformContext().dispatcher().runAllJobs();
        EXPECT_TRUE(results.empty());   // the reply hops to main first
        runUntilIdle();
        EXPECT_EQ(results, std::vector<LatchkeepBiometricResult>{row.result});
    }
    const auto& prompts = platform::BiometrySource::current().prompts();
    // The source keeps its prompts across the rows, so four rows with one request each give four.
    ASSERT_EQ(prompts.size(), 4u);
    EXPECT_EQ(prompts[0].reason, u"Please authenticate to proceed.");
    EXPECT_EQ(prompts[0].fallbackTitle, u"Enter Passcode");
}

TEST_F(LatchkeepTest, ASecondRequestWhileThePromptShowsIsAnsweredAtOnce) {
    Latchkeep& lock = configured();
    biometrics(true);
    std::vector<LatchkeepBiometricResult> first, second;
    lock.requestTouchIDWithCompletion([&](LatchkeepBiometricResult r) { first.push_back(r); });
    lock.requestTouchIDWithCompletion([&](LatchkeepBiometricResult r) { second.push_back(r); }, u"Again");
    // The second request is answered inside the call, before any job has run, and its own reason
    // text is not shown because no second prompt appears.
    EXPECT_EQ(second, std::vector<LatchkeepBiometricResult>{LatchkeepBiometricResultPromptShowing});
    EXPECT_EQ(platform::BiometrySource::current().prompts().size(), 1u);

    answerPrompt();
    EXPECT_EQ(first, std::vector<LatchkeepBiometricResult>{LatchkeepBiometricResultSuccess});
    // The prompt has gone: the next request shows one again.
    lock.requestTouchIDWithCompletion([&](LatchkeepBiometricResult r) { second.push_back(r); });
    answerPrompt();
    // second still holds the earlier PromptShowing in front, so only its last entry belongs to
    // this request.
    EXPECT_EQ(second.back(), LatchkeepBiometricResultSuccess);
}

TEST_F(LatchkeepTest, WithoutUsableBiometricsARequestShowsNothingAndNeverAnswers) {
    Latchkeep& lock = configured();
    biometrics(false);
    bool called = false;
    lock.requestTouchIDWithCompletion([&](LatchkeepBiometricResult) { called = true; });
    answerPrompt();
    // The completion is dropped, not called with an error, so a caller must not wait for it. The
    // lock screen asks shouldUseTouchID first and goes to the code entry instead.
    EXPECT_FALSE(called);
    EXPECT_TRUE(platform::BiometrySource::current().prompts().empty());
}

}  // namespace
}  // namespace settings
