/*
 * Exercises the cloud store and its defaults mirror in a temporary container. Two stores opened on
 * the same path act as two devices, and changes pass between them only through synchronize() or a
 * simulated external change. Announcements are posted to the main loop, so the tests run it before
 * checking what a recorder heard.
 */
#include "platform/foundation/cloud_key_value_store.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

class CloudKeyValueStoreTest : public TestContext {
protected:
    // Its folder doesn't exist at first, so a first synchronize() also has to create it.
    std::string shared = path::append(containerRoot(), "cloud/CloudKVS.json");

    // Records the external-change announcements of one store.
    struct Recorder {
        // The callback captures this, so a recorder must stay at the same address while it is
        // observing.
        Recorder(CloudKeyValueStore& store) {
            token = NotificationCenter::defaultCenter().observe(
                std::string(NSUbiquitousKeyValueStoreDidChangeExternallyNotification), &store, [this](const Notification& n) {
                    std::vector<std::string> keys;
                    // Unwraps the names unchecked, so the announcement must hold an array made up
                    // of strings.
                    for (const auto& k : *n.userInfo.find(NSUbiquitousKeyValueStoreChangedKeysKey)->second.asArray())
                        keys.push_back(utf8(*k.asString()));
                    reasons.push_back(*n.userInfo.find(NSUbiquitousKeyValueStoreChangeReasonKey)->second.asInteger());
                    posts.push_back(keys);
                });
        }
        std::vector<std::vector<std::string>> posts;
        std::vector<std::int64_t> reasons;
        ObserverToken token;
    };
};

TEST_F(CloudKeyValueStoreTest, MirrorPrefersTheCloudAndCopiesLocalValuesUp) {
    UserDefaults defaults;
    CloudKeyValueStore cloud;
    CloudMirroredDefaults mirror(defaults, cloud);
    defaults.set("local", u"mine");
    cloud.set("both", u"cloud");
    // Differs from the cloud's value, so the read below shows which store is preferred.
    defaults.set("both", u"local");

    EXPECT_EQ(mirror.read("both"), Value(u"cloud"));
    EXPECT_EQ(mirror.read("local"), Value(u"mine"));
    EXPECT_EQ(cloud.object("local"), Value(u"mine"));   // copied into the cloud
    EXPECT_FALSE(mirror.read("neither"));
    // A read that finds nothing must not leave an entry in the cloud either.
    EXPECT_FALSE(cloud.object("neither"));

    mirror.write("filters", Array{Value(u"@today")});
    EXPECT_EQ(defaults.array("filters"), (Array{Value(u"@today")}));
    EXPECT_EQ(cloud.object("filters"), Value(Array{Value(u"@today")}));
}

TEST_F(CloudKeyValueStoreTest, SynchronizeFlushesBothStores) {
    std::string prefs = path::append(containerRoot(), "prefs.json");
    UserDefaults defaults(prefs);
    CloudKeyValueStore cloud(shared);
    CloudMirroredDefaults mirror(defaults, cloud);
    mirror.write("k", 3);
    EXPECT_TRUE(mirror.synchronize());
    // Fresh instances read the files again, proving that the value reached the disk and not just
    // memory.
    EXPECT_EQ(UserDefaults(prefs).integer("k"), 3);
    EXPECT_EQ(CloudKeyValueStore(shared).object("k"), Value(3));
}

TEST_F(CloudKeyValueStoreTest, TwoDevicesShareOneFile) {
    CloudKeyValueStore phone(shared), tablet(shared);
    UserDefaults tabletDefaults;
    CloudMirroredDefaults tabletMirror(tabletDefaults, tablet);
    Recorder heard(tablet);
    // Must come before the tablet synchronizes, since earlier announcements would be dropped.
    tablet.startChangeNotifications();

    phone.set("color", u"red");
    phone.set("size", 3);
    ASSERT_TRUE(phone.synchronize());
    tablet.set("size", 4);   // the tablet's own change wins over the file's
    // The file holds color red and size 3. The tablet takes over color, writes its own size 4, and
    // so announces color alone.
    ASSERT_TRUE(tablet.synchronize());
    EXPECT_EQ(tablet.object("color"), Value(u"red"));
    EXPECT_EQ(tablet.object("size"), Value(4));
    EXPECT_TRUE(heard.posts.empty());   // announced on a later turn, on main
    runOneTurn();
    ASSERT_EQ(heard.posts.size(), 1u);
    EXPECT_EQ(heard.posts[0], (std::vector<std::string>{"color"}));
    EXPECT_EQ(heard.reasons[0], NSUbiquitousKeyValueStoreServerChange);
    EXPECT_EQ(tabletDefaults.string("color"), u"red");   // the mirror copied it down

    // The phone last saw size 3 and has nothing queued, so it takes over the tablet's 4.
    ASSERT_TRUE(phone.synchronize());
    EXPECT_EQ(phone.object("size"), Value(4));
    phone.remove("color");
    ASSERT_TRUE(phone.synchronize());
    // The file no longer has color but the tablet's base does, which marks it as removed by
    // another store.
    ASSERT_TRUE(tablet.synchronize());
    runOneTurn();
    EXPECT_FALSE(tablet.object("color"));
    ASSERT_EQ(heard.posts.size(), 2u);
    EXPECT_EQ(heard.posts[1], (std::vector<std::string>{"color"}));
}

TEST_F(CloudKeyValueStoreTest, SimulatedExternalChangeReloadsAndAnnouncesOnlyWhenStarted) {
    // The tablet opens before the phone writes, so it can learn of the theme only by reloading.
    CloudKeyValueStore phone(shared), tablet(shared);
    Recorder heard(tablet);
    phone.set("theme", u"dark");
    ASSERT_TRUE(phone.synchronize());

    tablet.simulateExternalChange({"theme"});
    runUntilIdle();
    EXPECT_EQ(tablet.object("theme"), Value(u"dark"));
    EXPECT_TRUE(heard.posts.empty());   // not started yet

    tablet.startChangeNotifications();
    // The file has no "gone" key, yet the announcement lists it: the given keys are passed on
    // without checking for a difference.
    tablet.simulateExternalChange({"theme", "gone"});
    runUntilIdle();
    ASSERT_EQ(heard.posts.size(), 1u);
    EXPECT_EQ(heard.posts[0], (std::vector<std::string>{"theme", "gone"}));
}

TEST_F(CloudKeyValueStoreTest, ADamagedFileIsKeptAsideNotOverwritten) {
    FileManager& files = FileManager::shared();
    ASSERT_TRUE(files.createDirectory(path::deletingLastComponent(shared), true));
    // A truncated array: two bytes that don't parse.
    ASSERT_TRUE(files.writeAtomically(shared, Bytes{'[', '1'}));
    CloudKeyValueStore store(shared);
    EXPECT_TRUE(files.stat(shared + ".unreadable").exists);
    store.set("k", 1);
    // The constructor has moved the damaged file away, so this finds no file and writes a new one.
    EXPECT_TRUE(store.synchronize());
    // Still the original two bytes, untouched by the write.
    EXPECT_EQ(files.read(shared + ".unreadable")->size(), 2u);
}

}  // namespace
}  // namespace platform
