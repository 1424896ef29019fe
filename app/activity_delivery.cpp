/*
 * Turns an activity's short name into a platform activity and hands it to the application's
 * delegate. One constant table backs the listing, the name check and the delivery, so an entry
 * added there reaches all three.
 */
#include "app/activity_delivery.hpp"

#include <algorithm>
#include <array>

#include "platform/foundation/text.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/user_activity.hpp"
#include "shell/application_controller.hpp"
#include "shell/user_activity_types.hpp"

namespace app {
namespace {

constexpr std::array kActivities = {
    ActivityName{"new-file", shell::NewFileActivitySuffix},
    ActivityName{"new-folder", shell::NewFolderActivitySuffix},
    ActivityName{"settings", shell::OpenSettingsActivitySuffix},
    ActivityName{"font-settings", shell::OpenFCSettingsActivitySuffix},
    ActivityName{"advanced-settings", shell::OpenADSettingsActivitySuffix},
};

}  // namespace

std::span<const ActivityName> activityNames() { return kActivities; }

std::string activityNameList() {
    std::string list;
    // The separator is empty only before the first name, giving "new-file, new-folder" and so on
    // in table order.
    for (const ActivityName& activity : kActivities) list += (list.empty() ? "" : ", ") + std::string(activity.name);
    return list;
}

namespace {

const ActivityName* named(std::string_view name) {
    auto it = std::find_if(kActivities.begin(), kActivities.end(), [&](const ActivityName& a) { return a.name == name; });
    // Points into the constant table, so the result stays valid for the program's whole run; null
    // means no exact, case-sensitive match.
    return it == kActivities.end() ? nullptr : &*it;
}

}  // namespace

bool isActivityName(std::string_view name) { return named(name) != nullptr; }

void deliverActivity(std::string_view name) {
    const ActivityName* known = named(name);
    if (!known) {
        platform::systemLog(u"rellumo: not an activity: " + platform::u16(name));
        return;
    }
    platform::UserActivity activity;
    activity.activityType = shell::activityType(known->suffix);
    platform::ApplicationDelegate* delegate = platform::Application::shared().delegate();
    // With no delegate set yet, the activity is dropped without a log line.
    if (delegate) delegate->continueUserActivity(activity);
}

}  // namespace app
