#pragma once
// The writer of one per-tag array that the row drawing reads
// (outline_view/per_tag_arrays.hpp): a keyed archive of an array under its
// key in the cloud-mirrored defaults, position i belonging to default tag i.
// Arrays are seeded when their feature is switched on, grown to the tag count
// by their list screen and never shrunk.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.hpp"
#include "platform/graphics/color.hpp"

namespace settings {

class PerTagArray {
public:
    // StoredTagAndColors seeded with the light paper colour,
    // DarkStoredTagAndColors with the dark one, StoredTagAndFonts with "Default".
    // The paper colour is read at each seeding: the user may change it while
    // a screen holds the array.
    static PerTagArray lightColors();
    static PerTagArray darkColors();
    static PerTagArray formats();

    const std::string& key() const { return key_; }

    // The stored array; none when missing or unreadable.
    std::optional<platform::Array> read() const;
    // Stores one seed entry per tag, whatever was stored before.
    void seed(std::size_t tagCount) const;
    // Appends seed entries to a shorter stored array and stores it again.
    // A missing array stays missing (none is returned).
    std::optional<platform::Array> grownTo(std::size_t tagCount) const;
    // Puts the entry at the position, growing the array to reach it; nothing
    // when the array is missing.
    void replace(std::size_t position, platform::Value entry) const;

    // A colour as an array entry, in the archived-colour form.
    static platform::Value colorEntry(const platform::Color& color);
    // The colour of an entry; none when the entry is no archived colour.
    static std::optional<platform::Color> colorOf(const platform::Value& entry);

private:
    PerTagArray(std::string_view key, std::function<platform::Value()> seedEntry, bool synchronizesWrites);
    void store(const platform::Array& array) const;

    std::string key_;
    std::function<platform::Value()> seedEntry_;
    bool synchronizesWrites_;
};

}  // namespace settings
