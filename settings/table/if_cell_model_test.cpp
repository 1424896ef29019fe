/*
 * Checks that the preferences store and the temporary store behave alike through their common
 * interface, and that values read from a store convert to switch, number and text form by the
 * platform's rules. The settings rows depend on both, since they read whatever type is stored.
 */
#include "settings/table/if_cell_model.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/foundation/value_conversions.hpp"
#include "platform/testing/test_context.hpp"
#include "settings/table/if_preferences_model.hpp"
#include "settings/table/if_temporary_model.hpp"

namespace settings {
namespace {

using platform::Value;

class IFCellModelTest : public platform::TestContext {};

TEST_F(IFCellModelTest, BothStoresKeepValuesByKeyAndRemoveTheKeyForNoValue) {
    IFPreferencesModel preferences;
    IFTemporaryModel temporary(platform::Dict{{"start", Value(u"kept")}});
    EXPECT_EQ(temporary.objectForKey("start"), Value(u"kept"));
    // Runs the same steps through the base class, so neither store can differ in adding, reading
    // or removing a key.
    for (IFCellModel* store : std::initializer_list<IFCellModel*>{&preferences, &temporary}) {
        EXPECT_FALSE(store->objectForKey("key"));
        store->setObject(Value(3), "key");
        EXPECT_EQ(store->objectForKey("key"), Value(3));
        store->setObject(std::nullopt, "key");
        EXPECT_FALSE(store->objectForKey("key"));
    }
    preferences.setObject(Value(true), "written");
    // The preferences store writes through to the standard user defaults, where other code can
    // read the value.
    EXPECT_TRUE(platform::UserDefaults::standard().boolean("written"));
    // The dictionary is live: an entry put in directly is seen by the next read.
    temporary.dictionary().insert_or_assign("live", Value(1));
    EXPECT_EQ(temporary.objectForKey("live"), Value(1));
}

TEST_F(IFCellModelTest, StoredValuesReadWithThePlatformsConversions) {
    struct Case {
        std::optional<Value> value;
        bool on;
        std::int64_t integer;
        float real;
        std::optional<std::u16string> text;
    };
    // Numbers are read from the start of a text after spaces, so " 12abc" gives 12. "YES" counts
    // as on but has the number 0, while "-0.5" counts as off yet keeps its real value. Bytes
    // convert to nothing.
    const std::vector<Case> cases = {
        {std::nullopt, false, 0, 0, std::nullopt},
        {Value(true), true, 1, 1, u"1"},
        {Value(0), false, 0, 0, u"0"},
        {Value(2.75), true, 2, 2.75f, u"2.75"},
        {Value(u" 12abc"), true, 12, 12, u" 12abc"},
        {Value(u"YES"), true, 0, 0, u"YES"},
        {Value(u"-0.5"), false, 0, -0.5f, u"-0.5"},
        {Value(platform::Bytes{1, 2}), false, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? platform::utf8(*c.text) : "none");
        EXPECT_EQ(platform::boolValue(c.value), c.on);
        EXPECT_EQ(platform::integerValue(c.value), c.integer);
        EXPECT_FLOAT_EQ(static_cast<float>(platform::realValue(c.value)), c.real);
        EXPECT_EQ(platform::stringValue(c.value), c.text);
    }
}

}  // namespace
}  // namespace settings
