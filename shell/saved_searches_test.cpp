/*
 * Checks adding and listing saved searches, mostly by calling the hub and then reading the cloud
 * store directly, so that what was really stored is compared and not what the code under test
 * reports. Tests that need earlier entries write them to the cloud store before the hub is made.
 */
#include "shell/saved_searches.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/user_defaults.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/testing/hub_test_support.hpp"

namespace shell {
namespace {

using platform::Array;
using platform::Dict;
using platform::Value;

// Spells out the two keys as literals, so a change to the stored format's key constants makes
// these tests fail.
Value entry(std::u16string name, std::u16string query) {
    return Dict{{"nameText", Value(std::move(name))}, {"searchText", Value(std::move(query))}};
}

class SavedSearchesTest : public HubTest {
protected:
    platform::CloudKeyValueStore& cloud() { return platform::CloudKeyValueStore::defaultStore(); }
    // A missing value and one that is not an array both read as empty.
    Array stored() {
        auto value = cloud().object(StoredFilterKeyXYZ);
        return value && value->asArray() ? *value->asArray() : Array{};
    }
};

TEST_F(SavedSearchesTest, AddedQueriesAreKeptSortedByName) {
    auto hub = makeHub();
    hub->makeArrayFromSearch(u"project");
    hub->makeArrayFromSearch(u"@today");
    hub->makeArrayFromSearch(u"Done");
    // Case-sensitive, in character order: "@" < "D" < "p".
    EXPECT_EQ(stored(), (Array{entry(u"@today", u"@today"), entry(u"Done", u"Done"), entry(u"project", u"project")}));
    // Mirrored into the local defaults as well.
    EXPECT_EQ(platform::UserDefaults::standard().array(StoredFilterKeyXYZ), stored());
}

TEST_F(SavedSearchesTest, AnEqualEntryIsNotAddedTwiceButTheListIsSortedAndWrittenBack) {
    // Seeded out of order on purpose: adding "b" again must leave two entries and still swap them.
    cloud().set(StoredFilterKeyXYZ, Array{entry(u"b", u"b"), entry(u"a", u"a")});
    auto hub = makeHub();
    hub->makeArrayFromSearch(u"b");
    EXPECT_EQ(stored(), (Array{entry(u"a", u"a"), entry(u"b", u"b")}));
}

TEST_F(SavedSearchesTest, AQuerySavedUnderAnotherNameIsAddedAgain) {
    // The name differs from the query here, so the new entry (name "@due") is not equal to the
    // seeded one, and it sorts before "Mine" because "@" comes before "M".
    cloud().set(StoredFilterKeyXYZ, Array{entry(u"Mine", u"@due")});
    auto hub = makeHub();
    hub->makeArrayFromSearch(u"@due");
    EXPECT_EQ(stored(), (Array{entry(u"@due", u"@due"), entry(u"Mine", u"@due")}));
}

// Calls the two functions without a hub, over a mirrored store built on the same defaults and
// cloud store.
TEST_F(SavedSearchesTest, NoSavedSearchesUntilOneIsAdded) {
    platform::CloudMirroredDefaults store(platform::UserDefaults::standard(), cloud());
    EXPECT_TRUE(savedSearches(store).empty());
    addSavedSearch(store, u"x");
    EXPECT_EQ(savedSearches(store), (Array{entry(u"x", u"x")}));
}

}  // namespace
}  // namespace shell
