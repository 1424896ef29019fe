/*
 * Runs PasscodeManager against an in-memory keychain that can be told to fail reads or writes. The
 * tests compare two views of the same state: the item as the keychain holds it, read directly
 * through stored(), and the cache that the manager answers from. They cover writing, clearing, a
 * new manager reading an earlier record, refused writes, and items that cannot be used.
 */
#include "settings/lock/passcode_manager.hpp"

#include <gtest/gtest.h>

#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/test_context.hpp"

namespace settings {
namespace {

class PasscodeManagerTest : public platform::TestContext {
protected:
    PasscodeManagerTest()
        : keychain(static_cast<platform::InMemoryKeychain&>(
              platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>()))) {}

    std::optional<std::u16string> stored() const { return keychain.get(PasscodeKeychainService, PasscodeKeychainAccount); }

    platform::InMemoryKeychain& keychain;
    // Declared after keychain, so the in-memory keychain is installed before the manager is
    // fetched.
    PasscodeManager& manager = PasscodeManager::sharedPasscodeManager();
};

TEST_F(PasscodeManagerTest, OneManagerPerContext) {
    EXPECT_EQ(&PasscodeManager::sharedPasscodeManager(), &manager);
    EXPECT_FALSE(manager.passcode());
}

TEST_F(PasscodeManagerTest, TheKeychainKeepsASaltedHashThatTheCodeIsCheckedAgainst) {
    manager.setPasscode(u"2580");
    ASSERT_TRUE(stored());
    EXPECT_NE(*stored(), u"2580");
    EXPECT_EQ(stored()->find(u"2580"), std::u16string::npos);
    ASSERT_TRUE(PasscodeHash::parse(*stored()));
    EXPECT_TRUE(manager.passcode());
    EXPECT_TRUE(manager.matchesPasscode(u"2580"));

    // A fresh process reads it back.
    platform::context().removeExtension<PasscodeManager>();
    // The removed manager must not be used any more, so from here on only reread is asked; its
    // cache starts empty.
    PasscodeManager& reread = PasscodeManager::sharedPasscodeManager();
    EXPECT_FALSE(reread.matchesPasscode(u"2580"));   // nothing read yet
    EXPECT_TRUE(reread.hasPasscode());
    EXPECT_TRUE(reread.matchesPasscode(u"2580"));
    EXPECT_FALSE(reread.matchesPasscode(u"2581"));
}

TEST_F(PasscodeManagerTest, AWriteTheKeychainRefusesIsReportedAndKeepsTheCodeBefore) {
    ASSERT_TRUE(manager.setPasscode(u"2580"));
    const std::optional<std::u16string> before = stored();
    // Only writes fail: setPasscode() can still reload the cache from the record of 2580, for a
    // new code and for clearing alike.
    keychain.failWrites(platform::Error{"test", 1, u"locked", {}});
    for (std::optional<std::u16string_view> code : {std::optional<std::u16string_view>(u"1111"),
                                                    std::optional<std::u16string_view>()}) {
        EXPECT_FALSE(manager.setPasscode(code));
        EXPECT_EQ(stored(), before);
        EXPECT_TRUE(manager.matchesPasscode(u"2580"));
        EXPECT_FALSE(manager.matchesPasscode(u"1111"));
        EXPECT_TRUE(manager.hasPasscode());
    }
}

TEST_F(PasscodeManagerTest, ClearingStoresTheEmptyText) {
    manager.setPasscode(u"2580");
    for (std::optional<std::u16string_view> none : {std::optional<std::u16string_view>(), std::optional<std::u16string_view>(u"")}) {
        // Each round needs a code to clear, or the second would start from an empty item.
        manager.setPasscode(u"1111");
        manager.setPasscode(none);
        EXPECT_EQ(stored(), u"");
        EXPECT_FALSE(manager.passcode());
        EXPECT_FALSE(manager.hasPasscode());
        // The stored empty text marks that there is no code; it is not a code that an empty entry
        // could match.
        EXPECT_FALSE(manager.matchesPasscode(u""));
    }
}

TEST_F(PasscodeManagerTest, ClearingReachesTheKeychainBeforeTheCodeWasEverRead) {
    // Stored by an earlier run; this run never asked hasPasscode.
    ASSERT_TRUE(keychain.set(PasscodeKeychainService, PasscodeKeychainAccount, PasscodeHash::make(u"9999")->encoded()));
    // The cache is empty here although the keychain holds 9999, so a write skipped for an empty
    // cache would leave that code.
    manager.setPasscode(std::nullopt);
    EXPECT_EQ(stored(), u"");
    EXPECT_FALSE(manager.hasPasscode());
}

TEST_F(PasscodeManagerTest, MissingUnreadableOrFailingItemsMeanNoCode) {
    EXPECT_FALSE(manager.hasPasscode());   // no item

    ASSERT_TRUE(keychain.set(PasscodeKeychainService, PasscodeKeychainAccount, u"1234"));   // a code kept as such
    EXPECT_FALSE(manager.hasPasscode());
    EXPECT_FALSE(manager.matchesPasscode(u"1234"));

    manager.setPasscode(u"4321");
    // The item stays while reads fail; only the cache is emptied, and the next good read brings
    // the code back.
    keychain.failReads(true);
    EXPECT_FALSE(manager.hasPasscode());
    EXPECT_FALSE(manager.matchesPasscode(u"4321"));
    keychain.failReads(false);
    EXPECT_TRUE(manager.hasPasscode());
}

}  // namespace
}  // namespace settings
