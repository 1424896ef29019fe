#pragma once
// The app's user activities as a desktop asks for them: the actions of the
// desktop entry (rellumo.desktop) start `rellumo --activity NAME`, which the
// program on the container continues as the system continues an activity
// (a new document or folder in the open folder, a settings screen), once no
// lock is shown.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

struct ActivityName {
    std::string_view name;     // "new-file", as --activity takes it
    std::string_view suffix;   // ".newFile", after the bundle identifier
};

// Every name --activity takes.
std::span<const ActivityName> activityNames();
// The names joined with ", ", for messages.
std::string activityNameList();
bool isActivityName(std::string_view name);

// Continues the named activity in the application; an unknown name is logged and dropped.
void deliverActivity(std::string_view name);

}  // namespace app
