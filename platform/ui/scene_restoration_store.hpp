#pragma once
// Where a window's restoration activity outlives the process: the activity
// the scene delegate last answered for its window, kept as JSON in the app
// container's "Library/Saved Application State", so that the next start
// reconnects its first scene with it, as the system restores a session.

#include <optional>
#include <string>

#include "platform/ui/user_activity.hpp"

namespace platform {

class Container;

class SceneRestorationStore {
public:
    explicit SceneRestorationStore(const Container& container);

    // What was kept, or nothing when nothing was or the file cannot be read as an activity.
    std::optional<UserActivity> load() const;
    // Keeps `activity`; nothing forgets what was kept. A failed write is logged and otherwise ignored:
    // losing the restoration costs only the reopening of the last document.
    void save(const std::optional<UserActivity>& activity) const;

private:
    std::string path_;
};

}  // namespace platform
