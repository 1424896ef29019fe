/*
 * Keeps one value per tag as an archived array in the cloud-mirrored defaults. Nothing is cached:
 * a read unarchives the stored data, and a change writes the whole array back. An array has to be
 * seeded before it can be grown or changed, because growing starts from what can be read and gives
 * up when that is nothing.
 */
#include "settings/screens/per_tag_array.hpp"

#include "platform/foundation/archive.hpp"
#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/theme.hpp"

namespace settings {

namespace {

constexpr std::string_view kClassKey = "$class";
constexpr std::u16string_view kColorClass = u"Color";

platform::CloudMirroredDefaults mirroredDefaults() {
    return platform::CloudMirroredDefaults(platform::UserDefaults::standard(),
                                           platform::CloudKeyValueStore::defaultStore());
}

}  // namespace

PerTagArray::PerTagArray(std::string_view key, std::function<platform::Value()> seedEntry, bool synchronizesWrites)
    : key_(key), seedEntry_(std::move(seedEntry)), synchronizesWrites_(synchronizesWrites) {}

PerTagArray PerTagArray::lightColors() {
    return PerTagArray(shell::StoredTagAndColors, [] { return colorEntry(shell::theme().paperColor()); }, true);
}

PerTagArray PerTagArray::darkColors() {
    return PerTagArray(shell::DarkStoredTagAndColors, [] { return colorEntry(shell::theme().darkPaperColor()); },
                       true);
}

PerTagArray PerTagArray::formats() {
    return PerTagArray(shell::StoredTagAndFonts, [] { return platform::Value(u"Default"); }, false);
}

// Relies on the colour's value being a dictionary. The class mark added here is what colorOf looks
// for, so an entry built without it would not be taken for a colour. emplace leaves a mark that is
// already present as it is.
platform::Value PerTagArray::colorEntry(const platform::Color& color) {
    platform::Dict entry = *color.toValue().asDict();
    entry.emplace(std::string(kClassKey), platform::Value(std::u16string(kColorClass)));
    return platform::Value(std::move(entry));
}

std::optional<platform::Color> PerTagArray::colorOf(const platform::Value& entry) {
    const platform::Value* tag = entry.find(kClassKey);
    if (!tag || !tag->asString() || *tag->asString() != kColorClass) return std::nullopt;
    return platform::Color::fromValue(entry);
}

// None also covers a stored value that is not data, data that does not unarchive, and an archive
// whose root is not an array. grownTo and replace then leave the stored value untouched, while
// seed overwrites it.
std::optional<platform::Array> PerTagArray::read() const {
    std::optional<platform::Value> stored = mirroredDefaults().read(key_);
    if (!stored || !stored->asData()) return std::nullopt;
    std::optional<platform::Value> root = platform::unarchive(*stored->asData());
    if (!root || !root->asArray()) return std::nullopt;
    return *root->asArray();
}

void PerTagArray::store(const platform::Array& array) const {
    platform::CloudMirroredDefaults defaults = mirroredDefaults();
    defaults.write(key_, platform::Value(platform::archive(platform::Value(array))));
    // The colour arrays ask for this and the format array does not, so a format change is written
    // but not synchronized here.
    if (synchronizesWrites_) defaults.synchronize();
}

void PerTagArray::seed(std::size_t tagCount) const { store(platform::Array(tagCount, seedEntry_())); }

// An array that is long enough is returned without a write. With one stored entry and a tag count
// of 4, three seed entries are added and the result is stored.
std::optional<platform::Array> PerTagArray::grownTo(std::size_t tagCount) const {
    std::optional<platform::Array> array = read();
    if (!array || array->size() >= tagCount) return array;
    array->resize(tagCount, seedEntry_());
    store(*array);
    return array;
}

// Position 3 needs four entries, hence the + 1. When the array has to grow it is stored twice:
// first by grownTo with a seed at the position, then here with the entry in its place.
void PerTagArray::replace(std::size_t position, platform::Value entry) const {
    std::optional<platform::Array> array = grownTo(position + 1);
    if (!array) return;
    (*array)[position] = std::move(entry);
    store(*array);
}

}  // namespace settings
