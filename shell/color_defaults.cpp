/*
 * Stores a colour as an archived dictionary with an added class tag, and reads it back only when
 * that tag matches; data that is missing or fails a step gives nullopt, so callers can fall back.
 */
#include "shell/color_defaults.hpp"

#include "platform/foundation/archive.hpp"
#include "platform/foundation/user_defaults.hpp"

namespace shell {

namespace {

constexpr std::string_view kClassKey = "$class";
constexpr char16_t kColorClass[] = u"Color";

}  // namespace

platform::Bytes archivedColor(const platform::Color& color) {
    platform::Dict object = *color.toValue().asDict();
    object.emplace(std::string(kClassKey), platform::Value(kColorClass));
    return platform::archive(platform::Value(std::move(object)));
}

std::optional<platform::Color> unarchivedColor(platform::BytesView data) {
    auto object = platform::unarchive(data);
    if (!object) return std::nullopt;
    const platform::Value* tag = object->find(kClassKey);
    // The tag is checked before the components, so an archive of some other object is not read as
    // a colour.
    if (!tag || !tag->asString() || *tag->asString() != kColorClass) return std::nullopt;
    return platform::Color::fromValue(*object);
}

std::optional<platform::Color> colorForDefaultsKey(std::string_view key) {
    auto data = platform::UserDefaults::standard().data(key);
    if (!data) return std::nullopt;
    return unarchivedColor(*data);
}

}  // namespace shell
