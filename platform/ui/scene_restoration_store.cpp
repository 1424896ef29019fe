#include "platform/ui/scene_restoration_store.hpp"

#include "platform/foundation/container.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/json.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"

namespace platform {
namespace {

constexpr std::string_view kFile = "restoration.json";

}  // namespace

SceneRestorationStore::SceneRestorationStore(const Container& container)
    : path_(path::append(container.savedState(), kFile)) {}

std::optional<UserActivity> SceneRestorationStore::load() const {
    if (!FileManager::shared().stat(path_).exists) return std::nullopt;
    auto bytes = FileManager::shared().read(path_);
    if (!bytes) return std::nullopt;
    auto parsed = parseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!parsed || !parsed->asDict()) return std::nullopt;
    const Value* type = parsed->find("activityType");
    if (!type || !type->asString()) return std::nullopt;
    UserActivity activity;
    activity.activityType = utf8(*type->asString());
    if (const Value* title = parsed->find("title"); title && title->asString()) activity.title = *title->asString();
    if (const Value* info = parsed->find("userInfo"); info && info->asDict()) activity.userInfo = *info->asDict();
    return activity;
}

void SceneRestorationStore::save(const std::optional<UserActivity>& activity) const {
    if (!activity) return;
    const std::string text = toJson(Value(Dict{{"activityType", Value(u16(activity->activityType))},
                                               {"title", Value(activity->title)},
                                               {"userInfo", Value(activity->userInfo)}}));
    auto written = FileManager::shared().writeAtomically(
        path_, BytesView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0600);
    if (!written) systemLog(u"The window's state cannot be kept: " + written.error().localizedDescription);
}

}  // namespace platform
