/*
 * Keeps a tree of shadow records in a SQLite file and mirrors all of it in memory. open checks,
 * migrates and loads the file; from then on records are found through index_, by normalized path,
 * and only texts are read from the file on demand. index_ and the parent's child list share
 * ownership of a record, while its link to the parent is a raw pointer. Changed records gather in
 * pending_ and removed rows in deletedRowIds_ until save writes both in one transaction. A failed
 * save keeps both lists, so the next one tries everything again.
 */
#include "sync/shadow_store.hpp"

#include <algorithm>
#include <cassert>
#include <map>
#include <set>
#include <utility>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"
#include "support/logger.hpp"

namespace syncing {

namespace {

// Each step brings the schema from the version before it to its own
// (index + 1). Never change a step once it has shipped; add one.
const char* const kMigrations[] = {
    // 1: records as a tree by parent, one text blob per record.
    "CREATE TABLE shadow_metadata ("
    "  id INTEGER PRIMARY KEY,"
    "  parent_id INTEGER REFERENCES shadow_metadata(id) ON DELETE CASCADE,"
    "  normalized_name TEXT NOT NULL,"
    "  last_sync_name TEXT,"
    "  last_sync_date_ns INTEGER,"
    "  last_sync_id TEXT,"
    "  last_sync_hash TEXT,"
    "  last_sync_is_directory INTEGER NOT NULL DEFAULT 0,"
    "  client_mtime_ns INTEGER,"
    "  UNIQUE (parent_id, normalized_name));"
    "CREATE INDEX shadow_metadata_parent ON shadow_metadata(parent_id);"
    "CREATE UNIQUE INDEX shadow_metadata_one_root ON shadow_metadata(normalized_name) WHERE parent_id IS NULL;"
    "CREATE TABLE shadow_metadata_text_blob ("
    "  metadata_id INTEGER PRIMARY KEY REFERENCES shadow_metadata(id) ON DELETE CASCADE,"
    "  text TEXT);",
    // 2: the revision of the last synced version and a placeholder mark that outlives a launch.
    "ALTER TABLE shadow_metadata ADD COLUMN last_sync_rev TEXT;"
    "ALTER TABLE shadow_metadata ADD COLUMN placeholder INTEGER NOT NULL DEFAULT 0;",
    // 3: row ids never used twice (a stale or damaged parent link can then never point at a
    // newer record), and the mark of an item the user removed through the app. Runs with
    // foreign keys off, so dropping the old table cascades to no text blob.
    "CREATE TABLE shadow_metadata_v3 ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent_id INTEGER REFERENCES shadow_metadata(id) ON DELETE CASCADE,"
    "  normalized_name TEXT NOT NULL,"
    "  last_sync_name TEXT,"
    "  last_sync_date_ns INTEGER,"
    "  last_sync_id TEXT,"
    "  last_sync_hash TEXT,"
    "  last_sync_is_directory INTEGER NOT NULL DEFAULT 0,"
    "  client_mtime_ns INTEGER,"
    "  last_sync_rev TEXT,"
    "  placeholder INTEGER NOT NULL DEFAULT 0,"
    "  removed_in_app INTEGER NOT NULL DEFAULT 0,"
    "  UNIQUE (parent_id, normalized_name));"
    "INSERT INTO shadow_metadata_v3 (id, parent_id, normalized_name, last_sync_name, last_sync_date_ns, last_sync_id,"
    "  last_sync_hash, last_sync_is_directory, client_mtime_ns, last_sync_rev, placeholder)"
    "  SELECT id, parent_id, normalized_name, last_sync_name, last_sync_date_ns, last_sync_id, last_sync_hash,"
    "  last_sync_is_directory, client_mtime_ns, last_sync_rev, placeholder FROM shadow_metadata;"
    "DROP TABLE shadow_metadata;"
    "ALTER TABLE shadow_metadata_v3 RENAME TO shadow_metadata;"
    "CREATE INDEX shadow_metadata_parent ON shadow_metadata(parent_id);"
    "CREATE UNIQUE INDEX shadow_metadata_one_root ON shadow_metadata(normalized_name) WHERE parent_id IS NULL;",
};
// A step's index is the version it starts from, so the number of steps must equal the schema
// version. Adding a step without raising kSchemaVersion, or the reverse, stops the build here
// instead of skipping a step or reading past the array.
static_assert(std::size(kMigrations) == ShadowStore::kSchemaVersion);

// The outer code is the same for each cause, so the cause's own domain and code are kept in
// userInfo. That is where a caller can tell a newer schema from a file that failed to open.
platform::Error storeError(const std::string& path, const platform::Error& cause) {
    platform::Error error;
    error.domain = ShadowStoreErrorDomain;
    error.code = ShadowStoreCannotOpenErrorCode;
    error.localizedDescription = platform::format(
        platform::localized(u"The sync records in %@ could not be opened (%@), so nothing is synced. Unlinking "
                            u"Dropbox and linking it again starts them afresh."),
        {path, cause.localizedDescription});
    error.userInfo["NSUnderlyingErrorDomain"] = platform::Value(platform::u16(cause.domain));
    error.userInfo["NSUnderlyingErrorCode"] = platform::Value(static_cast<long long>(cause.code));
    return error;
}

// Shares its domain with storeError and differs by code: this one says that the content of the
// file is at fault.
platform::Error damageError(const std::string& path, std::u16string_view what) {
    platform::Error error;
    error.domain = ShadowStoreErrorDomain;
    error.code = ShadowStoreDamagedErrorCode;
    error.localizedDescription =
        platform::format(platform::localized(u"The sync records in %@ are damaged (%@)."), {path, std::u16string(what)});
    return error;
}

// Extended codes keep the primary code in their low byte: 267 & 0xff is 11, so 267 counts as
// corruption just like 11. The domain has to match too, since a code number has a meaning only
// within its domain.
bool isCorruption(const platform::Error& error) {
    // SQLITE_CORRUPT and its extended codes.
    return error.domain == SQLiteErrorDomain && (error.code & 0xff) == 11;
}

// SQLite's own check of every page, row and index entry.
platform::Result<void> checkIntegrity(SQLiteDatabase& db, const std::string& path) {
    auto statement = db.prepare("PRAGMA integrity_check(8)");
    // Preparing already needs the schema, so a damaged file can fail here before the first row.
    // That is reported as damage as well.
    if (!statement) return isCorruption(statement.error()) ? damageError(path, statement.error().localizedDescription)
                                                           : statement.error();
    std::u16string problems;
    while (statement->step()) {
        const std::string line = statement->text(0);
        if (line == "ok") continue;
        if (!problems.empty()) problems += u"; ";
        problems += platform::u16(line);
    }
    // The loop ends on an error as well as after the last row. A check that broke off must not
    // count as passed, so the error is asked for before the collected problems.
    if (auto failed = statement->error())
        return isCorruption(*failed) ? damageError(path, failed->localizedDescription) : *failed;
    if (!problems.empty()) return damageError(path, problems);
    return {};
}

// Runs the steps the file has not had yet, in one transaction with the new version number, so that
// a failure leaves the file at its old version. A new file has version 0 and runs every step; a
// file at version 2 runs only kMigrations[2]. The version must lie between 0 and kSchemaVersion,
// or the loop would index outside the array; open refuses other values beforehand.
platform::Result<void> migrate(SQLiteDatabase& db) {
    auto version = db.userVersion();
    if (!version) return version.error();
    if (*version == ShadowStore::kSchemaVersion) return {};
    SQLiteDatabase::Transaction transaction(db);
    if (auto begun = transaction.begin(); !begun) return begun;
    for (int step = *version; step < ShadowStore::kSchemaVersion; ++step) {
        if (auto migrated = db.execute(kMigrations[step]); !migrated) return migrated;
    }
    if (auto set = db.setUserVersion(ShadowStore::kSchemaVersion); !set) return set;
    return transaction.commit();
}

// Keeps a missing text apart from an empty one, so that a NULL column comes back as no value.
std::optional<std::u16string> optionalU16(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return platform::u16(*text);
}

std::optional<std::string> optionalUtf8(const std::optional<std::u16string>& text) {
    if (!text) return std::nullopt;
    return platform::utf8(*text);
}

// "/a/b" gives "/a". For "/a" the last slash is at 0 and cutting there would leave nothing, so the
// root path is returned. The root is its own parent here, which means that a caller walking
// upwards must stop at "/" by itself.
std::u16string parentPath(const std::u16string& normalizedPath) {
    auto slash = normalizedPath.rfind(u'/');
    if (slash == 0 || slash == std::u16string::npos) return u"/";
    return normalizedPath.substr(0, slash);
}

// "/a/b" gives "b". The root is answered first, because the text after its slash is empty while
// its record is named "/".
std::u16string lastComponent(const std::u16string& normalizedPath) {
    if (normalizedPath == u"/") return u"/";
    auto slash = normalizedPath.rfind(u'/');
    return slash == std::u16string::npos ? normalizedPath : normalizedPath.substr(slash + 1);
}

}  // namespace

// Hands out a store only when its whole tree is in memory. Failures of the version check, the
// integrity check, the migration and the load are sorted into damage, where the content is at
// fault, and storeError for the rest, so that a caller can treat the two differently.
platform::Result<std::unique_ptr<ShadowStore>> ShadowStore::open(const std::string& path) {
    auto db = SQLiteDatabase::open(path);
    if (!db) return storeError(path, db.error());
    // A file of a newer schema is refused before anything reads or writes it.
    if (auto version = db->userVersion(); !version) {
        return isCorruption(version.error()) ? damageError(path, version.error().localizedDescription)
                                             : storeError(path, version.error());
    } else if (*version > ShadowStore::kSchemaVersion || *version < 0) {
        return storeError(path, platform::Error{ShadowStoreErrorDomain, ShadowStoreNewerSchemaErrorCode,
                                                platform::format(platform::localized(u"the store has schema version %ld, "
                                                                                     u"newer than this version of the app "
                                                                                     u"knows"),
                                                                 {static_cast<long>(*version)}),
                                                {}});
    }
    // Comes before the migration, so that no step copies rows out of a table already known to be
    // damaged.
    if (auto checked = checkIntegrity(*db, path); !checked)
        return checked.error().code == ShadowStoreDamagedErrorCode ? checked.error() : storeError(path, checked.error());
    if (auto migrated = migrate(*db); !migrated)
        return isCorruption(migrated.error()) ? damageError(path, migrated.error().localizedDescription)
                                              : storeError(path, migrated.error());
    if (auto keys = db->execute("PRAGMA foreign_keys = ON"); !keys) return storeError(path, keys.error());
    // Every finishing step saves: a write-ahead log keeps those commits cheap, and an interrupted
    // write still leaves the file whole. Set only once the schema is known, so that a file this
    // build refused is left untouched.
    if (auto journal = db->execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL"); !journal)
        return storeError(path, journal.error());
    auto store = std::make_unique<ShadowStore>(Passkey{}, path, std::move(*db));
    if (auto loaded = store->loadRecords(); !loaded) {
        // loadRecords returns two kinds of error: damage it found in the records, which is already
        // in its final form, and plain SQLite errors, which still have to be sorted.
        if (loaded.error().domain == ShadowStoreErrorDomain && loaded.error().code == ShadowStoreDamagedErrorCode)
            return loaded.error();
        return isCorruption(loaded.error()) ? damageError(path, loaded.error().localizedDescription)
                                            : storeError(path, loaded.error());
    }
    return store;
}

namespace {

// SQLite keeps its rollback journal, or its write-ahead log and that log's shared index, beside
// the main file under these suffixes. Committed changes may still be only in the "-wal" file, so
// the files have to be moved or removed together.
constexpr const char* kStoreFileSuffixes[] = {"", "-journal", "-wal", "-shm"};

}  // namespace

// A file that cannot be removed is passed over and the others are still tried; the caller is not
// told. No store may have the path open at this time, since SQLite's files must not disappear
// under a live connection.
void ShadowStore::removeFiles(const std::string& path) {
    auto& files = platform::FileManager::shared();
    for (const char* suffix : kStoreFileSuffixes) {
        std::string file = path + suffix;
        if (files.stat(file).exists) (void)files.remove(file);
    }
}

// Puts the suffix after ".damaged", so that SQLite still finds the log beside the copy: "x.db-wal"
// becomes "x.db.damaged-wal". Stops at the first file that cannot be removed or moved and returns
// that error.
platform::Result<void> ShadowStore::setFilesAside(const std::string& path) {
    auto& files = platform::FileManager::shared();
    // One damaged copy is kept, whole: an older one goes first, journals included.
    for (const char* suffix : kStoreFileSuffixes) {
        // A log left over from the older copy would otherwise lie beside the new one and look like
        // its own.
        const std::string aside = path + ".damaged" + suffix;
        if (files.stat(aside).exists) {
            if (auto removed = files.remove(aside); !removed) return removed;
        }
    }
    for (const char* suffix : kStoreFileSuffixes) {
        const std::string file = path + suffix;
        if (!files.stat(file).exists) continue;
        if (auto moved = files.move(file, path + ".damaged" + suffix); !moved) return moved;
    }
    return {};
}

ShadowStore::ShadowStore(Passkey, std::string path, SQLiteDatabase db) : path_(std::move(path)), db_(std::move(db)) {}

ShadowStore::~ShadowStore() {
    // Steps may still hold records; they must not reach back into a closed store.
    for (auto& [path, record] : index_) {
        // Without a store, a record that outlives this one keeps its fields but neither queues
        // changes nor loads its text. parent_ is a raw pointer and the parent may die with index_,
        // so it is cleared too.
        record->store_ = nullptr;
        record->parent_ = nullptr;
    }
}

// Reads all rows into plain structs, checks them against the index, and then builds records from
// the root down. Rows come in no promised order, so a child may be read before its parent and
// cannot be built at once. When the rows prove damaged, index_ is left empty. A file without rows
// is valid: the root is made when a path is first asked for.
platform::Result<void> ShadowStore::loadRecords() {
    auto statement = db_.prepare(
        "SELECT id, parent_id, normalized_name, last_sync_name, last_sync_date_ns, last_sync_id, last_sync_hash,"
        " last_sync_is_directory, client_mtime_ns, last_sync_rev, placeholder, removed_in_app FROM shadow_metadata");
    if (!statement) return statement.error();
    // One row as read, held until all rows are known and its parent can be found.
    struct Row {
        std::optional<std::int64_t> parentId;
        std::u16string name;
        std::optional<std::string> lastSyncName, lastSyncID, lastSyncHash, lastSyncRev;
        std::optional<std::int64_t> lastSyncDate, clientMTime;
        bool isDirectory = false, removedInApp = false;
        int placeholder = 0;
    };
    auto damaged = [&](std::u16string_view what) { return damageError(path_, what); };
    std::map<std::int64_t, Row> rows;
    std::multimap<std::int64_t, std::int64_t> childrenOf;   // parent id -> child id
    std::vector<std::int64_t> roots;
    std::size_t rowsRead = 0;
    while (statement->step()) {
        ++rowsRead;
        Row row;
        std::int64_t id = statement->integer(0);
        row.parentId = statement->optionalInteger(1);
        row.name = platform::u16(statement->text(2));
        row.lastSyncName = statement->optionalText(3);
        row.lastSyncDate = statement->optionalInteger(4);
        row.lastSyncID = statement->optionalText(5);
        row.lastSyncHash = statement->optionalText(6);
        row.isDirectory = statement->integer(7) != 0;
        row.clientMTime = statement->optionalInteger(8);
        row.lastSyncRev = statement->optionalText(9);
        row.placeholder = static_cast<int>(statement->integer(10));
        row.removedInApp = statement->integer(11) != 0;
        // A child named "a/b" under the root would take the path "/a/b", which belongs to "b"
        // under "a"; hence no slash in a child's name. A row without a parent can only be the
        // root.
        if (row.parentId) {
            // A name is one path component.
            if (row.name.empty() || row.name.find(u'/') != std::u16string::npos || row.name == u"." || row.name == u"..")
                return damaged(u"a record without a valid name");
            childrenOf.emplace(*row.parentId, id);
        } else if (row.name == u"/") {
            roots.push_back(id);
        } else {
            return damaged(u"a record without a parent");
        }
        // id is the primary key, so only a damaged table can repeat one. emplace would drop the
        // second row without a word.
        if (!rows.emplace(id, std::move(row)).second) return damaged(u"two records with one id");
    }
    // An error also ends the loop, and a table read halfway must not be built as if it were whole.
    if (statement->error()) return *statement->error();

    // The index must list exactly the records the table gave: a damaged page can hide rows
    // from the table scan while the index still holds them.
    auto indexed = db_.prepare("SELECT COUNT(*) FROM shadow_metadata INDEXED BY shadow_metadata_parent");
    // INDEXED BY forces the count through the index. If SQLite cannot use that index, preparing
    // the statement fails and ends here.
    if (!indexed) return indexed.error();
    if (!indexed->step()) return indexed->error() ? *indexed->error() : damaged(u"the index cannot be counted");
    // With 10 entries in the index and 9 rows read, one record is hidden, and its path would look
    // as if it had never been synced.
    if (static_cast<std::size_t>(indexed->integer(0)) != rowsRead) return damaged(u"fewer records than the index lists");

    // Comes after the count, so that an empty scan is still reported as damage when the index has
    // entries.
    if (rows.empty()) return {};
    if (roots.size() != 1) return damaged(roots.empty() ? u"records without the root" : u"more than one root");

    // Breadth first from the root, so that each record's path is known from its parent's. Each
    // row has one parent, so it is reached at most once; a parent cycle or an orphan leaves rows
    // unreached.
    std::vector<std::pair<std::int64_t, ShadowMetadata*>> queue;
    std::set<std::int64_t> visited;
    // Makes the record of one row under a parent that is already built and queues it, so that its
    // own children follow. Fields are set directly, since the setters would mark each loaded
    // record as changed and queue it for saving. Returns false, with nothing added to the tree,
    // when the id or the path is already taken.
    auto build = [&](std::int64_t id, ShadowMetadata* parent) -> bool {
        if (!visited.insert(id).second) return false;
        Row& row = rows.at(id);
        auto record = makeRecord(row.name, parent);
        if (index_.contains(record->normalizedPath())) return false;
        record->rowId_ = id;
        record->lastSyncName_ = optionalU16(row.lastSyncName);
        record->lastSyncDate_ = row.lastSyncDate;
        record->lastSyncID_ = row.lastSyncID;
        record->lastSyncHash_ = row.lastSyncHash;
        record->lastSyncIsDirectory_ = row.isDirectory;
        record->clientMTime_ = row.clientMTime;
        record->lastSyncRev_ = row.lastSyncRev;
        // A value outside the enum, such as 7, leaves the mark at None.
        if (row.placeholder >= 0 && row.placeholder <= 2) record->placeholderMark_ = static_cast<PlaceholderMark>(row.placeholder);
        record->removedInApp_ = row.removedInApp;
        // A new record counts as loaded with no text. Without this line lastSyncText would never
        // read the stored one.
        record->textLoaded_ = false;
        if (parent) parent->children_.push_back(record);
        index_[record->normalizedPath()] = record;
        // The raw pointer stays valid because index_ now holds the record.
        queue.emplace_back(id, record.get());
        return true;
    };
    // Takes back a partly built tree. The links are cut while index_ still holds each record, so
    // none is destroyed during the walk; clearing index_ then lets them go.
    auto forget = [&] {
        for (auto& [path, record] : index_) {
            record->store_ = nullptr;
            record->parent_ = nullptr;
            record->children_.clear();
        }
        index_.clear();
    };
    build(roots.front(), nullptr);
    for (size_t next = 0; next < queue.size(); ++next) {
        // The entry is copied, not referenced, because build appends to queue and may move its
        // elements.
        auto [id, record] = queue[next];
        auto [begin, end] = childrenOf.equal_range(id);
        for (auto it = begin; it != end; ++it) {
            if (build(it->second, record)) continue;
            forget();
            return damaged(u"two records with one path");
        }
    }
    // Take a root and two rows, 5 and 6, that name each other as parent: the walk reaches only the
    // root, so visited has 1 id against 3 rows.
    if (visited.size() != rows.size()) {
        forget();
        return damaged(u"records that do not lead to the root (a parent cycle or a missing parent)");
    }
    return {};
}

// Only makes the object; adding it to the parent's children, to index_ and to pending_ is up to
// the caller. It has to be owned by a shared_ptr, since noteChanged calls shared_from_this.
std::shared_ptr<ShadowMetadata> ShadowStore::makeRecord(std::u16string normalizedName, ShadowMetadata* parent) {
    return std::make_shared<ShadowMetadata>(ShadowMetadata::Passkey{}, this, std::move(normalizedName), parent);
}

// Finds the record, or on request makes it together with its missing ancestors. In an empty store
// "/a/b" recurses to "/a" and then to "/", whose name ends the recursion, so records are made and
// queued in the order "/", "/a", "/a/b". A path without a leading slash gives null. A record made
// here has no row until the next successful save.
std::shared_ptr<ShadowMetadata> ShadowStore::shadowMetadataForNormalizedPath(const std::u16string& normalizedPath,
                                                                             bool createNewLocalIfNeeded) {
    if (auto found = index_.find(normalizedPath); found != index_.end()) return found->second;
    if (!createNewLocalIfNeeded || !normalizedPath.starts_with(u'/')) return nullptr;
    std::u16string name = lastComponent(normalizedPath);
    std::shared_ptr<ShadowMetadata> parent;
    if (name != u"/") parent = shadowMetadataForNormalizedPath(parentPath(normalizedPath), true);
    auto record = makeRecord(std::move(name), parent.get());
    if (parent) parent->children_.push_back(record);
    record->rowChanged_ = true;
    record->textChanged_ = true;
    noteChanged(*record);
    setShadowMetadata(record, record->normalizedPath());
    return record;
}

void ShadowStore::setShadowMetadata(const std::shared_ptr<ShadowMetadata>& record, const std::u16string& normalizedPath) {
    index_[normalizedPath] = record;
}

// Marks the record and its descendants as deleted and takes them out of index_, without touching
// the file. The child lists stay as they are and keep the descendants alive during the walk. The
// caller must hold the top record, because the index entry may be its last owner.
void ShadowStore::uncacheShadowMetadata(ShadowMetadata& record) {
    // Iterative, so that a deep folder tree cannot exhaust the stack.
    std::vector<ShadowMetadata*> stack{&record};
    while (!stack.empty()) {
        ShadowMetadata* next = stack.back();
        stack.pop_back();
        for (auto& child : next->children_) stack.push_back(child.get());
        next->deleted_ = true;
        // A deleted record no longer reads or writes the file.
        next->store_ = nullptr;
        index_.erase(next->normalizedPath());
    }
}

void ShadowStore::deleteShadowMetadata(const std::shared_ptr<ShadowMetadata>& recordToDelete) {
    // A copy: the argument may be the index's own entry, which goes below.
    std::shared_ptr<ShadowMetadata> record = recordToDelete;
    // Null is accepted, so a lookup that found nothing can be passed straight in. Deleting twice,
    // or deleting a record of another store, does nothing.
    if (!record || record->deleted_ || record->store_ != this) return;
    uncacheShadowMetadata(*record);
    // Memory changes at once, the file at the next save. A rowId_ of 0 means there is no row to
    // delete, and none below it either, since insertRow writes a parent before its child.
    if (record->rowId_ != 0) deletedRowIds_.push_back(record->rowId_);   // its descendants go by cascade
    if (auto* parent = record->parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), record), siblings.end());
        record->parent_ = nullptr;
    }
}

void ShadowStore::deleteShadowMetadataForNormalizedPath(const std::u16string& normalizedPath) {
    deleteShadowMetadata(shadowMetadataForNormalizedPath(normalizedPath, false));
}

// Queues a record once, however many of its fields change before the save. The shared pointer in
// pending_ keeps it alive until then, even if it is deleted meanwhile.
void ShadowStore::noteChanged(ShadowMetadata& record) {
    if (record.queuedForSave_) return;
    record.queuedForSave_ = true;
    pending_.push_back(record.shared_from_this());
}

// Returns the text and leaves storing it to lastSyncText. An empty result means either that there
// is no text or that the read failed; only in the second case does textLoaded_ stay false.
std::optional<std::u16string> ShadowStore::loadText(ShadowMetadata& record) {
    if (record.rowId_ == 0) {
        record.textLoaded_ = true;
        return std::nullopt;
    }
    auto statement = db_.prepare("SELECT text FROM shadow_metadata_text_blob WHERE metadata_id = ?");
    if (!statement) return std::nullopt;   // not marked loaded: read again next time
    statement->bind(1, record.rowId_);
    std::optional<std::u16string> text;
    if (statement->step()) text = optionalU16(statement->optionalText(0));
    if (statement->error()) return std::nullopt;
    record.textLoaded_ = true;
    return text;
}

// Writes missing ancestors first, because a child's row needs its parent's id. A record that
// already has a row is left alone.
platform::Result<void> ShadowStore::insertRow(ShadowMetadata& record, std::vector<ShadowMetadata*>& inserted) {
    if (record.rowId_ != 0) return {};
    if (record.parent_ && record.parent_->rowId_ == 0) {
        if (auto parentInserted = insertRow(*record.parent_, inserted); !parentInserted) return parentInserted;
    }
    auto statement = db_.prepare(
        "INSERT INTO shadow_metadata (parent_id, normalized_name, last_sync_name, last_sync_date_ns, last_sync_id,"
        " last_sync_hash, last_sync_is_directory, client_mtime_ns, last_sync_rev, placeholder, removed_in_app)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!statement) return statement.error();
    if (record.parent_) {
        statement->bind(1, record.parent_->rowId_);
    } else {
        statement->bind(1, nullptr);
    }
    statement->bind(2, platform::utf8(record.normalizedName_))
        .bind(3, optionalUtf8(record.lastSyncName_))
        .bind(4, record.lastSyncDate_)
        .bind(5, record.lastSyncID_)
        .bind(6, record.lastSyncHash_)
        .bind(7, std::int64_t{record.lastSyncIsDirectory_})
        .bind(8, record.clientMTime_)
        .bind(9, record.lastSyncRev_)
        .bind(10, static_cast<std::int64_t>(record.placeholderMark_))
        .bind(11, std::int64_t{record.removedInApp_});
    if (auto ran = statement->run(); !ran) return ran;
    record.rowId_ = db_.lastInsertRowId();
    // Noted before the blob is written: if that fails, save must still reset this rowId_, or the
    // next attempt would update a row that was rolled back.
    inserted.push_back(&record);
    auto blob = db_.prepare("INSERT INTO shadow_metadata_text_blob (metadata_id, text) VALUES (?, ?)");
    if (!blob) return blob.error();
    blob->bind(1, record.rowId_).bind(2, optionalUtf8(record.lastSyncText_));
    if (auto ran = blob->run(); !ran) return ran;
    // If a child's insert brought this record in early, writeChanges still meets it in pending_
    // and, with both flags down, writes nothing more.
    record.rowChanged_ = false;
    record.textChanged_ = false;
    return {};
}

platform::Result<void> ShadowStore::writeChanges(std::vector<ShadowMetadata*>& inserted) {
    // Deletions go first. When "/a" is deleted and made again before a save, the old row still
    // holds the same parent and name, and inserting the new one beside it would break the UNIQUE
    // constraint.
    for (std::int64_t rowId : deletedRowIds_) {
        auto statement = db_.prepare("DELETE FROM shadow_metadata WHERE id = ?");
        if (!statement) return statement.error();
        statement->bind(1, rowId);
        if (auto ran = statement->run(); !ran) return ran;
    }
    for (auto& record : pending_) {
        // A record made and deleted between two saves has no row and must not get one. One that
        // had a row lost it above, directly or by cascade.
        if (record->deleted_) continue;
        if (record->rowId_ == 0) {
            if (auto done = insertRow(*record, inserted); !done) return done;
            continue;
        }
        // The flag stays up here and falls in save after the commit, so an update that is rolled
        // back is written again. Parent and name are left out, as a record has no setter for them.
        if (record->rowChanged_) {
            auto statement = db_.prepare(
                "UPDATE shadow_metadata SET last_sync_name = ?, last_sync_date_ns = ?, last_sync_id = ?,"
                " last_sync_hash = ?, last_sync_is_directory = ?, client_mtime_ns = ?, last_sync_rev = ?,"
                " placeholder = ?, removed_in_app = ? WHERE id = ?");
            if (!statement) return statement.error();
            statement->bind(1, optionalUtf8(record->lastSyncName_))
                .bind(2, record->lastSyncDate_)
                .bind(3, record->lastSyncID_)
                .bind(4, record->lastSyncHash_)
                .bind(5, std::int64_t{record->lastSyncIsDirectory_})
                .bind(6, record->clientMTime_)
                .bind(7, record->lastSyncRev_)
                .bind(8, static_cast<std::int64_t>(record->placeholderMark_))
                .bind(9, std::int64_t{record->removedInApp_})
                .bind(10, record->rowId_);
            if (auto ran = statement->run(); !ran) return ran;
        }
        if (record->textChanged_) {
            // REPLACE overwrites the existing text, and the same statement also serves a record
            // whose blob row is missing.
            auto statement = db_.prepare(
                "INSERT OR REPLACE INTO shadow_metadata_text_blob (metadata_id, text) VALUES (?, ?)");
            if (!statement) return statement.error();
            statement->bind(1, record->rowId_).bind(2, optionalUtf8(record->lastSyncText_));
            if (auto ran = statement->run(); !ran) return ran;
        }
    }
    return {};
}

platform::Result<void> ShadowStore::save() {
    if (!hasChanges()) return {};
    std::vector<ShadowMetadata*> inserted;
    platform::Result<void> result;
    {
        // The transaction object ends with this block, so a rollback is over before the records
        // are reset below.
        SQLiteDatabase::Transaction transaction(db_);
        result = transaction.begin();
        if (result) result = writeChanges(inserted);
        if (result) result = transaction.commit();
    }
    if (!result) {
        // Rolled back: the rows made in this attempt do not exist; write everything again next time.
        for (auto* record : inserted) {
            // With 0 the next save inserts the record again. Records that were only updated need
            // no reset, since their flags were never lowered. pending_, deletedRowIds_ and
            // queuedForSave_ stay as they are for that next attempt.
            record->rowId_ = 0;
            record->rowChanged_ = true;
            record->textChanged_ = true;
        }
        return result;
    }
    for (auto& record : pending_) {
        record->rowChanged_ = false;
        record->textChanged_ = false;
        // Must fall together with the clearing of pending_: a flag left up would keep noteChanged
        // from ever queueing this record again.
        record->queuedForSave_ = false;
    }
    pending_.clear();
    deletedRowIds_.clear();
    return {};
}

// Logs a failure and reports it as false. The changes stay queued, so a later call writes them
// along with newer ones.
bool ShadowStore::saveState() {
    auto saved = save();
    if (saved) return true;
    RELLUMO_LOG(shell::LogLevelError,
                platform::format(u"Failed to save managed object context %@", {saved.error().localizedDescription}));
    return false;
}

}  // namespace syncing
