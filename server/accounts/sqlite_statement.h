#pragma once
// One prepared statement of the accounts' database, its parameters bound in order and
// finalised when it goes.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kite::server::accounts {

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int64_t value) {
        sqlite3_bind_int64(stmt_, ++next_, value);
        return *this;
    }
    Statement& Bind(const std::string& value) {
        sqlite3_bind_text(stmt_, ++next_, value.data(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(const void* data, size_t size) {
        sqlite3_bind_blob(stmt_, ++next_, data, int(size), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindNull() {
        sqlite3_bind_null(stmt_, ++next_);
        return *this;
    }
    // Steps once: true while it gives a row.
    bool Row() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    // Steps to the end: true when the statement ran.
    bool Run() { return stmt_ && sqlite3_step(stmt_) == SQLITE_DONE; }
    // Rows the last run changed.
    int Changes() { return stmt_ ? sqlite3_changes(sqlite3_db_handle(stmt_)) : 0; }
    int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) {
        const unsigned char* t = sqlite3_column_text(stmt_, column);
        return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(stmt_, column))) : "";
    }
    std::vector<uint8_t> Blob(int column) {
        const auto* b = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
        return b ? std::vector<uint8_t>(b, b + sqlite3_column_bytes(stmt_, column)) : std::vector<uint8_t>{};
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int next_ = 0;
};

}  // namespace kite::server::accounts
