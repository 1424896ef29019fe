/*
 * Gives row drawing tests a fixed starting state and short helpers to change it. The helpers write
 * to the standard user defaults, in the stored forms that the drawing code reads, and take
 * expected colours from the application hub. The constructor sets up the hub before it stores its
 * own tags, so a test that wants other settings stores them afterwards, before it draws.
 */
#pragma once
// The row drawing's test fixture: the ui layer on a phone, sections made
// from outline lines, the default tags and per-tag arrays stored as the tag
// screens store them, and the theme's colours resolved for one appearance.

#include <string_view>
#include <vector>

#include "model/section.hpp"
#include "outline_view/default_tags.hpp"
#include "outline_view/per_tag_arrays.hpp"
#include "platform/foundation/archive.hpp"
#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/appearance.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_defaults.hpp"
#include "shell/defaults_keys.hpp"

namespace outline_view::testing {

class RowDrawingTest : public platform::UiTestContext {
protected:
    explicit RowDrawingTest(std::string_view preset = "iphone12-14") : UiTestContext(preset) {
        hub();   // registers the defaults, as at launch
        // Written after hub() has registered the defaults. A test replaces the whole string
        // through setDefaultTags().
        defaults().set(DefaultTagsKey, platform::Value(u"done high italic low underline"));
    }

    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    static shell::ApplicationViewController& hub() { return shell::applicationHub(); }
    static model::SectionPtr section(std::u16string_view line) { return model::Section::sectionWithString(line); }

    static void setDefaultTags(std::u16string tags) {
        defaults().set(DefaultTagsKey, platform::Value(std::move(tags)));
    }
    // The array is archived to a single value before it is stored, and the write goes through the
    // store that pairs the user defaults with the cloud store, not to the defaults alone.
    static void storeArray(std::string_view key, platform::Array entries) {
        platform::CloudMirroredDefaults store(defaults(), platform::CloudKeyValueStore::defaultStore());
        store.write(key, platform::Value(platform::archive(platform::Value(std::move(entries)))));
    }
    static void storeColors(std::string_view key, const std::vector<platform::Color>& colors) {
        platform::Array entries;
        for (const platform::Color& color : colors) {
            // The dictionary is copied because the value it comes from is a temporary that ends
            // with this statement, and the copy gets one more entry below.
            platform::Dict entry = *color.toValue().asDict();
            // Marks the entry as a colour, since a plain dictionary in the archive would not say
            // what it stands for.
            entry.emplace("$class", platform::Value(u"Color"));
            entries.emplace_back(std::move(entry));
        }
        storeArray(key, std::move(entries));
    }
    static void storeFormats(const std::vector<std::u16string>& formats) {
        platform::Array entries(formats.begin(), formats.end());
        storeArray(shell::StoredTagAndFonts, std::move(entries));
    }
    // Unlike the per-tag arrays, a type colour is one archived value written straight to the user
    // defaults, without the cloud store.
    static void storeTypeColor(std::string_view key, const platform::Color& color) {
        defaults().set(key, platform::Value(shell::archivedColor(color)));
    }

    // Any appearance other than Light gets the dark ink, and inkShadeOf() chooses in the same way.
    static platform::Color ink(platform::Appearance look = platform::Appearance::Light) {
        return look == platform::Appearance::Light ? hub().inkColor() : hub().darkInkColor();
    }
    static platform::Color inkShadeOf(double p, platform::Appearance look = platform::Appearance::Light) {
        return look == platform::Appearance::Light ? hub().inkColorByPercent(p) : hub().darkInkColorByPercent(p);
    }
};

}  // namespace outline_view::testing
