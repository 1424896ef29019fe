#pragma once
// The background time a delegate asks for when it leaves the foreground with
// a sync running: the task ends once the sync is over or the app comes back,
// and when the time runs out the sync stops first, so the process is not
// killed. The application delegate and each window's delegate hold one.

#include <memory>
#include <utility>

#include "platform/foundation/lifetime_token.hpp"
#include "platform/ui/application.hpp"

namespace shell {

class BackgroundSync;

class BackgroundSyncTask {
public:
    // `sync` is the delegate's, and may be null.
    explicit BackgroundSyncTask(std::shared_ptr<BackgroundSync> sync) : sync_(std::move(sync)) {}
    ~BackgroundSyncTask();
    BackgroundSyncTask(const BackgroundSyncTask&) = delete;
    BackgroundSyncTask& operator=(const BackgroundSyncTask&) = delete;

    // Ends a task still running and asks for a new one.
    void begin();
    // The app is coming back: the task ends at the next check.
    void reenterForeground() { reenteringForeground_ = true; }
    void end();

    bool reenteringForeground() const { return reenteringForeground_; }
    platform::BackgroundTaskId identifier() const { return identifier_; }

private:
    void checkForFinishedBackgroundSync();

    const std::shared_ptr<BackgroundSync> sync_;
    bool reenteringForeground_ = false;
    platform::BackgroundTaskId identifier_ = platform::kInvalidBackgroundTask;
    platform::LifetimeToken alive_;
};

}  // namespace shell
