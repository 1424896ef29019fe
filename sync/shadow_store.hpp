#pragma once
// The persistent shadow records in one SQLite file ("ShadowMetadata.sqlite"),
// with their index by normalized path. Opening loads every record (their
// last-synced texts are read lazily); changes stay in memory until save().
// Used from the main thread only; each path controller opens its own.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/error.hpp"
#include "sync/shadow_metadata.hpp"
#include "sync/sqlite_database.hpp"

namespace syncing {

inline constexpr const char* ShadowStoreErrorDomain = "ShadowStoreErrorDomain";
// The store cannot be used as it is (not a database, unreadable): it is left alone.
inline constexpr int ShadowStoreCannotOpenErrorCode = 1;
// The store was written by a newer version of the app.
inline constexpr int ShadowStoreNewerSchemaErrorCode = 2;
// SQLite's integrity check fails, or the records do not form one tree from the root
// (a parent cycle, an orphan, fewer records read than the index lists).
inline constexpr int ShadowStoreDamagedErrorCode = 4;

class ShadowStore {
    struct Passkey {};

public:
    // The schema version this build writes (PRAGMA user_version).
    static constexpr int kSchemaVersion = 3;

    // Opens or creates the store and brings its schema up to date. A store
    // that cannot be opened is an error for the user: without records every
    // file would look new on both sides. A damaged one is never read in part:
    // it fails with ShadowStoreDamagedErrorCode.
    static platform::Result<std::unique_ptr<ShadowStore>> open(const std::string& path);
    // Removes the store file and its journals (the unlink starts afresh).
    static void removeFiles(const std::string& path);
    // Moves the store file and its journals to the same names with ".damaged" before the
    // suffix, replacing an older damaged copy.
    static platform::Result<void> setFilesAside(const std::string& path);

    ShadowStore(Passkey, std::string path, SQLiteDatabase db);
    ~ShadowStore();
    ShadowStore(const ShadowStore&) = delete;
    ShadowStore& operator=(const ShadowStore&) = delete;

    const std::string& path() const { return path_; }

    // The record of a normalized path ("/" is the root). With create, a
    // missing record is made, together with every missing ancestor.
    std::shared_ptr<ShadowMetadata> shadowMetadataForNormalizedPath(const std::u16string& normalizedPath,
                                                                    bool createNewLocalIfNeeded);
    // Deletes the record and its descendants from the index and (at the next save) from the file.
    void deleteShadowMetadata(const std::shared_ptr<ShadowMetadata>& recordToDelete);
    void deleteShadowMetadataForNormalizedPath(const std::u16string& normalizedPath);
    void setShadowMetadata(const std::shared_ptr<ShadowMetadata>& record, const std::u16string& normalizedPath);

    const std::unordered_map<std::u16string, std::shared_ptr<ShadowMetadata>>& normalizedPathsToShadowMetadatas() const {
        return index_;
    }
    bool hasChanges() const { return !pending_.empty() || !deletedRowIds_.empty(); }

    // Writes every change in one transaction. A failure keeps the changes for the next save.
    platform::Result<void> save();
    // save(), logging a failure; the answer says whether it saved.
    bool saveState();

private:
    friend class ShadowMetadata;
    platform::Result<void> loadRecords();
    void noteChanged(ShadowMetadata& record);
    std::optional<std::u16string> loadText(ShadowMetadata& record);
    void uncacheShadowMetadata(ShadowMetadata& record);
    std::shared_ptr<ShadowMetadata> makeRecord(std::u16string normalizedName, ShadowMetadata* parent);
    platform::Result<void> insertRow(ShadowMetadata& record, std::vector<ShadowMetadata*>& inserted);
    platform::Result<void> writeChanges(std::vector<ShadowMetadata*>& inserted);

    std::string path_;
    SQLiteDatabase db_;
    std::unordered_map<std::u16string, std::shared_ptr<ShadowMetadata>> index_;
    std::vector<std::shared_ptr<ShadowMetadata>> pending_;   // changed since the last save, in change order
    std::vector<std::int64_t> deletedRowIds_;
};

}  // namespace syncing
