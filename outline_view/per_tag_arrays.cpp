#include "outline_view/per_tag_arrays.hpp"

#include "platform/foundation/archive.hpp"
#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "shell/defaults_keys.hpp"

namespace outline_view {

namespace {

constexpr std::string_view kClassKey = "$class";
constexpr std::u16string_view kColorClass = u"Color";

// The unarchived array under the key, or none.
std::optional<platform::Array> storedArray(std::string_view key) {
    platform::CloudMirroredDefaults store(platform::UserDefaults::standard(),
                                          platform::CloudKeyValueStore::defaultStore());
    std::optional<platform::Value> stored = store.read(key);
    if (!stored || !stored->asData()) return std::nullopt;
    std::optional<platform::Value> root = platform::unarchive(*stored->asData());
    if (!root || !root->asArray()) return std::nullopt;
    return *root->asArray();
}

std::optional<platform::Color> archivedColorEntry(const platform::Value& entry) {
    const platform::Value* tag = entry.find(kClassKey);
    if (!tag || !tag->asString() || *tag->asString() != kColorClass) return std::nullopt;
    return platform::Color::fromValue(entry);
}

}  // namespace

std::vector<std::optional<platform::Color>> storedTagColors(std::string_view key) {
    std::vector<std::optional<platform::Color>> colors;
    if (auto array = storedArray(key))
        for (const platform::Value& entry : *array) colors.push_back(archivedColorEntry(entry));
    return colors;
}

std::vector<std::u16string> storedTagFormats() {
    std::vector<std::u16string> formats;
    if (auto array = storedArray(shell::StoredTagAndFonts))
        for (const platform::Value& entry : *array)
            formats.push_back(entry.asString() ? *entry.asString() : std::u16string());
    return formats;
}

}  // namespace outline_view
