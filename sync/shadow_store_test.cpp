/*
 * Drives the shadow store against a real SQLite file in the test's container directory. Records
 * are made and changed through the store, written by save(), and then checked either by raw SQL on
 * a separate connection or by opening the store again. Changes stay in memory until save(), so a
 * raw count taken before it still shows the previous save. Tests that reopen let the earlier store
 * go first, at the end of a block or by reset(), so that what they read comes from the file. The
 * damage tests do the reverse: they alter the closed file and expect open() to refuse it.
 */
#include "sync/shadow_store.hpp"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"
#include "support/string_helpers.hpp"

namespace syncing {
namespace {

// The three raw SQL helpers open and close a connection of their own, so they see committed data
// and nothing the store still holds in memory. damagePageOf() goes lower and rewrites the file's
// bytes.
class ShadowStoreTest : public platform::TestContext {
protected:
    std::string storePath() const { return containerRoot() + "/ShadowMetadata.sqlite"; }

    // ASSERT_* cannot be used in a function that returns a value, so a failed open is only
    // recorded here and the caller gets null. A test has to assert the pointer before it uses the
    // store.
    std::unique_ptr<ShadowStore> openStore() {
        auto store = ShadowStore::open(storePath());
        EXPECT_TRUE(store.ok()) << (store.ok() ? "" : platform::utf8(store.error().localizedDescription));
        return store.ok() ? std::move(*store) : nullptr;
    }

    // Runs raw SQL on the file from a second connection, as another program would.
    void rawSQL(const std::string& sql) {
        sqlite3* db = nullptr;
        // A failing ASSERT returns from this helper only; the calling test carries on with its
        // next line.
        ASSERT_EQ(sqlite3_open(storePath().c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        // sqlite3_exec runs all the statements in the string in order and stops at the first that
        // fails. The message stays null on success, which sqlite3_free accepts.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    // A table name cannot be a bound parameter, so it is joined into the SQL. The answer is -1
    // when the query fails, which keeps a missing table apart from an empty one (0).
    std::int64_t rawCount(const std::string& table) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(storePath().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &statement, nullptr);
        std::int64_t count = -1;
        // A failed prepare leaves the statement null; the check skips the step, and
        // sqlite3_finalize does nothing with null.
        if (statement && sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    }

    // Answers the first column of the first row, or -1 when the SQL fails or gives no row. An SQL
    // NULL reads as 0.
    std::int64_t rawInteger(const std::string& sql) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(storePath().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        std::int64_t value = -1;
        if (statement && sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return value;
    }

    // Overwrites bytes of the file at an offset within a page of the table or index `name`.
    void damagePageOf(const std::string& name, std::size_t offsetInPage, std::vector<std::uint8_t> bytes) {
        // SQLite numbers pages from 1, so the root page's bytes start at (page - 1) * pageSize.
        // With 4096-byte pages, offset 3 in page 3 is byte 2 * 4096 + 3 = 8195. The bytes are
        // patched in the plain file, so the store should be closed before this runs.
        const std::int64_t page = rawInteger("SELECT rootpage FROM sqlite_master WHERE name = '" + name + "'");
        const std::int64_t pageSize = rawInteger("PRAGMA page_size");
        // An unknown name gives -1 from rawInteger; stopping here keeps a negative page out of the
        // unsigned offset below.
        ASSERT_GT(page, 0);
        auto& files = platform::FileManager::shared();
        auto content = files.read(storePath());
        ASSERT_TRUE(content.ok());
        // Page 1 starts with the 100-byte file header.
        const std::size_t at = static_cast<std::size_t>((page - 1) * pageSize) + (page == 1 ? 100 : 0) + offsetInPage;
        // The copy below does not grow the buffer, so the patch has to fit inside the file.
        ASSERT_LE(at + bytes.size(), content->size());
        std::copy(bytes.begin(), bytes.end(), content->begin() + static_cast<std::ptrdiff_t>(at));
        ASSERT_TRUE(files.createFile(storePath(), *content, true));
    }

    // The store is keyed by normalized paths and callers bring them ready made. Tests with mixed
    // spellings go through this first; the others write their paths already normalized.
    static std::u16string key(std::u16string_view localSpelling) { return shell::normalizedDropboxPath(localSpelling); }
};

// One request for /a/b.txt has to leave three linked records: the root, /a and the file.
TEST_F(ShadowStoreTest, CreatingAPathMakesTheChainOfAncestors) {
    auto store = openStore();
    ASSERT_TRUE(store);
    // Without the create flag a missing path answers null, which is what the later tests use to
    // check that a record is gone.
    EXPECT_EQ(store->shadowMetadataForNormalizedPath(u"/a/b.txt", false), nullptr);

    auto file = store->shadowMetadataForNormalizedPath(u"/a/b.txt", true);
    ASSERT_TRUE(file);
    auto folder = store->shadowMetadataForNormalizedPath(u"/a", false);
    auto root = store->shadowMetadataForNormalizedPath(u"/", false);
    ASSERT_TRUE(folder && root);
    EXPECT_EQ(root->normalizedName(), u"/");
    EXPECT_EQ(root->normalizedPath(), u"/");
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(folder->parent(), root.get());
    EXPECT_EQ(file->parent(), folder.get());
    EXPECT_EQ(file->normalizedName(), u"b.txt");
    EXPECT_EQ(file->normalizedPath(), u"/a/b.txt");
    // Asserted rather than expected, because the next line reads the first child.
    ASSERT_EQ(root->children().size(), 1u);
    EXPECT_EQ(root->children()[0], folder);
    EXPECT_EQ(store->normalizedPathsToShadowMetadatas().size(), 3u);
    // Every new record starts untouched, with an empty merge base.
    EXPECT_EQ(file->pathState(), PathStateNew);
    EXPECT_FALSE(file->lastSyncText());

    // Asking again gives the same record, and a sibling shares the ancestors.
    EXPECT_EQ(store->shadowMetadataForNormalizedPath(u"/a/b.txt", true), file);
    // Only c.txt is new here, since the root and /a exist already: three records become four.
    store->shadowMetadataForNormalizedPath(u"/a/c.txt", true);
    EXPECT_EQ(folder->children().size(), 2u);
    EXPECT_EQ(store->normalizedPathsToShadowMetadatas().size(), 4u);
}

// The spellings differ in case and in how the accented letter is written, as one code point or as
// e plus a combining accent. All must normalize to one key and so reach one record.
TEST_F(ShadowStoreTest, LookupIgnoresCaseAndNormalisation) {
    auto store = openStore();
    ASSERT_TRUE(store);
    auto made = store->shadowMetadataForNormalizedPath(key(u"/Notes/Caf\u00e9.txt"), true);
    struct Case {
        const char16_t* spelling;
    } cases[] = {{u"/notes/caf\u00e9.txt"}, {u"/NOTES/CAF\u00c9.TXT"}, {u"/Notes/Cafe\u0301.txt"}, {u"/NOTES/CAFE\u0301.TXT"}};
    // The lookup does not create, so a spelling that normalized to another key would give null
    // instead of quietly making a second record. Comparing the shared pointers checks for the very
    // same object.
    for (const auto& c : cases) {
        EXPECT_EQ(store->shadowMetadataForNormalizedPath(key(c.spelling), false), made) << platform::utf8(c.spelling);
    }
    EXPECT_EQ(made->normalizedName(), u"caf\u00e9.txt");
}

// Deletion is checked in three stages: in memory at once, in the file after save(), and again
// after reopening.
TEST_F(ShadowStoreTest, DeletingAFolderDeletesItsDescendantsInMemoryAndOnDisk) {
    auto store = openStore();
    ASSERT_TRUE(store);
    for (auto path : {u"/a/b.txt", u"/a/c/d.txt", u"/e.txt"}) store->shadowMetadataForNormalizedPath(path, true);
    ASSERT_TRUE(store->save());
    // Six rows: /, /a, /a/b.txt, /a/c, /a/c/d.txt and /e.txt. Each also has a row in the text
    // table, although no text was ever set.
    EXPECT_EQ(rawCount("shadow_metadata"), 6);
    EXPECT_EQ(rawCount("shadow_metadata_text_blob"), 6);

    // Holding this pointer keeps the record alive after the index drops it, so its deleted mark
    // can still be read.
    auto deep = store->shadowMetadataForNormalizedPath(u"/a/c/d.txt", false);
    store->deleteShadowMetadataForNormalizedPath(u"/a");
    for (auto gone : {u"/a", u"/a/b.txt", u"/a/c", u"/a/c/d.txt"}) {
        EXPECT_EQ(store->shadowMetadataForNormalizedPath(gone, false), nullptr) << platform::utf8(gone);
    }
    EXPECT_TRUE(deep->isDeleted());
    auto root = store->shadowMetadataForNormalizedPath(u"/", false);
    ASSERT_EQ(root->children().size(), 1u);
    EXPECT_EQ(root->children()[0]->normalizedPath(), u"/e.txt");

    // A record made again under a deleted name before the save replaces the old row.
    store->shadowMetadataForNormalizedPath(u"/a/b.txt", true);
    // This save has both deletions and new records with the same names to write. Four rows remain:
    // /, /e.txt and the new /a and /a/b.txt; /a/c and its child do not come back.
    ASSERT_TRUE(store->save());
    EXPECT_EQ(rawCount("shadow_metadata"), 4);
    EXPECT_EQ(rawCount("shadow_metadata_text_blob"), 4);

    // Needed before the assignment below, which would otherwise open the second store while the
    // first is still alive.
    store.reset();
    store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->normalizedPathsToShadowMetadatas().size(), 4u);
    EXPECT_TRUE(store->shadowMetadataForNormalizedPath(u"/a/b.txt", false));
    EXPECT_FALSE(store->shadowMetadataForNormalizedPath(u"/a/c/d.txt", false));
    EXPECT_TRUE(store->shadowMetadataForNormalizedPath(u"/e.txt", false));

    // Deleting through the index's own entry.
    store->deleteShadowMetadata(store->normalizedPathsToShadowMetadatas().at(u"/a"));
    // The pointer passed above is a reference into the map entry that the call itself erases, so
    // deletion has to cope with its argument going away. The root and /e.txt are left.
    EXPECT_EQ(store->normalizedPathsToShadowMetadatas().size(), 2u);
    ASSERT_TRUE(store->save());
    EXPECT_EQ(rawCount("shadow_metadata"), 2);
}

TEST_F(ShadowStoreTest, ReopeningKeepsThePersistentFieldsAndForgetsStates) {
    // The value is odd and far above 2^53. At this size doubles are 256 apart, so a detour through
    // floating point anywhere on the way would change it and fail the comparison.
    const std::int64_t modified = 1614938400123456789;   // 2021-03-05, with nanoseconds
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        auto file = store->shadowMetadataForNormalizedPath(u"/docs/notes.txt", true);
        file->setLastSyncName(u"Notes.txt");
        file->setLastSyncDate(modified);
        file->setLastSyncHash("e3b0c442");
        // One less than the sync date, so that mixing up the two time fields would show.
        file->setClientMTime(modified - 1);
        file->setLastSyncRev("015abc");
        file->setPlaceholderMark(PlaceholderMark::Temporary);
        // The last character takes two UTF-16 units and four UTF-8 bytes, so the text only
        // survives if both conversions handle surrogate pairs.
        file->setLastSyncText(u"- task @done\n\u00e9\U0001F600\n");
        // State and error are set to something other than their defaults; otherwise finding the
        // defaults after reopening would prove nothing.
        file->setPathState(PathStateError);
        file->setPathError(platform::Error{"Domain", 7, u"failed", {}});
        auto folder = store->shadowMetadataForNormalizedPath(u"/docs", false);
        folder->setLastSyncName(u"Docs");
        folder->setLastSyncID("id:folder1");
        folder->setLastSyncIsDirectory(true);
        folder->setPathState(PathStateSynced);
        ASSERT_TRUE(store->saveState());
        EXPECT_FALSE(store->hasChanges());
    }
    auto store = openStore();
    ASSERT_TRUE(store);
    auto file = store->shadowMetadataForNormalizedPath(u"/docs/notes.txt", false);
    auto folder = store->shadowMetadataForNormalizedPath(u"/docs", false);
    ASSERT_TRUE(file && folder);
    EXPECT_EQ(file->lastSyncName(), u"Notes.txt");
    EXPECT_EQ(file->lastSyncDate(), modified);
    EXPECT_EQ(file->lastSyncHash(), "e3b0c442");
    EXPECT_EQ(file->clientMTime(), modified - 1);
    EXPECT_EQ(file->lastSyncRev(), "015abc");
    EXPECT_EQ(file->placeholderMark(), PlaceholderMark::Temporary);
    EXPECT_FALSE(file->lastSyncIsDirectory());
    EXPECT_EQ(file->lastSyncText(), u"- task @done\n\u00e9\U0001F600\n");
    // A field that was never set comes back without a value, not as an empty string.
    EXPECT_FALSE(file->lastSyncID());
    EXPECT_EQ(folder->lastSyncName(), u"Docs");
    EXPECT_EQ(folder->lastSyncID(), "id:folder1");
    EXPECT_TRUE(folder->lastSyncIsDirectory());
    EXPECT_FALSE(folder->lastSyncText());
    for (const auto& record : {file, folder}) {
        EXPECT_EQ(record->pathState(), PathStateNew);
        EXPECT_FALSE(record->pathError());
    }
    // Loading the records, and reading a text lazily as above, must not mark anything as changed.
    EXPECT_FALSE(store->hasChanges());
}

TEST_F(ShadowStoreTest, AClearedMergeBaseStaysCleared) {
    {
        auto store = openStore();
        auto file = store->shadowMetadataForNormalizedPath(u"/a.txt", true);
        file->setLastSyncText(u"old base");
        // Puts a real text in the row first. The second save then has to overwrite it with NULL;
        // if it skipped records without a text, the old base would return on reopening.
        ASSERT_TRUE(store->save());
        // An upload of text that is not UTF-8 leaves no merge base.
        file->setLastSyncText(std::nullopt);
        ASSERT_TRUE(store->save());
    }
    auto store = openStore();
    EXPECT_FALSE(store->shadowMetadataForNormalizedPath(u"/a.txt", false)->lastSyncText());
}

// The failing save mixes an update of a saved record with inserts of new ones, so a partial write
// of either kind would be noticed.
TEST_F(ShadowStoreTest, AFailedSaveKeepsTheChangesForTheNextSave) {
    auto store = openStore();
    ASSERT_TRUE(store);
    store->shadowMetadataForNormalizedPath(u"/kept.txt", true);
    // Gives the root and /kept.txt their rows, so the later change to /kept.txt is an update
    // rather than an insert.
    ASSERT_TRUE(store->save());

    auto file = store->shadowMetadataForNormalizedPath(u"/a/new.txt", true);
    file->setLastSyncText(u"text");
    store->shadowMetadataForNormalizedPath(u"/kept.txt", false)->setLastSyncHash("h2");
    // A failure in the middle of the transaction, after the new rows were written: all of it rolls back.
    rawSQL("CREATE TRIGGER fail_once BEFORE INSERT ON shadow_metadata_text_blob WHEN NEW.text = 'text'"
           " BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    // The trigger fires only for the blob whose text is 'text', the one belonging to /a/new.txt.
    EXPECT_FALSE(store->saveState());
    EXPECT_TRUE(store->hasChanges());
    // Still just / and /kept.txt: the rows for /a and /a/new.txt went with the rollback.
    EXPECT_EQ(rawCount("shadow_metadata"), 2);
    rawSQL("DROP TRIGGER fail_once;");
    // The retry works only if the records inserted by the failed attempt count as new again. An
    // update by a row id that was rolled back would match no row and lose them without an error.
    ASSERT_TRUE(store->save());
    store.reset();
    store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->shadowMetadataForNormalizedPath(u"/a/new.txt", false)->lastSyncText(), u"text");
    EXPECT_EQ(store->shadowMetadataForNormalizedPath(u"/kept.txt", false)->lastSyncHash(), "h2");
    EXPECT_EQ(rawCount("shadow_metadata"), 4);
}

// Takes a version 1 file to the current version 3. The old table has no columns for the revision
// or the placeholder mark, so these must appear while the existing values stay.
TEST_F(ShadowStoreTest, MigratesAStoreOfThePreviousSchemaVersion) {
    // The first schema, as version 1 wrote it.
    rawSQL(
        "CREATE TABLE shadow_metadata (id INTEGER PRIMARY KEY,"
        " parent_id INTEGER REFERENCES shadow_metadata(id) ON DELETE CASCADE, normalized_name TEXT NOT NULL,"
        " last_sync_name TEXT, last_sync_date_ns INTEGER, last_sync_id TEXT, last_sync_hash TEXT,"
        " last_sync_is_directory INTEGER NOT NULL DEFAULT 0, client_mtime_ns INTEGER,"
        " UNIQUE (parent_id, normalized_name));"
        "CREATE INDEX shadow_metadata_parent ON shadow_metadata(parent_id);"
        "CREATE UNIQUE INDEX shadow_metadata_one_root ON shadow_metadata(normalized_name) WHERE parent_id IS NULL;"
        "CREATE TABLE shadow_metadata_text_blob (metadata_id INTEGER PRIMARY KEY"
        " REFERENCES shadow_metadata(id) ON DELETE CASCADE, text TEXT);"
        "INSERT INTO shadow_metadata (id, parent_id, normalized_name, last_sync_is_directory) VALUES (1, NULL, '/', 1);"
        "INSERT INTO shadow_metadata (id, parent_id, normalized_name, last_sync_name, last_sync_date_ns, last_sync_hash)"
        " VALUES (2, 1, 'notes.txt', 'Notes.txt', 1614938400000000000, 'abc');"
        "INSERT INTO shadow_metadata_text_blob VALUES (1, NULL), (2, 'base text');"
        "PRAGMA user_version = 1;");
    {
        // Opening performs the migration; no separate call is needed.
        auto store = openStore();
        ASSERT_TRUE(store);
        auto file = store->shadowMetadataForNormalizedPath(u"/notes.txt", false);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->lastSyncName(), u"Notes.txt");
        EXPECT_EQ(file->lastSyncDate(), 1614938400000000000);
        EXPECT_EQ(file->lastSyncHash(), "abc");
        EXPECT_EQ(file->lastSyncText(), u"base text");
        // Rows from before the migration have no revision, and their mark reads as None.
        EXPECT_FALSE(file->lastSyncRev());
        EXPECT_EQ(file->placeholderMark(), PlaceholderMark::None);
        // Writing the two newer fields and opening once more shows that the added columns hold
        // data and that an already migrated file loads.
        file->setLastSyncRev("r2");
        file->setPlaceholderMark(PlaceholderMark::Permanent);
        ASSERT_TRUE(store->save());
    }
    auto store = openStore();
    ASSERT_TRUE(store);
    auto file = store->shadowMetadataForNormalizedPath(u"/notes.txt", false);
    EXPECT_EQ(file->lastSyncRev(), "r2");
    EXPECT_EQ(file->placeholderMark(), PlaceholderMark::Permanent);
}

// Version 99 is above kSchemaVersion (3), and the second file is not SQLite at all. Both must give
// an error and keep their bytes.
TEST_F(ShadowStoreTest, AStoreThatCannotBeOpenedIsAnErrorAndIsLeftAlone) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"newer schema", [&] { rawSQL("CREATE TABLE t (x); PRAGMA user_version = 99;"); }},
        {"not a database",
         [&] {
             // An array with a text literal includes the closing NUL, so sizeof writes that byte
             // as well.
             const char garbage[] = "this is not an SQLite file, but it is someone's data";
             ASSERT_TRUE(platform::FileManager::shared().createFile(
                 storePath(), platform::BytesView(reinterpret_cast<const std::uint8_t*>(garbage), sizeof garbage), true));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case prepares its own file, and the SQL of the first would otherwise run on
        // whatever was there.
        ShadowStore::removeFiles(storePath());
        c.prepare();
        auto before = platform::FileManager::shared().read(storePath());
        ASSERT_TRUE(before.ok());
        // Calls open() directly, because openStore() would record the expected error as a test
        // failure.
        auto store = ShadowStore::open(storePath());
        ASSERT_FALSE(store.ok());
        // The error carries the store's own domain, even when the cause lies in SQLite below it.
        EXPECT_EQ(store.error().domain, ShadowStoreErrorDomain);
        EXPECT_FALSE(store.error().localizedDescription.empty());
        auto after = platform::FileManager::shared().read(storePath());
        ASSERT_TRUE(after.ok());
        // A byte comparison also catches a changed schema version or header, which a look at the
        // tables could miss.
        EXPECT_EQ(*before, *after);
    }
}

TEST_F(ShadowStoreTest, ADamagedStoreIsRefusedWholeNeverReadInPart) {
    // Builds a subquery that finds a row by its name alone. That is enough here because the six
    // names in the test tree are all different.
    const auto id = [](const char* name) { return std::string("(SELECT id FROM shadow_metadata WHERE normalized_name = '") + name + "')"; };
    struct Case {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"a parent cycle", [&] { rawSQL("UPDATE shadow_metadata SET parent_id = " + id("c") + " WHERE normalized_name = 'a';"); }},
        {"a record that is its own parent",
         [&] { rawSQL("UPDATE shadow_metadata SET parent_id = id WHERE normalized_name = 'b.txt';"); }},
        {"an orphan whose parent row is missing",
         [&] { rawSQL("UPDATE shadow_metadata SET parent_id = 9999 WHERE normalized_name = 'c';"); }},
        {"a link to a row id the next record would get",
         [&] { rawSQL("UPDATE shadow_metadata SET parent_id = (SELECT MAX(id) + 1 FROM shadow_metadata) WHERE normalized_name = 'a';"); }},
        {"the root's name changed", [&] { rawSQL("UPDATE shadow_metadata SET normalized_name = '0' WHERE parent_id IS NULL;"); }},
        {"a name that is no path component", [&] { rawSQL("UPDATE shadow_metadata SET normalized_name = 'x/y' WHERE normalized_name = 'e.txt';"); }},
        // A leaf page of the table that claims to hold no rows: the scan reads nothing while
        // the indexes still list every record.
        {"table rows hidden from the scan", [&] { damagePageOf("shadow_metadata", 3, {0, 0}); }},
        // The first entry sits at the end of the page; its last byte is the row id it points to.
        {"an index entry changed",
         [&] { damagePageOf("shadow_metadata_parent", rawInteger("PRAGMA page_size") - 1, {0x5a}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShadowStore::removeFiles(storePath());
        {
            auto store = openStore();
            ASSERT_TRUE(store);
            // So few rows fit in one page, so the table's root page, which damagePageOf() patches,
            // is also the leaf that holds them.
            for (auto path : {u"/a/b.txt", u"/a/c/d.txt", u"/e.txt"}) store->shadowMetadataForNormalizedPath(path, true);
            ASSERT_TRUE(store->save());
        }
        // Runs after the block has closed the store. SQLite leaves foreign keys unenforced on a
        // new connection by default, which lets the raw updates write a parent id such as 9999
        // that no row has.
        c.damage();
        auto before = platform::FileManager::shared().read(storePath());
        auto store = ShadowStore::open(storePath());
        ASSERT_FALSE(store.ok());
        EXPECT_EQ(store.error().domain, ShadowStoreErrorDomain);
        // The code matters as well as the domain: damage has to be told apart from a file that
        // cannot be opened or is too new.
        EXPECT_EQ(store.error().code, ShadowStoreDamagedErrorCode) << platform::utf8(store.error().localizedDescription);
        EXPECT_EQ(*before, *platform::FileManager::shared().read(storePath()));
    }
}

TEST_F(ShadowStoreTest, RowIdsAreNeverUsedTwice) {
    auto store = openStore();
    ASSERT_TRUE(store);
    store->shadowMetadataForNormalizedPath(u"/a.txt", true);
    store->shadowMetadataForNormalizedPath(u"/b.txt", true);
    ASSERT_TRUE(store->save());
    const std::int64_t newest = rawInteger("SELECT MAX(id) FROM shadow_metadata");
    store->deleteShadowMetadataForNormalizedPath(u"/b.txt");
    // Saved separately, so the deleted row is gone from the file before c.txt gets its id.
    ASSERT_TRUE(store->save());
    store->shadowMetadataForNormalizedPath(u"/c.txt", true);
    ASSERT_TRUE(store->save());
    EXPECT_GT(rawInteger("SELECT id FROM shadow_metadata WHERE normalized_name = 'c.txt'"), newest);
}

TEST_F(ShadowStoreTest, SettingADamagedStoreAsideKeepsOneCopy) {
    auto& files = platform::FileManager::shared();
    // Each round stores a differently named record, which tells later which of the two copies
    // survived.
    for (const char* round : {"first", "second"}) {
        {
            auto store = openStore();
            ASSERT_TRUE(store);
            store->shadowMetadataForNormalizedPath(platform::u16(std::string("/") + round + ".txt"), true);
            ASSERT_TRUE(store->save());
        }
        ASSERT_TRUE(ShadowStore::setFilesAside(storePath()));
        EXPECT_FALSE(files.stat(storePath()).exists);
    }
    EXPECT_EQ(rawInteger("SELECT 1"), 1);   // a fresh file where the store was
    // Removing the store's files must leave the copy that was set aside, as the open below shows.
    ShadowStore::removeFiles(storePath());
    sqlite3* db = nullptr;
    // Opened read-only and without the create flag, so a missing copy fails here instead of
    // turning into a new empty database.
    ASSERT_EQ(sqlite3_open_v2((storePath() + ".damaged").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // The root is the only row without a parent; leaving it out gives just the record named after
    // the round.
    sqlite3_prepare_v2(db, "SELECT normalized_name FROM shadow_metadata WHERE parent_id IS NOT NULL", -1, &statement, nullptr);
    ASSERT_TRUE(statement);
    std::vector<std::string> names;
    while (sqlite3_step(statement) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // Only the second round's record is found: the later copy replaced the earlier one and was not
    // merged with it.
    EXPECT_EQ(names, std::vector<std::string>{"second.txt"});
}

TEST_F(ShadowStoreTest, RemovingTheFilesStartsAfresh) {
    {
        auto store = openStore();
        store->shadowMetadataForNormalizedPath(u"/a.txt", true);
        ASSERT_TRUE(store->save());
    }
    ShadowStore::removeFiles(storePath());
    EXPECT_FALSE(platform::FileManager::shared().stat(storePath()).exists);
    auto store = openStore();
    ASSERT_TRUE(store);
    // Not even the root exists in a new store; it is made along with the first record.
    EXPECT_TRUE(store->normalizedPathsToShadowMetadatas().empty());
}

// Half a second is an exact binary fraction, so 0.5 must become exactly 500000000 nanoseconds,
// with no rounding to allow for.
TEST_F(ShadowStoreTest, ServerDatesBecomeExactNanoseconds) {
    EXPECT_EQ(nanosecondsSince1970(platform::Date{1614938400}), 1614938400000000000);
    EXPECT_EQ(nanosecondsSince1970(platform::Date{1614938400.5}), 1614938400500000000);
    EXPECT_EQ(nanosecondsSince1970(platform::Date{0}), 0);
}

}  // namespace
}  // namespace syncing
