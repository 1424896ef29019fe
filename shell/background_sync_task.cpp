#include "shell/background_sync_task.hpp"

#include <utility>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "shell/background_sync.hpp"
#include "support/logger.hpp"

namespace shell {

BackgroundSyncTask::~BackgroundSyncTask() {
    // A delegate torn down after its platform has nothing left to end.
    if (platform::hasContext()) end();
}

void BackgroundSyncTask::begin() {
    reenteringForeground_ = false;
    if (identifier_ != platform::kInvalidBackgroundTask) end();
    auto alive = alive_.watch();
    // When the time runs out the sync stops and the task ends, so the process is not killed.
    identifier_ = platform::Application::shared().beginBackgroundTask([this, alive] {
        if (alive.expired()) return;
        RELLUMO_LOG(LogLevelWarn, u"Background time ran out; the sync stops");
        if (sync_) sync_->cancelAllSyncs();
        end();
    });
    platform::RunLoop::main().performAfter(
        0, {this, "checkForFinishedBackgroundSync"}, [this] { checkForFinishedBackgroundSync(); }, alive_.watch());
}

void BackgroundSyncTask::checkForFinishedBackgroundSync() {
    if (identifier_ == platform::kInvalidBackgroundTask) return;
    // The application delegate's sync runs the syncs of every window.
    if (sync_ && sync_->isSyncInProgress() && !reenteringForeground_) {
        platform::RunLoop::main().performAfter(
            0, {this, "checkForFinishedBackgroundSync"}, [this] { checkForFinishedBackgroundSync(); }, alive_.watch());
        return;
    }
    end();
}

void BackgroundSyncTask::end() {
    platform::BackgroundTaskId task = std::exchange(identifier_, platform::kInvalidBackgroundTask);
    platform::RunLoop::main().cancelPerforms(this, "checkForFinishedBackgroundSync");
    if (task != platform::kInvalidBackgroundTask) platform::Application::shared().endBackgroundTask(task);
}

}  // namespace shell
