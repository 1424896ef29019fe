/*
 * Runs the reconciliation decision over small hand-made folders and compares the outcome as text.
 * The helpers at the top build records, local entries and server entries whose default dates and
 * revisions agree, so a row spells out only what differs. check() fills in the sides for the
 * folder /L, asks for the plan, and render() turns it into lines that must match the row's
 * expected ones in content and order. What render() leaves out, such as client dates, stored names
 * and the cleared removal flag, is read straight from the plan's record edits.
 */
#include "sync/reconciliation_plan.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"

namespace syncing {
namespace {

using platform::DropboxMetadata;

// Local times are counted in nanoseconds and server dates in seconds; this factor joins the two.
constexpr std::int64_t kSecond = 1'000'000'000;
// The same instant as the default `modified` of serverFile(), so a default record, local file and
// server file describe an unchanged item. The product is about 1.6e18 and fits in 64 signed bits.
constexpr std::int64_t kSynced = 1'614'938'400 * kSecond;   // the last synced server date

// Extensions stand without the dot. Names such as photo.jpg, doc.pdf or the bare "Notes" fall
// outside this set, and some rows depend on that.
const std::set<std::u16string> kTypes{u"ft", u"nodewick", u"txt"};

// The name is stored as given, so pass it already in key form (lower-cased, precomposed). The
// default revision equals that of serverFile(); pass another on one side only to express a server
// change.
RecordFacts syncedFile(std::u16string name, std::string rev = "r1") {
    RecordFacts r;
    r.normalizedName = std::move(name);
    r.lastSyncDate = kSynced;
    r.lastSyncRev = std::move(rev);
    return r;
}
// A folder's history is its server id, with no date or revision. The id here differs from the one
// serverFolder() makes ("id:Sub" for "Sub"), and the row for a folder present on both sides still
// expects no step.
RecordFacts syncedFolder(std::u16string name) {
    RecordFacts r;
    r.normalizedName = std::move(name);
    r.lastSyncIsDirectory = true;
    r.lastSyncID = "id:folder";
    return r;
}
// A record no step ever completed (after a relaunch every state reads New).
RecordFacts pending(std::u16string name, PlaceholderMark mark = PlaceholderMark::None) {
    // No date, id or revision is filled in, which is what keeps this record's absence on one side
    // from counting as a deletion.
    RecordFacts r;
    r.normalizedName = std::move(name);
    r.placeholderMark = mark;
    return r;
}

// `mtime` is in nanoseconds: file("a.txt", 77) is dated 77 ns after the epoch, which simply means
// "not the synced date". The default size is non-zero because size 0 matters to the placeholder
// rows.
LocalEntry file(std::string name, std::int64_t mtime = kSynced, std::uint64_t size = 10) {
    return LocalEntry{name, "/L/" + name, false, false, mtime, size};
}
// Folders carry no modification time, so a folder entry by itself never shows a local change.
LocalEntry folder(std::string name) { return LocalEntry{name, "/L/" + name, true, false, std::nullopt, 0}; }

// `modified` is in seconds. The client date lies 60 seconds before the server date so that a test
// can tell which of the two was used. The name keeps its spelling, so "A.txt" here has to meet the
// key "a.txt" through the plan's own normalisation.
DropboxMetadata serverFile(std::u16string name, std::string rev = "r1", double modified = 1'614'938'400) {
    DropboxMetadata m;
    m.tag = DropboxMetadata::Tag::File;
    m.name = name;
    m.pathDisplay = u"/Rellumo/" + name;
    m.pathLower = platform::lower(m.pathDisplay);
    m.rev = std::move(rev);
    m.serverModified = platform::Date{modified};
    m.clientModified = platform::Date{modified - 60};
    return m;
}
// The id is derived from the name, so two folders in one listing don't share an id.
DropboxMetadata serverFolder(std::u16string name) {
    DropboxMetadata m;
    m.tag = DropboxMetadata::Tag::Folder;
    m.name = name;
    m.pathDisplay = u"/Rellumo/" + name;
    m.pathLower = platform::lower(m.pathDisplay);
    m.id = "id:" + platform::utf8(name);
    return m;
}
// A synced file both sides keep unchanged (check() adds its record and local file), so
// that neither the listing nor the local folder is empty by accident.
DropboxMetadata other() { return serverFile(u"other.txt"); }

// The switch has no default case, so a compiler that checks enum switches can point out a newly
// added kind.
const char* kindName(ReconciliationStepKind kind) {
    switch (kind) {
    case ReconciliationStepKind::DeleteLocal: return "DeleteLocal";
    case ReconciliationStepKind::DeleteServer: return "DeleteServer";
    case ReconciliationStepKind::Download: return "Download";
    case ReconciliationStepKind::MakeLocalFolder: return "MakeLocalFolder";
    case ReconciliationStepKind::MakePlaceholder: return "MakePlaceholder";
    case ReconciliationStepKind::RecordFolder: return "RecordFolder";
    case ReconciliationStepKind::Upload: return "Upload";
    }
    // Reached only for a value outside the enumerators; it also gives the function a result on
    // every path.
    return "?";
}

// One line per step and per record deletion, plus the plan's flags; the edits
// of client dates are left out (checked on their own below).
std::vector<std::string> render(const ReconciliationPlan& plan) {
    // The lines come in a fixed order: forgotten records, steps, colliding names, clashing names,
    // refused mass deletion, clean-up pass. Expected lists must follow it, since the vectors are
    // compared element by element.
    std::vector<std::string> lines;
    for (const auto& e : plan.recordEdits)
        if (e.deleteRecord) lines.push_back("forget " + platform::utf8(e.name));
    // Optional parts appear only when set, in the order revision, missing base, kind:
    // "DeleteServer /L/a.txt rev r1 (file)". The step's name and serverPath are not rendered, so a
    // test about those has to read the step itself.
    for (const auto& s : plan.steps) {
        std::string line = std::string(kindName(s.kind)) + " " + s.localPath;
        if (s.rev) line += " rev " + *s.rev;
        if (s.withoutMergeBase) line += " without base";
        if (s.serverMetadata) line += s.serverMetadata->isFolder() ? " (folder)" : " (file)";
        lines.push_back(line);
    }
    // A name left alone, then the local items that keep it.
    auto leftAlone = [&](const char* why, const std::u16string& name) {
        // The parentheses make a std::string first; without them `why + " "` would try to add two
        // character pointers, which does not compile.
        std::string line = why + (" " + platform::utf8(name));
        // A clashing name may have no local item; the line then ends after the name, as in "clash
        // a.pdf".
        if (auto local = plan.localPathsLeftAlone.find(name); local != plan.localPathsLeftAlone.end()) {
            line += ":";
            for (const std::string& path : local->second) line += " " + path;
        }
        return line;
    };
    for (const auto& n : plan.collidingNames) lines.push_back(leftAlone("colliding", n));
    for (const auto& n : plan.kindClashNames) lines.push_back(leftAlone("clash", n));
    if (plan.massDeletionRefused) lines.push_back("mass deletion refused");
    if (plan.needsCleanupSync) lines.push_back("clean-up pass");
    return lines;
}

// Rows are brace-initialised by position, so the field order here is part of each table.
struct Row {
    const char* what;
    std::vector<RecordFacts> records;
    std::vector<LocalEntry> local;
    std::vector<DropboxMetadata> server;
    std::vector<std::string> expected;
};

// Listing other() in a row's server side adds its record and local file as well, which makes the
// local folder non-empty too. Rows about an empty folder or an empty listing must therefore leave
// it out.
void check(const std::vector<Row>& rows) {
    for (const auto& row : rows) {
        FolderSides sides{"/L", row.records, row.local, row.server, kTypes};
        for (const auto& entry : row.server) {
            // The additions go into the copied sides, so the row itself stays as written.
            if (entry.name != u"other.txt") continue;
            sides.records.push_back(syncedFile(u"other.txt"));
            sides.localEntries.push_back(file("other.txt"));
        }
        // An EXPECT rather than an ASSERT, so the remaining rows still run after a mismatch;
        // `what` tells which row failed.
        EXPECT_EQ(render(ReconciliationPlan::forFolder(sides)), row.expected) << row.what;
    }
}

// Changes are read against the record: a local date 5 seconds past kSynced is a local change,
// revision r2 against the recorded r1 a server change. With both, the record supplies a merge
// base, so the download is not marked "without base". When the kind changes, the single step
// allowed per name removes the old item and the flag asks for another pass to create the new one.
TEST(ReconciliationPlanTest, OneRowPerLineOfTheDecisionTable) {
    check({
        {"no record, local file, nothing on the server: upload as new", {}, {file("a.txt")}, {other()},
         {"Upload /L/a.txt"}},
        {"no record, local folder only: the folder is made on the server", {}, {folder("Sub")}, {other()},
         {"Upload /L/Sub"}},
        {"no record, server file only: a placeholder in the server's spelling, then its download", {}, {},
         {serverFile(u"Notes.TXT")}, {"MakePlaceholder /L/Notes.TXT (file)"}},
        {"no record, server folder only: a local folder, no step", {}, {}, {serverFolder(u"Sub")},
         {"MakeLocalFolder /L/Sub (folder)"}},
        {"added on both sides: one download, no merge base, no racing upload", {}, {file("a.txt")},
         {serverFile(u"A.txt")}, {"Download /L/a.txt without base (file)"}},
        {"gone on both sides: only the record goes", {syncedFile(u"a.txt")}, {}, {other()}, {"forget a.txt"}},
        {"deleted locally: deleted on the server at its last synced revision", {syncedFile(u"a.txt")}, {},
         {serverFile(u"a.txt"), other()}, {"DeleteServer /L/a.txt rev r1 (file)"}},
        {"deleted on the server: unchanged local items are removed", {syncedFile(u"a.txt")}, {file("a.txt")},
         {other()}, {"DeleteLocal /L/a.txt"}},
        {"changed locally: uploaded in update mode over the listed revision", {syncedFile(u"a.txt")},
         {file("a.txt", kSynced + 5 * kSecond)}, {serverFile(u"a.txt")}, {"Upload /L/a.txt rev r1"}},
        {"changed on the server: downloaded", {syncedFile(u"a.txt")}, {file("a.txt")},
         {serverFile(u"a.txt", "r2", 1'614'938'500)}, {"Download /L/a.txt (file)"}},
        {"changed on both sides: one download that merges; the clean-up pass uploads", {syncedFile(u"a.txt")},
         {file("a.txt", kSynced + 5 * kSecond)}, {serverFile(u"a.txt", "r2", 1'614'938'500)},
         {"Download /L/a.txt (file)"}},
        {"unchanged on both sides: nothing", {syncedFile(u"a.txt")}, {file("a.txt")}, {serverFile(u"a.txt")}, {}},
        {"became a folder locally: the server file goes (at its revision), the next pass uploads the folder",
         {syncedFile(u"a.txt")}, {folder("a.txt")}, {serverFile(u"a.txt")},
         {"DeleteServer /L/a.txt rev r1 (file)", "clean-up pass"}},
        {"became a folder on the server: the unchanged local file goes, the next pass makes the folder",
         {syncedFile(u"a.txt")}, {file("a.txt")}, {serverFolder(u"a.txt")},
         {"DeleteLocal /L/a.txt (folder)", "clean-up pass"}},
        {"a permanent placeholder never counts as changed",
         {[] {
             // pending() sets no date, so one is added here. The row's local file is one second
             // newer and its server file has another revision and a date 1599 seconds later, yet
             // no step may follow.
             auto r = pending(u"a.txt", PlaceholderMark::Permanent);
             r.lastSyncDate = kSynced;
             return r;
         }()},
         {file("a.txt", kSynced + kSecond, 0)}, {serverFile(u"a.txt", "r9", 1'614'939'999)}, {}},
    });
}

// The first row has the same sides as "deleted locally" in the table above; only the record
// differs. Without a completed sync the missing file is made again instead of deleted on the
// server.
TEST(ReconciliationPlanTest, AnAbsenceNeverDeletesWhatNeverCompletedASync) {
    check({
        {"failed placeholder or cancelled download: made again, never deleted on the server", {pending(u"a.txt")}, {},
         {serverFile(u"a.txt"), other()}, {"MakePlaceholder /L/a.txt (file)"}},
        {"a placeholder whose file is gone: made again",
         {pending(u"a.txt", PlaceholderMark::Temporary)}, {}, {serverFile(u"a.txt")},
         {"MakePlaceholder /L/a.txt (file)"}},
        {"pending and gone everywhere: forgotten", {pending(u"a.txt")}, {}, {other()}, {"forget a.txt"}},
        {"a failed upload's file is uploaded again, not removed", {pending(u"a.txt")}, {file("a.txt", 77)},
         {other()}, {"Upload /L/a.txt"}},
        {"a folder whose creation failed is made again", {pending(u"sub")}, {}, {serverFolder(u"Sub")},
         {"MakeLocalFolder /L/Sub (folder)"}},
    });
}

// Size 0 stands for an untouched placeholder, 12 bytes for one that was written into. The local
// dates differ from the server's in these rows, but must not turn the placeholder into an upload.
TEST(ReconciliationPlanTest, APlaceholderAfterARelaunchIsDownloadedNotUploadedEmpty) {
    check({
        {"empty placeholder, its mark kept over the relaunch", {pending(u"a.txt", PlaceholderMark::Temporary)},
         {file("a.txt", 1'614'000'000 * kSecond, 0)}, {serverFile(u"a.txt")}, {"Download /L/a.txt (file)"}},
        {"a placeholder the user wrote into: downloaded without base, so the text is kept as a copy",
         {pending(u"a.txt", PlaceholderMark::Temporary)}, {file("a.txt", 5, 12)}, {serverFile(u"a.txt")},
         {"Download /L/a.txt without base (file)"}},
        {"a placeholder whose server file is gone: the placeholder goes",
         {pending(u"a.txt", PlaceholderMark::Temporary)}, {file("a.txt", 5, 0)}, {other()},
         {"DeleteLocal /L/a.txt"}},
    });
}

// Revisions match the records in the first row, so without the refusal all three items would be
// deleted on the server. A single missing item is still deleted; a later test shows that two are
// enough for the refusal. Restored items take the server's spelling, hence /L/B.txt for the key
// b.txt.
TEST(ReconciliationPlanTest, AnEmptyLocalFolderDoesNotEmptyTheServer) {
    check({
        {"nothing local, three synced items: all restored instead of deleted",
         {syncedFile(u"a.txt"), syncedFile(u"b.txt", "r7"), syncedFolder(u"sub")}, {},
         {serverFile(u"a.txt"), serverFile(u"B.txt", "r7"), serverFolder(u"Sub")},
         {"Download /L/a.txt (file)", "Download /L/B.txt (file)", "MakeLocalFolder /L/Sub (folder)",
          "mass deletion refused"}},
        {"one file deleted among others: deleted on the server", {syncedFile(u"a.txt"), syncedFile(u"b.txt")},
         {file("b.txt")}, {serverFile(u"a.txt"), serverFile(u"b.txt")}, {"DeleteServer /L/a.txt rev r1 (file)"}},
        {"the only file of a folder deleted: deleted on the server", {syncedFile(u"a.txt")}, {},
         {serverFile(u"a.txt")}, {"DeleteServer /L/a.txt rev r1 (file)"}},
    });
}

// In the second row both dates equal kSynced and only the revision differs, r2 against r1.
// Comparing dates alone would miss that change.
TEST(ReconciliationPlanTest, AServerEditOutweighsALocalDeletion) {
    check({
        {"deleted locally, edited on the server: restored", {syncedFile(u"a.txt")}, {},
         {serverFile(u"a.txt", "r2", 1'614'938'500), other()}, {"Download /L/a.txt (file)"}},
        {"same date, new revision: still a change", {syncedFile(u"a.txt")}, {file("a.txt")},
         {serverFile(u"a.txt", "r2")}, {"Download /L/a.txt (file)"}},
    });
}

// Half a second is 500,000,000 ns; cut to whole seconds both times would read 1,614,938,400 and
// the edit would never be uploaded. A missing time proves no change, so it must not cause an
// upload.
TEST(ReconciliationPlanTest, ModificationTimesCompareExactly) {
    check({
        {"half a second later, same whole second: changed", {syncedFile(u"a.txt")},
         {file("a.txt", kSynced + kSecond / 2)}, {serverFile(u"a.txt")}, {"Upload /L/a.txt rev r1"}},
        {"an unreadable status is not a change", {syncedFile(u"a.txt")},
         {LocalEntry{"a.txt", "/L/a.txt", false, false, std::nullopt, 3}}, {serverFile(u"a.txt")}, {}},
    });
}

// Both spellings map to one key, so neither can be matched to the record or the server entry with
// certainty. The report lists the paths in the order the entries were given. The link's date is 9
// ns past the synced one, which would mean an upload for a plain file.
TEST(ReconciliationPlanTest, NamesThatShareAKeyAreLeftAloneAndReported) {
    const std::string composed = "\xC3\xA9.txt";      // é precomposed
    // A hex escape runs on through following hex digits; the dot ends it here. Put a letter from a
    // to f after it and the bytes change.
    const std::string decomposed = "e\xCC\x81.txt";   // e + combining acute
    check({
        {"differ by case, one with a record: neither is uploaded nor taken as deleted", {syncedFile(u"notes.txt")},
         {file("Notes.txt", 5), file("notes.txt", 6)}, {serverFile(u"notes.txt")},
         {"colliding notes.txt: /L/Notes.txt /L/notes.txt"}},
        {"differ by normalisation", {}, {file(composed), file(decomposed)}, {other()},
         {"colliding " + composed + ": /L/" + composed + " /L/" + decomposed}},
        {"a link is never followed, uploaded or taken as deleted", {syncedFile(u"a.txt")},
         {LocalEntry{"a.txt", "/L/a.txt", false, true, kSynced + 9, 3}}, {serverFile(u"a.txt")}, {}},
    });
}

// A single nanosecond past the synced date turns the first table's DeleteLocal into a clash, so a
// local edit is not lost to the server's new folder. Where both sides have folders, the local
// spelling stays in the path.
TEST(ReconciliationPlanTest, KindClashesWithoutHistoryAreReported) {
    check({
        {"local file, server folder, no record", {}, {file("a.txt")}, {serverFolder(u"a.txt")},
         {"clash a.txt: /L/a.txt"}},
        {"local folder, server file, no record", {}, {folder("a.txt")}, {serverFile(u"a.txt")},
         {"clash a.txt: /L/a.txt"}},
        {"a folder on both sides without record is recorded, not uploaded or downloaded", {}, {folder("Sub")},
         {serverFolder(u"sub")}, {"RecordFolder /L/Sub (folder)"}},
        {"a changed local file where the server now has a folder", {syncedFile(u"a.txt")},
         {file("a.txt", kSynced + 1)}, {serverFolder(u"a.txt")}, {"clash a.txt: /L/a.txt"}},
        {"a permanent placeholder gone here where the server now has a folder: no local item to mark",
         {pending(u"a.pdf", PlaceholderMark::Permanent)}, {}, {serverFolder(u"a.pdf"), other()}, {"clash a.pdf"}},
    });
}

// Files of unlisted types get no step of their own, but they still occupy their name. Filtering
// them out too early would make a synced folder look deleted on that side and remove its contents
// on the other.
TEST(ReconciliationPlanTest, AFileOfAnUnlistedTypeClashesWithAFolderOfItsName) {
    check({
        {"server folder over a local file without a synced extension: neither made nor uploaded", {},
         {file("Notes")}, {serverFolder(u"Notes"), other()}, {"clash notes: /L/Notes"}},
        {"local folder over a server file of an unlisted type", {}, {folder("a.png")}, {serverFile(u"A.png"), other()},
         {"clash a.png: /L/a.png"}},
        {"a synced folder replaced here by an unlisted file is not deleted on the server", {syncedFolder(u"notes")},
         {file("Notes")}, {serverFolder(u"Notes"), other()}, {"clash notes: /L/Notes"}},
        {"a synced folder the server replaced by an unlisted file keeps its items", {syncedFolder(u"a.png")},
         {folder("a.png")}, {serverFile(u"a.png"), other()}, {"clash a.png: /L/a.png"}},
        {"an unlisted file beside a listed one of another name: no clash", {}, {file("Notes"), folder("Sub")},
         {serverFolder(u"Sub"), other()}, {"RecordFolder /L/Sub (folder)"}},
    });
}

// The deleted folder has no local entry to take a spelling from; its path is expected with the
// record's key, /L/sub, although the server says "Sub". Folder deletions carry no revision.
TEST(ReconciliationPlanTest, SyncedFoldersFollowTheTable) {
    check({
        {"deleted locally: a server deletion (which checks what the folder holds)", {syncedFolder(u"sub")}, {},
         {serverFolder(u"Sub"), other()}, {"DeleteServer /L/sub (folder)"}},
        {"deleted on the server: its unchanged items are removed", {syncedFolder(u"sub")}, {folder("Sub")},
         {other()}, {"DeleteLocal /L/Sub"}},
        {"present on both sides: nothing", {syncedFolder(u"sub")}, {folder("Sub")}, {serverFolder(u"Sub")}, {}},
    });
}

// The rows leave out other(), which would give the listing an entry. Compare the first table:
// there an unchanged file missing from a non-empty listing is removed locally, here it stays. The
// folder row still expects DeleteLocal, and uploads carry no revision because the server lists
// nothing to replace.
TEST(ReconciliationPlanTest, AnEmptyListingNeverCountsAsServerDeletions) {
    check({
        {"unchanged local files stay, names gone locally lose their record",
         {syncedFile(u"a.txt"), syncedFile(u"b.txt")}, {file("a.txt")}, {}, {"forget b.txt"}},
        {"a synced file changed here goes up as new", {syncedFile(u"a.txt"), syncedFile(u"b.txt")},
         {file("a.txt", kSynced + kSecond), file("b.txt")}, {}, {"Upload /L/a.txt"}},
        {"a first upload that failed is tried again", {pending(u"new.txt")}, {file("new.txt", 77)}, {},
         {"Upload /L/new.txt"}},
        {"a synced subfolder the server lacks gives up its unchanged items, the rest goes up",
         {syncedFolder(u"sub")}, {folder("Sub")}, {}, {"DeleteLocal /L/Sub"}},
        {"an empty placeholder stays", {pending(u"a.txt", PlaceholderMark::Temporary)}, {file("a.txt", 5, 0)}, {}, {}},
        {"a synced file that became a folder here goes up", {syncedFile(u"a.txt")}, {folder("a.txt")}, {},
         {"forget a.txt", "Upload /L/a.txt"}},
    });
}

TEST(ReconciliationPlanTest, WhatTheUserRemovedInTheAppIsDeletedEvenWhenTheFolderIsLeftEmpty) {
    // Takes the record by value and returns it, so it can wrap either record helper inside a row.
    auto removed = [](RecordFacts r) {
        r.removedInApp = true;
        return r;
    };
    // The second row counts only b.txt and c.txt towards the refusal; a.txt is explained by its
    // removal in the app and is still deleted on the server.
    check({
        {"every item removed in the app: deleted on the server",
         {removed(syncedFile(u"a.txt")), removed(syncedFile(u"b.txt")), removed(syncedFolder(u"sub"))}, {},
         {serverFile(u"a.txt"), serverFile(u"b.txt"), serverFolder(u"Sub")},
         {"DeleteServer /L/a.txt rev r1 (file)", "DeleteServer /L/b.txt rev r1 (file)", "DeleteServer /L/sub (folder)"}},
        {"one removed in the app, two gone otherwise: only those two come back",
         {removed(syncedFile(u"a.txt")), syncedFile(u"b.txt"), syncedFile(u"c.txt")}, {},
         {serverFile(u"a.txt"), serverFile(u"b.txt"), serverFile(u"c.txt")},
         {"DeleteServer /L/a.txt rev r1 (file)", "Download /L/b.txt (file)", "Download /L/c.txt (file)",
          "mass deletion refused"}},
    });
    // Checked without render(), which prints a record edit only when it deletes the record.
    FolderSides again{"/L", {removed(syncedFile(u"a.txt"))}, {file("a.txt")}, {serverFile(u"a.txt")}, kTypes};
    auto plan = ReconciliationPlan::forFolder(again);
    // An ASSERT, because indexing an empty vector on the next line would be undefined behaviour.
    ASSERT_EQ(plan.recordEdits.size(), 1u);
    EXPECT_TRUE(plan.recordEdits[0].clearRemovedInApp) << "an item made again here is no longer removed";
}

// Joined to /L, the name ".." would point at the parent folder, so the entry must produce no step.
// Name and display path are both replaced to make it consistent in what the listing shows.
TEST(ReconciliationPlanTest, UnsyncedTypesAndUnsafeServerNamesAreLeftAlone) {
    DropboxMetadata dots = serverFile(u"x.txt");
    dots.pathDisplay = u"/Rellumo/..";
    dots.name = u"..";
    check({
        {"unsynced types on both sides", {}, {file("photo.jpg")}, {serverFile(u"doc.pdf")}, {}},
        {"a server name that is no file name", {}, {}, {dots}, {}},
    });
}

// Digit runs compare by value and case is ignored, giving a1, A2, a10; plain byte order would put
// A2 first. Groups outrank names: z.txt comes before a1.txt because creations precede uploads. The
// inputs are given unsorted so that the order has to come from the plan.
TEST(ReconciliationPlanTest, StepsRunGroupByGroupInNaturalNameOrder) {
    FolderSides sides{"/L",
                      {syncedFile(u"gone.txt")},
                      {file("a10.txt"), file("A2.txt"), file("a1.txt")},
                      {serverFile(u"z.txt"), serverFile(u"b.txt")},
                      kTypes};
    EXPECT_EQ(render(ReconciliationPlan::forFolder(sides)),
              (std::vector<std::string>{"forget gone.txt", "MakePlaceholder /L/b.txt (file)",
                                        "MakePlaceholder /L/z.txt (file)", "Upload /L/a1.txt", "Upload /L/A2.txt",
                                        "Upload /L/a10.txt"}));
}

// Both items are unchanged, so their record edits must appear without any step.
TEST(ReconciliationPlanTest, KnownServerEntriesUpdateTheirRecords) {
    FolderSides sides{"/L", {syncedFile(u"a.txt"), syncedFolder(u"sub")}, {file("a.txt"), folder("sub")},
                      {serverFile(u"a.txt"), serverFolder(u"Sub")}, kTypes};
    auto plan = ReconciliationPlan::forFolder(sides);
    ASSERT_EQ(plan.recordEdits.size(), 2u);
    // The client date, not the server's: 1,614,938,340 seconds, turned into nanoseconds.
    EXPECT_EQ(plan.recordEdits[0].clientMTime, (1'614'938'400 - 60) * kSecond);
    // The server's spelling is kept, although the record's key and the local folder both read
    // "sub".
    EXPECT_EQ(plan.recordEdits[1].lastSyncName, u"Sub");
    EXPECT_TRUE(plan.steps.empty());
}

}  // namespace
}  // namespace syncing
