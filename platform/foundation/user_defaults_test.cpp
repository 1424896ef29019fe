/*
 * Exercises the settings both in memory and through a file in the test's container. Objects made
 * without a path cover lookup order, conversions and notifications; those with one cover the
 * delayed save, the reading back and the two failures, a file that cannot be parsed and a folder
 * that cannot be made. Time moves only through advanceBy() here, so the save delay is tested
 * without waiting.
 */
#include "platform/foundation/user_defaults.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "platform/foundation/container.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

class UserDefaultsTest : public TestContext {
protected:
    // Only a path; no file exists until a test writes one. The base class is constructed first, so
    // the container can be asked here.
    std::string file = path::append(platformContext().container().preferences(), "com.rellumo.Rellumo.json");
};

TEST_F(UserDefaultsTest, RegistrationNeverHidesStoredValuesAndLaterRegistrationsReplace) {
    UserDefaults defaults;
    defaults.registerDefaults({{"Size", 12}, {"Name", u"first"}});
    defaults.set("Size", 16);
    defaults.registerDefaults({{"Size", 14}});   // replaces the registered 12, keeps "Name"
    EXPECT_EQ(defaults.integer("Size"), 16);
    defaults.remove("Size");
    // Removing the stored 16 uncovers the registered value, by now 14.
    EXPECT_EQ(defaults.integer("Size"), 14);
    EXPECT_EQ(defaults.string("Name"), u"first");
    defaults.registerDefaults({{"Name", u"second"}});
    EXPECT_EQ(defaults.string("Name"), u"second");
    defaults.set("Name", Value());   // null removes
    // A null kept as a stored value would hide the registered "second" here.
    EXPECT_EQ(defaults.string("Name"), u"second");
    EXPECT_FALSE(defaults.object("Missing"));
}

TEST_F(UserDefaultsTest, TypedReadsConvertAsThePlatformDid) {
    // One stored value and what each of the four converting reads must make of it; nullopt stands
    // for a key never set.
    struct Case {
        const char* label;
        std::optional<Value> value;
        bool boolean;
        std::int64_t integer;
        double real;
        std::optional<std::u16string> string;
    };
    // The reads judge a value separately. 0.25 is true although its integer is 0; "YES" is true
    // but holds no number; "-3.5e2x" gives the integer -3, which stops at the point, and the real
    // -350, which takes the exponent. Numbers too large for an integer give the largest one.
    const Case cases[] = {
        {"absent", std::nullopt, false, 0, 0, std::nullopt},
        {"true", Value(true), true, 1, 1, u"1"},
        {"false", Value(false), false, 0, 0, u"0"},
        {"zero", Value(0), false, 0, 0, u"0"},
        {"integer", Value(42), true, 42, 42, u"42"},
        {"real", Value(2.9), true, 2, 2.9, u"2.9"},
        {"negative real", Value(-2.9), true, -2, -2.9, u"-2.9"},
        {"small real", Value(0.25), true, 0, 0.25, u"0.25"},
        {"whole real", Value(3.0), true, 3, 3, u"3"},
        {"huge real", Value(1e30), true, std::numeric_limits<std::int64_t>::max(), 1e30, u"1e+30"},
        {"YES", Value(u"YES"), true, 0, 0, u"YES"},
        {"true text", Value(u"true"), true, 0, 0, u"true"},
        {"no", Value(u"no"), false, 0, 0, u"no"},
        {"leading number", Value(u"  +0012abc"), true, 12, 12, u"  +0012abc"},
        {"zeros", Value(u"000"), false, 0, 0, u"000"},
        {"exponent", Value(u"-3.5e2x"), true, -3, -350, u"-3.5e2x"},
        {"fraction", Value(u".5"), false, 0, 0.5, u".5"},
        {"overflow", Value(u"99999999999999999999"), true, std::numeric_limits<std::int64_t>::max(), 1e20,
         u"99999999999999999999"},
        {"empty", Value(u""), false, 0, 0, u""},
        {"data", Value(Bytes{1, 2}), false, 0, 0, std::nullopt},
        {"array", Value(Array{Value(1)}), false, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh object for each case, so that "absent" finds nothing left under the key.
        UserDefaults defaults;
        if (c.value) defaults.set("k", *c.value);
        EXPECT_EQ(defaults.boolean("k"), c.boolean);
        EXPECT_EQ(defaults.integer("k"), c.integer);
        EXPECT_DOUBLE_EQ(defaults.real("k"), c.real);
        EXPECT_EQ(defaults.string("k"), c.string);
    }

    UserDefaults defaults;
    defaults.set("list", Array{Value(u"a")});
    defaults.set("blob", Bytes{7});
    EXPECT_EQ(defaults.array("list"), (Array{Value(u"a")}));
    EXPECT_EQ(defaults.data("blob"), (Bytes{7}));
    // These two reads do not convert: a value of another type gives nullopt.
    EXPECT_FALSE(defaults.array("blob"));
    EXPECT_FALSE(defaults.data("list"));
}

TEST_F(UserDefaultsTest, EveryWritePostsTheChangeNotificationAtOnce) {
    UserDefaults defaults;
    int posts = 0;
    auto token = NotificationCenter::defaultCenter().observe(std::string(NSUserDefaultsDidChangeNotification), &defaults,
                                                             [&](const Notification&) { ++posts; });
    defaults.registerDefaults({{"a", 1}});
    // Registering does not go through changed(), so it posts nothing.
    EXPECT_EQ(posts, 0);
    defaults.set("a", 2);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(defaults.integer("a"), 2);   // visible at once
    defaults.remove("a");
    defaults.remove("a");   // nothing stored: no change
    // One post came from set() and one from the first remove().
    EXPECT_EQ(posts, 2);
}

TEST_F(UserDefaultsTest, SavesOneSecondAfterTheLastChangeAndReadsBackTypes) {
    FileManager& files = FileManager::shared();
    {
        UserDefaults defaults(file);
        defaults.registerDefaults({{"registered", u"never stored"}});
        defaults.set("int", 7);
        // The first change is due to be saved at 1.0 s. The second, at 0.6 s, moves that to 1.6 s,
        // so at 1.2 s there is still no file.
        advanceBy(0.6);
        defaults.set("real", 1.0);
        advanceBy(0.6);
        EXPECT_FALSE(files.stat(file).exists);   // 1 s after the last change, not the first
        defaults.set("data", Bytes{0, 255});
        defaults.set("date", Date{1234.5});
        defaults.set("nested", Dict{{"list", Array{Value(true), Value(u"x")}}});
        // The last three changes come at 1.2 s and move the save to 2.2 s, just where this step
        // ends.
        advanceBy(1.0);
        EXPECT_TRUE(files.stat(file).exists);
        EXPECT_EQ(files.contents(files.preferences())->size(), 1u);   // no temporary left behind
    }
    // The first object is gone, so these values can only come from the file.
    UserDefaults reread(file);
    EXPECT_EQ(reread.object("int")->type(), Value::Type::Integer);
    // 1.0 must come back as a real, although its value is whole.
    EXPECT_EQ(reread.object("real")->type(), Value::Type::Real);
    EXPECT_EQ(reread.data("data"), (Bytes{0, 255}));
    EXPECT_EQ(reread.object("date")->asDate(), Date{1234.5});
    EXPECT_EQ(*reread.object("nested"), Value(Dict{{"list", Array{Value(true), Value(u"x")}}}));
    // Only stored values are archived, and this object has registered none of its own.
    EXPECT_FALSE(reread.object("registered"));
    // The save has run and rereading changes nothing, so no timer may be left.
    expectNoPending();
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsKeptAside) {
    FileManager& files = FileManager::shared();
    // Begins like a JSON object but is none, so the load reads the bytes and then fails to
    // unarchive them.
    ASSERT_TRUE(files.writeAtomically(file, Bytes{'{', 'b', 'a', 'd'}));
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.object("bad"));
    // The four bytes written above, now under the other name.
    EXPECT_EQ(files.read(file + ".unreadable")->size(), 4u);
    defaults.set("fresh", 1);
    EXPECT_TRUE(defaults.synchronize());
    // A new object reads the file afresh, which shows that the save took the place of the moved
    // file.
    EXPECT_EQ(UserDefaults(file).integer("fresh"), 1);
    // That last load succeeded, and a load that succeeds leaves the file set aside alone.
    EXPECT_EQ(files.read(file + ".unreadable")->size(), 4u);
}

TEST_F(UserDefaultsTest, SynchronizeReportsAFailedWrite) {
    // Made before "blocker" exists, so the load finds no file and has nothing to set aside.
    UserDefaults defaults(path::append(containerRoot(), "blocker/prefs.json"));
    ASSERT_TRUE(FileManager::shared().writeAtomically(path::append(containerRoot(), "blocker"), Bytes{}));   // a file, not a folder
    defaults.set("k", 1);
    // The folder part of the path names a file, so neither the folder nor the settings file in it
    // can be created.
    EXPECT_FALSE(defaults.synchronize());
    // The failed save takes nothing back: the value is still there in memory.
    EXPECT_EQ(defaults.integer("k"), 1);
}

}  // namespace
}  // namespace platform
