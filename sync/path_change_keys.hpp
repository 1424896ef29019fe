#pragma once
// Names of the file store's broadcasts and of their user-info keys.
//
// "PathsChangedNotification" carries, under each change key, an array of the
// local paths (strings) that changed that way during one run-loop turn, each
// once; under MovedPathsKey an array of {FromPathKey, ToPathKey} dictionaries.
// Observers treat a missing key, or missing user info, as no change.

#include <string_view>

namespace syncing {

inline constexpr std::string_view PathsChangedNotification = "PathsChangedNotification";
inline constexpr std::string_view CreatedPathsKey = "CreatedPathsKey";
inline constexpr std::string_view ModifiedPathsKey = "ModifiedPathsKey";
inline constexpr std::string_view RemovedPathsKey = "RemovedPathsKey";
inline constexpr std::string_view MovedPathsKey = "MovedPathsKey";
inline constexpr std::string_view FromPathKey = "FromPathKey";
inline constexpr std::string_view ToPathKey = "ToPathKey";
inline constexpr std::string_view StateChangedPathsKey = "StateChangedPathsKey";
inline constexpr std::string_view ActivityChangedPathsKey = "ActivityChangedPathsKey";

// Frame each folder sync ({PathKey: the folder's local path}); posted and observed by one path controller.
inline constexpr std::string_view BeginingFolderSyncNotification = "BeginingFolderSyncNotification";
inline constexpr std::string_view EndingFolderSyncNotification = "EndingFolderSyncNotification";
inline constexpr std::string_view PathKey = "PathKey";

// The results of a Dropbox login.
inline constexpr std::string_view PathControllerLinkedNotification = "PathControllerLinkedNotification";
inline constexpr std::string_view PathControllerLinkFailedNotification = "PathControllerLinkFailedNotification";

}  // namespace syncing
