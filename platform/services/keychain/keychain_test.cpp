#include "platform/services/keychain/keychain.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/foundation/container.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/keychain/file_keychain.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

unsigned modeOf(const std::string& p) {
    struct stat st;
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

std::string contentsOf(const std::string& p) {
    auto bytes = FileManager::shared().read(p);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "";
}

class KeychainTest : public TestContext {
protected:
    std::string folder = path::append(containerRoot(), "Library/Keychains");
    std::string file = path::append(folder, FileKeychain::fileName());
};

TEST_F(KeychainTest, FileRoundTripIsOwnerOnly) {
    {
        FileKeychain keychain(file);
        EXPECT_FALSE(keychain.get("rellumo", "server"));
        ASSERT_TRUE(keychain.set("rellumo", "server", u"/Tasks"));
        ASSERT_TRUE(keychain.set("rellumo", "extensions", u"txt ft"));
        ASSERT_TRUE(keychain.set("Vellumpad", "kPasscode", u"salt$hash"));
        ASSERT_TRUE(keychain.set("rellumo", "server", u"/Tâches"));   // update
    }
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);

    FileKeychain reopened(file);
    EXPECT_EQ(reopened.get("rellumo", "server"), u"/Tâches");
    EXPECT_EQ(reopened.get("rellumo", "extensions"), u"txt ft");
    EXPECT_EQ(reopened.get("Vellumpad", "kPasscode"), u"salt$hash");
    EXPECT_FALSE(reopened.get("Vellumpad", "server"));   // accounts belong to their service

    ASSERT_TRUE(reopened.remove("rellumo", "server"));
    ASSERT_TRUE(reopened.remove("rellumo", "server"));   // absent is no error
    EXPECT_FALSE(reopened.get("rellumo", "server"));
    EXPECT_EQ(reopened.get("rellumo", "extensions"), u"txt ft");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(FileManager::shared().contents(folder)->size(), 1u);   // no temporary left behind
}

TEST_F(KeychainTest, AWiderFileIsTightenedOnUse) {
    FileKeychain keychain(file);
    ASSERT_TRUE(keychain.set("s", "a", u"v"));
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(keychain.get("s", "a"), u"v");
    EXPECT_EQ(modeOf(file), 0600u);
}

TEST_F(KeychainTest, ADamagedFileIsNeverOverwritten) {
    FileKeychain keychain(file);
    ASSERT_TRUE(keychain.set("s", "a", u"top secret"));
    std::string damaged = R"({"s": {"a": "top secret", "b": 5}})";
    ASSERT_TRUE(FileManager::shared().writeAtomically(file, Bytes(damaged.begin(), damaged.end()), 0600));
    EXPECT_FALSE(keychain.get("s", "a"));
    auto refused = keychain.set("s", "c", u"other");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().domain, KeychainErrorDomain);
    EXPECT_EQ(utf8(refused.error().localizedDescription).find("secret"), std::string::npos);
    EXPECT_FALSE(keychain.remove("s", "a"));
    EXPECT_EQ(contentsOf(file), damaged);
}

TEST_F(KeychainTest, SharedIsAFileInTheContainerUnlessOneIsInstalled) {
    ASSERT_TRUE(Keychain::shared().set("svc", "acct", u"v"));
    std::string inContainer = path::append(platformContext().container().keychains(), FileKeychain::fileName());
    EXPECT_EQ(FileKeychain(inContainer).get("svc", "acct"), u"v");

    auto& fake = static_cast<InMemoryKeychain&>(Keychain::install(std::make_unique<InMemoryKeychain>()));
    EXPECT_EQ(&Keychain::shared(), &fake);
    EXPECT_FALSE(Keychain::shared().get("svc", "acct"));
}

TEST_F(KeychainTest, InMemoryFakeInjectsFailures) {
    InMemoryKeychain keychain;
    ASSERT_TRUE(keychain.set("s", "a", u"1"));
    keychain.failWrites(Error{std::string(KeychainErrorDomain), -25308, u"interaction not allowed", {}});
    auto refused = keychain.set("s", "a", u"2");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, -25308);
    EXPECT_FALSE(keychain.remove("s", "a"));
    keychain.failReads(true);
    EXPECT_FALSE(keychain.get("s", "a"));
    keychain.failReads(false);
    keychain.failWrites(std::nullopt);
    EXPECT_EQ(keychain.get("s", "a"), u"1");   // nothing changed while failing
    ASSERT_TRUE(keychain.remove("s", "a"));
    EXPECT_FALSE(keychain.get("s", "a"));
}

}  // namespace
}  // namespace platform
