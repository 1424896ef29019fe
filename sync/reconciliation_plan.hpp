#pragma once
// What one pass of a folder reconciliation does, decided from three sides of
// one folder level: the child shadow records, the local entries and the server
// listing (every page). Pure: the folder sync gathers the sides, asks for the
// plan, applies its record edits and runs its steps.
//
// Names are keys: the last path component lower-cased and precomposed. Each
// name gets at most one step per pass, so a download and an upload of the same
// name never race; what a step leaves behind (a merged text, the items a
// local deletion kept) goes up in the clean-up pass.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/services/dropbox/dropbox_metadata.hpp"
#include "sync/shadow_metadata.hpp"

namespace syncing {

// What the decision reads of one child record.
struct RecordFacts {
    std::u16string normalizedName;
    PathState pathState = PathStateNew;
    PlaceholderMark placeholderMark = PlaceholderMark::None;
    bool lastSyncIsDirectory = false;
    std::optional<std::int64_t> lastSyncDate;
    std::optional<std::string> lastSyncID, lastSyncRev;
    bool removedInApp = false;

    static RecordFacts of(const ShadowMetadata& record);
    // The record stands for a version both sides once had: a file downloaded or
    // uploaded, or a folder with its server id. Only such a record's absence on
    // one side is a deletion.
    bool completedSync() const;
    bool isPermanentPlaceholder() const;
};

struct LocalEntry {
    std::string name;   // NFC
    std::string path;   // the folder joined with the name as it is on disk
    bool isDirectory = false, isSymlink = false;
    std::optional<std::int64_t> mtimeNs;   // files; none when the status could not be read
    std::uint64_t size = 0;
    bool isSpecial = false;   // a named pipe, socket or device: never read nor replaced
};

struct FolderSides {
    std::string folderPath;   // local
    std::vector<RecordFacts> records;
    std::vector<LocalEntry> localEntries;
    std::vector<platform::DropboxMetadata> serverEntries;
    std::set<std::u16string> textFileTypes;   // lower-cased extensions that are synced
};

enum class ReconciliationStepKind {
    DeleteLocal,      // the server no longer has it: remove what is unchanged locally
    DeleteServer,     // deleted locally: delete it on the server
    Download,         // bring the server's version (merging local edits when there are some)
    MakeLocalFolder,  // a server folder that is missing locally: made here, no request
    MakePlaceholder,  // a server file missing locally: an empty file, then its download
    RecordFolder,     // a folder both sides have: recorded as synced, no request
    Upload,           // a new or changed local item
};

struct ReconciliationStep {
    ReconciliationStepKind kind;
    std::u16string name;
    std::string localPath;
    std::optional<platform::DropboxMetadata> serverMetadata;
    // DeleteServer of a file: deleted only while the server still has this revision.
    // Upload: written in update mode over this revision; none for a name the server lacks.
    std::optional<std::string> rev;
    // Download: both sides added the name since the last sync, so there is no merge base.
    bool withoutMergeBase = false;
    // Upload of a name the server lists: its path there, in the server's own spelling, which
    // may differ from the local name's normal form.
    std::optional<std::u16string> serverPath;

    friend bool operator==(const ReconciliationStep&, const ReconciliationStep&) = default;
};

// Applied to the child record of `name` before the steps run.
struct RecordEdit {
    std::u16string name;
    bool deleteRecord = false;
    // The item is here again, so a removal through the app no longer explains its absence.
    bool clearRemovedInApp = false;
    std::optional<std::int64_t> clientMTime;
    std::optional<std::u16string> lastSyncName;

    friend bool operator==(const RecordEdit&, const RecordEdit&) = default;
};

struct ReconciliationPlan {
    std::vector<RecordEdit> recordEdits;
    // Local deletions, server deletions, downloads and local creations, uploads;
    // each group sorted by name, ignoring case, digit runs by value.
    std::vector<ReconciliationStep> steps;
    // Local names that share one key (they differ only by case or normalisation);
    // nothing is done for them until one is renamed.
    std::vector<std::u16string> collidingNames;
    // A file on one side and a folder on the other, with no record saying which is newer.
    std::vector<std::u16string> kindClashNames;
    // The local items of those colliding and clashing names, which stay as they are.
    std::map<std::u16string, std::vector<std::string>> localPathsLeftAlone;
    // The local folder holds nothing while several synced items that were not removed
    // through the app would be deleted on the server: they are downloaded again instead.
    bool massDeletionRefused = false;
    // A step of this pass leaves work for a second pass (a kind change).
    bool needsCleanupSync = false;

    static ReconciliationPlan forFolder(const FolderSides& sides);
};

}  // namespace syncing
