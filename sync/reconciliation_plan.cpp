/*
 * Compares three views of one folder, namely the sync records, the local entries and the server's
 * listing, and turns their differences into a list of steps and record edits, without touching
 * disk or server itself. The planner joins the views under one normalized key per name, and
 * decides each name by which sides are present and what the record says was last synced. Only then
 * does it look at the result as a whole, to refuse a mass deletion and to sort. The phases share
 * the name map and positions into the unsorted plan, so their order is fixed. The input is
 * borrowed for the length of the call, while the steps carry copies.
 */
#include "sync/reconciliation_plan.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "support/string_helpers.hpp"
#include "sync/text_file_types.hpp"

namespace syncing {

using platform::DropboxMetadata;
using Kind = ReconciliationStepKind;

RecordFacts RecordFacts::of(const ShadowMetadata& record) {
    RecordFacts facts;
    facts.normalizedName = record.normalizedName();
    facts.pathState = record.pathState();
    facts.placeholderMark = record.placeholderMark();
    facts.lastSyncIsDirectory = record.lastSyncIsDirectory();
    facts.lastSyncDate = record.lastSyncDate();
    facts.lastSyncID = record.lastSyncID();
    facts.lastSyncRev = record.lastSyncRev();
    facts.removedInApp = record.removedInApp();
    return facts;
}

// Either sign is enough, so a record where only the mark or only the path state says permanent
// still counts.
bool RecordFacts::isPermanentPlaceholder() const {
    return placeholderMark == PlaceholderMark::Permanent || pathState == PathStatePermanentPlaceholder;
}

// A folder counts as synced once it has a server ID, a file once it has a sync date and no sign of
// being a placeholder. A dated record still marked as a temporary placeholder is therefore
// incomplete, and its missing file is not taken for a deletion.
bool RecordFacts::completedSync() const {
    if (lastSyncIsDirectory) return lastSyncID.has_value();
    return lastSyncDate.has_value() && placeholderMark == PlaceholderMark::None &&
           pathState != PathStateTemporaryPlaceholder && pathState != PathStatePermanentPlaceholder;
}

namespace {

// Local and server names meet under this key. Records bring their own normalizedName, which must
// be in the same form or a record would never find its file.
std::u16string keyOf(std::u16string_view name) { return shell::normalizedDropboxPath(name); }

// The server's spelling of the entry's name, as it lists it (the key precomposes, the
// name does not), or none when it cannot be a name in a local folder.
std::optional<std::u16string> serverName(const DropboxMetadata& entry) {
    std::u16string_view display = entry.pathDisplay;
    std::u16string name(display.substr(display.rfind(u'/') == std::u16string_view::npos ? 0 : display.rfind(u'/') + 1));
    if (name.empty()) name = entry.name;
    // The name is later appended to the folder path, so a ".." or a slash in it would lead to a
    // place outside this folder.
    if (name.empty() || name == u"." || name == u".." || name.find(u'\0') != std::u16string::npos ||
        name.find(u'/') != std::u16string::npos)
        return std::nullopt;
    return name;
}

enum class Side { Absent, File, Folder };

// What is known of one name. The pointers lead into the FolderSides being planned, and
// serverSpelling is set together with server. An entry is made only when one of the pointers is,
// so a name with neither record nor server entry has a local one, which upload() relies on.
struct Sides {
    const RecordFacts* record = nullptr;
    const LocalEntry* local = nullptr;
    const DropboxMetadata* server = nullptr;
    std::optional<std::u16string> serverSpelling;
};

// Good for a single run: nothing resets the map, the counter or the stored positions, and the plan
// is filled in place.
class Planner {
public:
    Planner(const FolderSides& sides, ReconciliationPlan& plan) : sides_(sides), plan_(plan) {}

    void run() {
        gather();
        for (auto& [name, entry] : byName_) decide(name, entry);
        // Has to come before order(): it finds steps by their position, and changing their kind
        // also changes the group they sort into.
        refuseMassDeletion();
        order();
    }

private:
    void gather() {
        std::set<std::u16string> skipped;
        // Files of types the sync leaves alone still take their names on their side.
        std::map<std::u16string, const LocalEntry*> unlistedLocalFiles;
        std::set<std::u16string> unlistedServerFiles;
        // Should two records share a normalized name, the later one wins.
        for (const auto& record : sides_.records) byName_[record.normalizedName].record = &record;

        std::map<std::u16string, std::vector<const LocalEntry*>> local;
        for (const auto& entry : sides_.localEntries) {
            if (entry.name.empty() || entry.name == "." || entry.name == "..") continue;
            // A name that is not UTF-8 cannot be a name on the server, and has no key of its own.
            const std::string diskName = platform::path::lastComponent(entry.path);
            if (!platform::u16Strict(platform::BytesView(reinterpret_cast<const std::uint8_t*>(diskName.data()), diskName.size())))
                continue;
            std::u16string name = platform::nfc(platform::u16(entry.name));
            std::u16string key = keyOf(name);
            // A link could make an upload read, or a download write, outside the folder;
            // reading a pipe could block, and neither may be replaced by a download.
            if (entry.isSymlink || entry.isSpecial) {
                // The key is remembered rather than just passed over. Were its record to stay in
                // the map without a local side, the item would look deleted here and be deleted on
                // the server.
                skipped.insert(key);
                continue;
            }
            // Folders are not filtered by type. An unlisted file is not put into skipped either,
            // so a record left under its name sees both sides absent and is dropped, with the
            // files themselves untouched.
            if (!entry.isDirectory && !hasTextFileType(platform::utf8(name), sides_.textFileTypes)) {
                unlistedLocalFiles[key] = &entry;
                continue;
            }
            // Several entries can share a key when the disk tells apart spellings that the key
            // does not. They are collected first, so that a collision is seen before any of them
            // is chosen.
            local[key].push_back(&entry);
        }
        for (auto& [key, entries] : local) {
            if (entries.size() > 1) {
                plan_.collidingNames.push_back(key);
                for (const LocalEntry* entry : entries) plan_.localPathsLeftAlone[key].push_back(entry->path);
                skipped.insert(key);
                continue;
            }
            byName_[key].local = entries.front();
            // Links, unlisted types and colliding names do not add to this count, which
            // refuseMassDeletion() reads.
            ++localNamesTaken_;
        }

        std::map<std::u16string, int> serverCount;
        for (const auto& entry : sides_.serverEntries) {
            // A deleted entry leaves the server side absent, yet it still makes the listing
            // non-empty, so it does allow deletions to be concluded.
            if (entry.isDeleted()) continue;
            auto spelling = serverName(entry);
            if (!spelling) continue;
            if (!entry.isFolder() && !hasTextFileType(platform::utf8(*spelling), sides_.textFileTypes)) {
                unlistedServerFiles.insert(keyOf(*spelling));
                continue;
            }
            std::u16string key = keyOf(*spelling);
            // The first of two entries with the same key is already in the map by now; the erase
            // below takes it out again, along with the record and the local side.
            if (++serverCount[key] > 1) {
                skipped.insert(key);
                continue;
            }
            byName_[key].server = &entry;
            byName_[key].serverSpelling = spelling;
        }
        // An empty listing never counts as deletions on the server.
        emptyListing_ = sides_.serverEntries.empty();

        // Waits until all three sides are in, since a later side would otherwise bring the name
        // back. It also precedes the clash check, so a skipped name is not reported there as well.
        for (const auto& key : skipped) byName_.erase(key);
        clashWithUnlistedFiles(unlistedLocalFiles, unlistedServerFiles);
    }

    // A folder on one side over a file of an unlisted type on the other can be neither
    // made nor uploaded: the name is left alone and reported, as other clashes are.
    void clashWithUnlistedFiles(const std::map<std::u16string, const LocalEntry*>& localFiles,
                                const std::set<std::u16string>& serverFiles) {
        // No name can pass both loops: the first needs a folder on the server, the second needs no
        // server entry at all.
        std::vector<std::u16string> clashes;
        for (const auto& [key, entry] : localFiles) {
            auto it = byName_.find(key);
            if (it == byName_.end() || it->second.local || !it->second.server || !it->second.server->isFolder()) continue;
            plan_.kindClashNames.push_back(key);
            plan_.localPathsLeftAlone[key].push_back(entry->path);
            clashes.push_back(key);
        }
        for (const auto& key : serverFiles) {
            auto it = byName_.find(key);
            if (it == byName_.end() || it->second.server || !it->second.local || !it->second.local->isDirectory) continue;
            plan_.kindClashNames.push_back(key);
            plan_.localPathsLeftAlone[key].push_back(it->second.local->path);
            clashes.push_back(key);
        }
        for (const auto& key : clashes) byName_.erase(key);
    }

    static Side sideOf(const LocalEntry* entry) {
        return !entry ? Side::Absent : entry->isDirectory ? Side::Folder : Side::File;
    }
    static Side sideOf(const DropboxMetadata* entry) {
        return !entry ? Side::Absent : entry->isFolder() ? Side::Folder : Side::File;
    }

    // The server's metadata is copied into the step, because the plan outlives the entries that
    // the pointers lead to.
    void step(Kind kind, const std::u16string& name, const Sides& s, std::string localPath = {}) {
        ReconciliationStep step{kind, name, std::move(localPath), std::nullopt, std::nullopt, false, std::nullopt};
        if (s.server) step.serverMetadata = *s.server;
        plan_.steps.push_back(std::move(step));
    }
    // Only for names with a server entry, as serverSpelling is dereferenced unchecked.
    std::string serverSpelledPath(const Sides& s) const {
        return platform::path::append(sides_.folderPath, platform::utf8(*s.serverSpelling));
    }
    std::string keyPath(const std::u16string& name) const {
        return platform::path::append(sides_.folderPath, platform::utf8(name));
    }
    void deleteRecord(const std::u16string& name) { edit(name).deleteRecord = true; }
    // Gives the one edit for a name, adding it at first use, so that several findings, such as
    // clearRemovedInApp and deleteRecord, end up together. Use the reference at once, since the
    // next new name may move the vector. The stored positions no longer hold after order().
    RecordEdit& edit(const std::u16string& name) {
        auto [it, added] = editIndex_.try_emplace(name, plan_.recordEdits.size());
        if (added) {
            RecordEdit edit;
            edit.name = name;
            plan_.recordEdits.push_back(std::move(edit));
        }
        return plan_.recordEdits[it->second];
    }

    // Needs a local entry. The server path goes along only when the server lists the name, so that
    // the upload reaches that item even if the local spelling differs.
    void upload(const std::u16string& name, const Sides& s, std::optional<std::string> rev = std::nullopt) {
        step(Kind::Upload, name, {}, s.local->path);
        plan_.steps.back().rev = std::move(rev);
        if (s.server && !s.server->pathDisplay.empty()) plan_.steps.back().serverPath = s.server->pathDisplay;
    }
    // An existing local file keeps its own path; only a file missing here takes the server's
    // spelling. withoutMergeBase is set where no earlier text common to both sides is known.
    void download(const std::u16string& name, const Sides& s, bool withoutMergeBase = false) {
        step(Kind::Download, name, s, s.local ? s.local->path : serverSpelledPath(s));
        plan_.steps.back().withoutMergeBase = withoutMergeBase;
    }
    // A file is not fetched right away but gets a placeholder; a pass that finds it still empty
    // and marked temporary downloads into it through decidePending().
    void fromServer(const std::u16string& name, const Sides& s) {
        step(s.server->isFolder() ? Kind::MakeLocalFolder : Kind::MakePlaceholder, name, s, serverSpelledPath(s));
    }
    void deleteLocal(const std::u16string& name, const Sides& s) { step(Kind::DeleteLocal, name, s, s.local->path); }
    void deleteServer(const std::u16string& name, const Sides& s) {
        // The service matches paths without regard to case.
        step(Kind::DeleteServer, name, s, keyPath(name));
        // Needs a record. A file's deletion carries the revision last synced, not the one just
        // listed; a folder's carries none.
        if (s.server->isFile() && s.record->lastSyncRev) plan_.steps.back().rev = s.record->lastSyncRev;
        // Notes only deletions concluded from an item's absence. One removed in the app was asked
        // for, and one with a local item of another kind is a replacement, so neither speaks for a
        // lost folder.
        if (!s.local && !s.record->removedInApp) deletionsOfAbsentItems_.push_back(plan_.steps.size() - 1);
    }
    // Adds no step, so both items stay as they are and the name is only reported.
    void clash(const std::u16string& name, const Sides& s) {
        plan_.kindClashNames.push_back(name);
        if (s.local) plan_.localPathsLeftAlone[name].push_back(s.local->path);
    }

    // Revisions decide whenever both are known, even if the times agree. Otherwise the times must
    // match to the nanosecond, and a missing one counts as a change, which leads to a download
    // rather than a deletion on the server.
    bool serverChanged(const RecordFacts& r, const DropboxMetadata& m) const {
        if (r.lastSyncRev && !m.rev.empty()) return *r.lastSyncRev != m.rev;
        if (!r.lastSyncDate || !m.serverModified) return true;
        return *r.lastSyncDate != nanosecondsSince1970(*m.serverModified);
    }
    // Any difference counts, an older time too: with a sync date of 5000, an mtime of 4000 is a
    // change. The same date is compared with the server's time in serverChanged(), which fits with
    // PutPathOperation stamping an uploaded file with the server time.
    static bool localChanged(const RecordFacts& r, const LocalEntry& l) {
        // An unreadable status is not a change.
        return l.mtimeNs && (!r.lastSyncDate || *l.mtimeNs != *r.lastSyncDate);
    }
    // The size matters: once something is written into a placeholder it is a file with content,
    // and must not be deleted or passed over as an empty one.
    static bool isPendingPlaceholder(const RecordFacts& r, const LocalEntry& l) {
        return (r.placeholderMark == PlaceholderMark::Temporary || r.pathState == PathStateTemporaryPlaceholder) &&
               !l.isDirectory && l.size == 0;
    }

    void decide(const std::u16string& name, const Sides& s) {
        const Side local = sideOf(s.local);
        Side server = sideOf(s.server);
        // These edits are noted whatever is decided below, so an unchanged item has its record
        // refreshed too.
        if (s.record && s.server && !s.record->isPermanentPlaceholder()) {
            if (s.server->isFile() && s.server->clientModified)
                edit(name).clientMTime = nanosecondsSince1970(*s.server->clientModified);
            if (s.server->isFolder() && s.record->lastSyncIsDirectory) edit(name).lastSyncName = s.server->name;
        }
        if (!s.record) return decideWithoutRecord(name, s, local, server);
        const RecordFacts& r = *s.record;
        if (r.removedInApp && local != Side::Absent) edit(name).clearRemovedInApp = true;
        // Must precede the placeholder branch, which would take the missing server entry as a
        // reason to delete the local placeholder.
        if (server == Side::Absent && emptyListing_) return decideAgainstEmptyListing(name, s, local);

        if (r.isPermanentPlaceholder()) {
            if (local == Side::Folder || server == Side::Folder) return clash(name, s);
            if (server == Side::Absent) return local == Side::Absent ? deleteRecord(name) : deleteLocal(name, s);
            // Remade by the next pass when the placeholder was removed.
            if (local == Side::Absent) deleteRecord(name);
            return;
        }
        if (!r.completedSync()) return decidePending(name, s, local, server);
        if (r.lastSyncIsDirectory) return decideSyncedFolder(name, s, local, server);
        decideSyncedFile(name, s, local, server);
    }

    // An empty listing never counts as deletions on the server: an unchanged synced file
    // stays as it is. Everything else is decided as the table says: what this device made
    // or changed goes up, and a synced folder the server lacks gives up its unchanged items.
    void decideAgainstEmptyListing(const std::u16string& name, const Sides& s, Side local) {
        const RecordFacts& r = *s.record;
        if (local == Side::Absent) return deleteRecord(name);
        if (r.isPermanentPlaceholder()) return;
        if (!r.completedSync()) {
            if (local == Side::File && isPendingPlaceholder(r, *s.local)) return;
            return upload(name, s);
        }
        if (r.lastSyncIsDirectory) return decideSyncedFolder(name, s, local, Side::Absent);
        if (local == Side::File) {
            if (localChanged(r, *s.local)) upload(name, s);
            return;
        }
        // Only a local folder where the record knew a file gets here: the record is dropped and
        // the folder uploaded.
        decideSyncedFile(name, s, local, Side::Absent);
    }

    // Also serves records that never completed a sync. What remains at the end is a file on one
    // side and a folder on the other.
    void decideWithoutRecord(const std::u16string& name, const Sides& s, Side local, Side server) {
        if (server == Side::Absent) return upload(name, s);
        if (local == Side::Absent) return fromServer(name, s);
        if (local == Side::File && server == Side::File) return download(name, s, true);
        if (local == Side::Folder && server == Side::Folder) return step(Kind::RecordFolder, name, s, s.local->path);
        clash(name, s);
    }

    // A record that never completed a sync: a placeholder, a failed creation or transfer.
    // Its absence on one side is never a deletion on the other.
    void decidePending(const std::u16string& name, const Sides& s, Side local, Side server) {
        const bool placeholder = local == Side::File && isPendingPlaceholder(*s.record, *s.local);
        if (local == Side::Absent) return server == Side::Absent ? deleteRecord(name) : fromServer(name, s);
        if (placeholder) {
            if (server == Side::File) return download(name, s);
            deleteLocal(name, s);   // removes the empty placeholder
            if (server == Side::Folder) plan_.needsCleanupSync = true;
            return;
        }
        decideWithoutRecord(name, s, local, server);
    }

    void decideSyncedFile(const std::u16string& name, const Sides& s, Side local, Side server) {
        const RecordFacts& r = *s.record;
        // False as well when the server has no file there, so the branches below test for absence
        // and folders separately.
        const bool serverFileChanged = server == Side::File && serverChanged(r, *s.server);
        switch (local) {
        case Side::Absent:
            if (server == Side::Absent) return deleteRecord(name);
            if (server == Side::Folder) {
                deleteRecord(name);
                return fromServer(name, s);
            }
            // A server edit outweighs a local deletion.
            return serverFileChanged ? download(name, s) : deleteServer(name, s);
        case Side::File: {
            const bool changed = localChanged(r, *s.local);
            if (server == Side::Absent) return deleteLocal(name, s);   // keeps a changed file for the clean-up pass
            if (server == Side::Folder) {
                if (changed) return clash(name, s);
                deleteLocal(name, s);
                plan_.needsCleanupSync = true;
                return;
            }
            if (serverFileChanged) return download(name, s);   // merges local edits; the clean-up pass uploads
            // Reached only when the server still has the synced version. With "a" recorded and "a"
            // listed, a local edit goes up over "a"; with "b" listed, the line above downloads
            // instead, edited or not.
            if (changed) upload(name, s, s.server->rev.empty() ? std::nullopt : std::optional(s.server->rev));
            return;
        }
        case Side::Folder:
            if (server == Side::Absent) {
                deleteRecord(name);
                return upload(name, s);
            }
            if (server == Side::Folder) {
                deleteRecord(name);
                return step(Kind::RecordFolder, name, s, s.local->path);
            }
            if (serverFileChanged) return clash(name, s);
            deleteServer(name, s);
            plan_.needsCleanupSync = true;   // the next pass uploads the folder
            return;
        }
    }

    // Folders are not compared for changes: whether each side has the name, and as what kind,
    // settles it.
    void decideSyncedFolder(const std::u16string& name, const Sides& s, Side local, Side server) {
        switch (local) {
        case Side::Absent:
            if (server == Side::Absent) return deleteRecord(name);
            if (server == Side::File) {
                deleteRecord(name);
                return fromServer(name, s);
            }
            return deleteServer(name, s);   // only what the records know goes
        case Side::Folder:
            if (server == Side::Absent) return deleteLocal(name, s);
            if (server == Side::File) {
                deleteLocal(name, s);
                plan_.needsCleanupSync = true;
            }
            return;
        case Side::File:
            if (server == Side::Absent) {
                deleteRecord(name);
                return upload(name, s);
            }
            if (server == Side::File) {
                deleteRecord(name);
                return download(name, s, true);
            }
            deleteServer(name, s);
            plan_.needsCleanupSync = true;   // the next pass uploads the file
            return;
        }
    }

    // A local folder that holds nothing at all while records say it held several
    // synced items is more likely lost (unmounted, not yet restored) than emptied.
    void refuseMassDeletion() {
        // Three synced notes missing from an empty folder make three deletions, which are all
        // turned into downloads. A single deletion goes ahead, as does any number while one local
        // name still takes part.
        if (localNamesTaken_ != 0 || deletionsOfAbsentItems_.size() < 2) return;
        plan_.massDeletionRefused = true;
        for (std::size_t index : deletionsOfAbsentItems_) {
            ReconciliationStep& step = plan_.steps[index];
            const Sides& s = byName_.at(step.name);
            // The deletion was addressed by the normalized key; an item about to be created on
            // disk needs the server's spelling. The revision belonged to the deletion and is
            // dropped with it.
            step.localPath = serverSpelledPath(s);
            step.rev.reset();
            step.kind = s.server->isFolder() ? Kind::MakeLocalFolder : Kind::Download;
        }
    }

    // Lower groups come first: local deletions, server deletions, whatever brings in or records
    // items, then uploads. A kind not named here falls into group 2.
    static int group(Kind kind) {
        switch (kind) {
        case Kind::DeleteLocal: return 0;
        case Kind::DeleteServer: return 1;
        case Kind::Upload: return 3;
        default: return 2;
        }
    }

    // Digits compare as numbers, so "Note 2" comes before "Note 10". Steps are sorted by group
    // first and by name only within it.
    void order() {
        auto byName = [](const std::u16string& a, const std::u16string& b) {
            return platform::compareCaseInsensitiveNumeric(a, b) < 0;
        };
        std::stable_sort(plan_.steps.begin(), plan_.steps.end(),
                         [&](const ReconciliationStep& a, const ReconciliationStep& b) {
                             if (group(a.kind) != group(b.kind)) return group(a.kind) < group(b.kind);
                             return byName(a.name, b.name);
                         });
        std::stable_sort(plan_.recordEdits.begin(), plan_.recordEdits.end(),
                         [&](const RecordEdit& a, const RecordEdit& b) { return byName(a.name, b.name); });
        std::sort(plan_.collidingNames.begin(), plan_.collidingNames.end(), byName);
        std::sort(plan_.kindClashNames.begin(), plan_.kindClashNames.end(), byName);
    }

    const FolderSides& sides_;
    ReconciliationPlan& plan_;
    std::map<std::u16string, Sides> byName_;
    // Maps a name to its position in plan_.recordEdits.
    std::unordered_map<std::u16string, std::size_t> editIndex_;
    std::size_t localNamesTaken_ = 0;
    // Positions in plan_.steps, valid only while steps are appended and not yet sorted.
    std::vector<std::size_t> deletionsOfAbsentItems_;
    bool emptyListing_ = false;
};

}  // namespace

ReconciliationPlan ReconciliationPlan::forFolder(const FolderSides& sides) {
    ReconciliationPlan plan;
    Planner(sides, plan).run();
    return plan;
}

}  // namespace syncing
