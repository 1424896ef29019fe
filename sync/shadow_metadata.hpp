#pragma once
// The shadow record of one synced path: what the path was at its last
// successful sync (the persistent fields, kept by the ShadowStore) and, in
// memory only, its sync state and last error. Records form a tree by parent
// that mirrors the folder tree; the root record's name and path are "/".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/foundation/value.hpp"

namespace syncing {

enum PathState : unsigned {
    PathStateNew = 0,                    // a record no step has touched since launch
    PathStateUnsynced = 1,               // no record
    PathStateSynced = 2,
    PathStateError = 3,
    PathStateTemporaryPlaceholder = 4,   // empty local file, its download pending
    PathStatePermanentPlaceholder = 5,   // empty local file for a type that is not synced
};

enum PathActivity : unsigned {
    PathActivityNone = 0,
    PathActivityDownloading = 2,
    PathActivityUploading = 3,
};

// Persisted so that a placeholder is still known as one after a relaunch,
// when the in-memory states have started again from PathStateNew.
enum class PlaceholderMark : int { None = 0, Temporary = 1, Permanent = 2 };

// File times are kept exactly, in nanoseconds since 1970, since the sync
// compares them with file modification times for equality.
std::int64_t nanosecondsSince1970(platform::Date date);

class ShadowStore;

class ShadowMetadata : public std::enable_shared_from_this<ShadowMetadata> {
    struct Passkey {};
    friend class ShadowStore;

public:
    ShadowMetadata(Passkey, ShadowStore* store, std::u16string normalizedName, ShadowMetadata* parent);
    ShadowMetadata(const ShadowMetadata&) = delete;
    ShadowMetadata& operator=(const ShadowMetadata&) = delete;

    const std::u16string& normalizedName() const { return normalizedName_; }
    const std::u16string& normalizedPath() const { return normalizedPath_; }
    // Null for the root record and for a deleted record.
    ShadowMetadata* parent() const { return parent_; }
    const std::vector<std::shared_ptr<ShadowMetadata>>& children() const { return children_; }
    // Deleted from its store, with its ancestor or on its own; holders keep a dead object.
    bool isDeleted() const { return deleted_; }

    const std::optional<std::u16string>& lastSyncName() const { return lastSyncName_; }
    void setLastSyncName(std::optional<std::u16string> name);
    // The server-modified date of the last synced file version, in nanoseconds. Never cleared once set.
    const std::optional<std::int64_t>& lastSyncDate() const { return lastSyncDate_; }
    void setLastSyncDate(std::optional<std::int64_t> nanoseconds);
    // The server's id of a folder. Never cleared once set.
    const std::optional<std::string>& lastSyncID() const { return lastSyncID_; }
    void setLastSyncID(std::optional<std::string> id);
    const std::optional<std::string>& lastSyncHash() const { return lastSyncHash_; }
    void setLastSyncHash(std::optional<std::string> hash);
    bool lastSyncIsDirectory() const { return lastSyncIsDirectory_; }
    void setLastSyncIsDirectory(bool isDirectory);
    const std::optional<std::int64_t>& clientMTime() const { return clientMTime_; }
    void setClientMTime(std::optional<std::int64_t> nanoseconds);
    // The server revision of the last synced file version.
    const std::optional<std::string>& lastSyncRev() const { return lastSyncRev_; }
    void setLastSyncRev(std::optional<std::string> rev);
    PlaceholderMark placeholderMark() const { return placeholderMark_; }
    void setPlaceholderMark(PlaceholderMark mark);
    // The user removed or moved the item through the app since its last sync: its absence is
    // meant, not a folder that went missing.
    bool removedInApp() const { return removedInApp_; }
    void setRemovedInApp(bool removed);

    // The text of the last synced version (the merge base), read from the store on first use.
    const std::optional<std::u16string>& lastSyncText();
    void setLastSyncText(std::optional<std::u16string> text);

    // In memory only.
    PathState pathState() const { return pathState_; }
    void setPathState(PathState state) { pathState_ = state; }
    const std::optional<platform::Error>& pathError() const { return pathError_; }
    void setPathError(std::optional<platform::Error> error) { pathError_ = std::move(error); }

private:
    void changed();

    ShadowStore* store_;   // cleared when the store goes
    std::int64_t rowId_ = 0;   // 0 until the record is in the file
    std::u16string normalizedName_, normalizedPath_;
    ShadowMetadata* parent_;
    std::vector<std::shared_ptr<ShadowMetadata>> children_;
    bool deleted_ = false;
    bool rowChanged_ = false, textChanged_ = false, queuedForSave_ = false;
    bool textLoaded_ = true;   // a new record's text is known: none

    std::optional<std::u16string> lastSyncName_;
    std::optional<std::int64_t> lastSyncDate_, clientMTime_;
    std::optional<std::string> lastSyncID_, lastSyncHash_, lastSyncRev_;
    bool lastSyncIsDirectory_ = false;
    PlaceholderMark placeholderMark_ = PlaceholderMark::None;
    bool removedInApp_ = false;
    std::optional<std::u16string> lastSyncText_;

    PathState pathState_ = PathStateNew;
    std::optional<platform::Error> pathError_;
};

}  // namespace syncing
