/*
 * Owns SQLite's C handles in move-only objects and turns its result codes into platform::Error. A
 * caller opens a database, prepares a statement, binds its values, and steps through the rows
 * until step() answers false. The first failure in a bind or step stays in the statement and
 * blocks further steps until reset(), so binds can be chained and checked once at the end.
 * Transactions send their SQL through the same connection and roll back when destroyed while still
 * open.
 */
#include "sync/sqlite_database.hpp"

#include <sqlite3.h>

#include <utility>

#include "platform/foundation/text.hpp"

namespace syncing {

namespace {

// The connection's message describes its latest call, so this has to run before anything else uses
// the connection. Without a connection, the general text for the code is used.
platform::Error makeError(sqlite3* db, int code, std::string_view context) {
    platform::Error error;
    error.domain = SQLiteErrorDomain;
    error.code = code;
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    error.localizedDescription = platform::u16(std::string(context) + ": " + message);
    return error;
}

}  // namespace

SQLiteStatement::~SQLiteStatement() {
    if (statement_) sqlite3_finalize(statement_);
}

// The source gives up its handle, so only one of the two objects finalizes it.
SQLiteStatement::SQLiteStatement(SQLiteStatement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)), error_(std::move(other.error_)) {}

SQLiteStatement& SQLiteStatement::operator=(SQLiteStatement&& other) noexcept {
    if (this != &other) {
        if (statement_) sqlite3_finalize(statement_);
        db_ = other.db_;
        statement_ = std::exchange(other.statement_, nullptr);
        error_ = std::move(other.error_);
    }
    return *this;
}

// Only the first failure is kept. SQLite refuses to bind on a statement that has been stepped and
// not reset.
SQLiteStatement& SQLiteStatement::bind(int index, std::int64_t value) {
    int rc = sqlite3_bind_int64(statement_, index, value);
    if (rc != SQLITE_OK && !error_) error_ = makeError(db_, rc, "bind");
    return *this;
}

SQLiteStatement& SQLiteStatement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text need not
    // outlive it.
    int rc = sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK && !error_) error_ = makeError(db_, rc, "bind");
    return *this;
}

SQLiteStatement& SQLiteStatement::bind(int index, std::nullptr_t) {
    int rc = sqlite3_bind_null(statement_, index);
    if (rc != SQLITE_OK && !error_) error_ = makeError(db_, rc, "bind");
    return *this;
}

SQLiteStatement& SQLiteStatement::bind(int index, const std::optional<std::int64_t>& value) {
    return value ? bind(index, *value) : bind(index, nullptr);
}

SQLiteStatement& SQLiteStatement::bind(int index, const std::optional<std::string>& text) {
    return text ? bind(index, std::string_view(*text)) : bind(index, nullptr);
}

// False means either the end or a failure, so a loop that reads rows has to look at error()
// afterwards.
bool SQLiteStatement::step() {
    if (error_) return false;
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) error_ = makeError(db_, rc, "step");
    return false;
}

platform::Result<void> SQLiteStatement::run() {
    while (step()) {
    }
    if (error_) return *error_;
    return {};
}

// sqlite3_reset keeps the bound values; clearing them makes a parameter that is not bound again
// NULL instead of a leftover from the last run.
void SQLiteStatement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    error_.reset();
}

bool SQLiteStatement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::int64_t SQLiteStatement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

// The text is fetched before its length, since the fetch may convert the value and change the byte
// count. The explicit length keeps embedded NULs. NULL gives an empty string; optionalText() tells
// the two apart.
std::string SQLiteStatement::text(int column) const {
    auto bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return bytes ? std::string(bytes, sqlite3_column_bytes(statement_, column)) : std::string();
}

std::optional<std::int64_t> SQLiteStatement::optionalInteger(int column) const {
    if (isNull(column)) return std::nullopt;
    return integer(column);
}

std::optional<std::string> SQLiteStatement::optionalText(int column) const {
    if (isNull(column)) return std::nullopt;
    return text(column);
}

platform::Result<SQLiteDatabase> SQLiteDatabase::open(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        auto error = makeError(db, rc, "open " + path);
        // SQLite usually returns a handle even when opening fails. It must be closed, but only
        // after its message has been read.
        sqlite3_close(db);
        return error;
    }
    // Later errors carry extended codes: a unique violation is 2067, not 19. The low byte still
    // holds the primary code (2067 & 0xff = 19).
    sqlite3_extended_result_codes(db, 1);
    // Other path controllers of the process may hold the same file briefly.
    sqlite3_busy_timeout(db, 2000);
    return SQLiteDatabase(db);
}

SQLiteDatabase::~SQLiteDatabase() {
    // The v2 close lets statements outlive this object; SQLite frees the connection once the last
    // one is finalized.
    if (db_) sqlite3_close_v2(db_);
}

SQLiteDatabase::SQLiteDatabase(SQLiteDatabase&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SQLiteDatabase& SQLiteDatabase::operator=(SQLiteDatabase&& other) noexcept {
    if (this != &other) {
        if (db_) sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

platform::Result<SQLiteStatement> SQLiteDatabase::prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    // The length is passed because a string_view need not end in NUL. Only the first statement in
    // the text is compiled.
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) return makeError(db_, rc, "prepare");
    return SQLiteStatement(db_, statement);
}

platform::Result<void> SQLiteDatabase::execute(const std::string& sql) {
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return makeError(db_, rc, "execute");
    return {};
}

std::int64_t SQLiteDatabase::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

platform::Result<int> SQLiteDatabase::userVersion() {
    auto statement = prepare("PRAGMA user_version");
    if (!statement) return statement.error();
    if (!statement->step()) {
        if (statement->error()) return *statement->error();
        return 0;
    }
    return static_cast<int>(statement->integer(0));
}

platform::Result<void> SQLiteDatabase::setUserVersion(int version) {
    // PRAGMA takes no bound parameters; the value is our own integer.
    return execute("PRAGMA user_version = " + std::to_string(version));
}

// Uses the database object through a pointer, so that object must neither move nor die before the
// transaction does.
SQLiteDatabase::Transaction::~Transaction() {
    if (open_) (void)db_->execute("ROLLBACK");
}

// IMMEDIATE takes the write lock at once. A competing writer is therefore waited for here, up to
// the busy timeout, and not halfway through the changes.
platform::Result<void> SQLiteDatabase::Transaction::begin() {
    auto begun = db_->execute("BEGIN IMMEDIATE");
    open_ = begun.ok();
    return begun;
}

platform::Result<void> SQLiteDatabase::Transaction::commit() {
    auto committed = db_->execute("COMMIT");
    // A failed COMMIT, for example on a busy file, can leave the transaction open, so the flag
    // stays set and the destructor rolls back.
    if (committed) open_ = false;
    return committed;
}

platform::Error SQLiteDatabase::lastError(std::string_view context) const {
    return makeError(db_, sqlite3_errcode(db_), context);
}

}  // namespace syncing
