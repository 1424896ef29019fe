// The coalesced path-change notifications of PathController.

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "sync/path_controller.hpp"

namespace syncing {

namespace {
// Together with the controller's address this names the scheduled post, so that it can be
// cancelled.
constexpr std::string_view kPostSelector = "postQueuedPathChangedNotifications";
}

void PathController::enqueuePathChangedNotification(std::string_view localPath, std::string_view changeType) {
    // Only the change that opens a batch schedules a post; later ones in the same turn just join
    // the batch.
    if (!pendingPathChangedNotificationUserInfo_) {
        pendingPathChangedNotificationUserInfo_.emplace();
        // A weak pointer, so that a waiting post neither keeps the controller alive nor runs on a
        // released one.
        std::weak_ptr<PathController> weak = weak_from_this();
        platform::RunLoop::main().performAfter(0, {this, kPostSelector}, [weak] {
            if (auto self = weak.lock()) self->postQueuedPathChangedNotifications();
        });
    }
    auto& pending = *pendingPathChangedNotificationUserInfo_;
    // The set decides whether the pair of key and path is new; the vector keeps first-queued
    // order. The same path under another key is a separate entry.
    if (pending.seen.emplace(std::string(changeType), std::string(localPath)).second)
        pending.paths[std::string(changeType)].emplace_back(localPath);
}

void PathController::enqueueMovedPathNotification(std::string_view fromPath, std::string_view toPath) {
    enqueuePathChangedNotification(std::string(fromPath) + '\0' + std::string(toPath), MovedPathsKey);
}

void PathController::postQueuedPathChangedNotifications() {
    platform::Dict userInfo;
    // The batch is taken out before posting, so a change queued by an observer opens a new batch
    // with its own post. With nothing pending an empty notification still goes out.
    if (auto pending = std::exchange(pendingPathChangedNotificationUserInfo_, std::nullopt)) {
        for (const auto& [key, paths] : pending->paths) {
            platform::Array items;
            for (const auto& path : paths) {
                if (key == MovedPathsKey) {
                    const auto split = path.find('\0');
                    platform::Dict move;
                    move[std::string(FromPathKey)] = platform::Value(platform::u16(path.substr(0, split)));
                    move[std::string(ToPathKey)] = platform::Value(platform::u16(path.substr(split + 1)));
                    items.emplace_back(std::move(move));
                } else {
                    items.push_back(platform::Value(platform::u16(path)));
                }
            }
            userInfo.emplace(key, platform::Value(std::move(items)));
        }
    }
    platform::NotificationCenter::defaultCenter().post(PathsChangedNotification, this, std::move(userInfo));
}

void PathController::postFolderSyncNotification(std::string_view name, const std::string& folderPath) {
    platform::Dict userInfo;
    userInfo[std::string(PathKey)] = platform::Value(platform::u16(folderPath));
    platform::NotificationCenter::defaultCenter().post(name, this, std::move(userInfo));
    // Held requests are handed on after the observers have heard that the folder's sync ended.
    if (name == EndingFolderSyncNotification) requestHeldFolderSyncs();
}

}  // namespace syncing
