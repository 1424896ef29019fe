#pragma once
// A small RAII layer over SQLite: one connection, prepared statements with
// bound parameters (values never go into the SQL text), and transactions
// that roll back unless committed. Failures come back as platform::Error in
// the domain "SQLiteErrorDomain" with SQLite's result code and message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace syncing {

inline constexpr const char* SQLiteErrorDomain = "SQLiteErrorDomain";

class SQLiteStatement {
public:
    SQLiteStatement() = default;
    SQLiteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    ~SQLiteStatement();
    SQLiteStatement(SQLiteStatement&& other) noexcept;
    SQLiteStatement& operator=(SQLiteStatement&& other) noexcept;
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    // Parameters count from 1; a nullopt binds NULL.
    SQLiteStatement& bind(int index, std::int64_t value);
    SQLiteStatement& bind(int index, std::string_view text);
    SQLiteStatement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    SQLiteStatement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    SQLiteStatement& bind(int index, std::nullptr_t);
    SQLiteStatement& bind(int index, const std::optional<std::int64_t>& value);
    SQLiteStatement& bind(int index, const std::optional<std::string>& text);

    // True while a row is available; false once done. A failure is kept and answered by error().
    bool step();
    // Runs a statement that returns no rows.
    platform::Result<void> run();
    void reset();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::optional<std::int64_t> optionalInteger(int column) const;
    std::optional<std::string> optionalText(int column) const;

    const std::optional<platform::Error>& error() const { return error_; }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    std::optional<platform::Error> error_;
};

class SQLiteDatabase {
public:
    // Opens (creating when missing) the database file.
    static platform::Result<SQLiteDatabase> open(const std::string& path);

    SQLiteDatabase() = default;
    ~SQLiteDatabase();
    SQLiteDatabase(SQLiteDatabase&& other) noexcept;
    SQLiteDatabase& operator=(SQLiteDatabase&& other) noexcept;
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    platform::Result<SQLiteStatement> prepare(std::string_view sql);
    // Runs SQL without parameters (schema and pragmas), possibly several statements.
    platform::Result<void> execute(const std::string& sql);
    std::int64_t lastInsertRowId() const;

    platform::Result<int> userVersion();
    platform::Result<void> setUserVersion(int version);

    // A begun transaction rolls back on destruction unless commit() succeeded.
    class Transaction {
    public:
        explicit Transaction(SQLiteDatabase& db) : db_(&db) {}
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        platform::Result<void> begin();
        platform::Result<void> commit();

    private:
        SQLiteDatabase* db_;
        bool open_ = false;
    };

    platform::Error lastError(std::string_view context) const;

private:
    explicit SQLiteDatabase(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

}  // namespace syncing
