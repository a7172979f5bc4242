// The settings file: the SQLite persistence of the stored settings.
//
// One SQLite database, in WAL mode with synchronous=NORMAL, PRAGMA user_version = 1,
// holding one table:
//
//   CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)
//       WITHOUT ROWID
//
//   key    the stored key: any bytes, compared byte by byte (case-sensitive)
//   type   1 = int:    value is an INTEGER in the 32-bit signed range
//          2 = float:  value is a REAL holding the float exactly (float -> double -> float
//                      is exact); NULL stands for NaN, which SQLite cannot hold as a REAL.
//                      A NaN or infinity is written but read back as missing: a stored
//                      timer that can never run out would lock what waits for it.
//          3 = string: value is TEXT, any bytes
//
// A database with no tables and user_version 0 is new and gets the table. Any other
// database that does not match, that holds a trigger or a view (they would run or stand
// in for our own statements), or that fails PRAGMA integrity_check on open, is moved
// aside with its -wal and -shm files to "<name>.broken-YYYYMMDD-HHMMSS" (local time,
// "-2", "-3" ... appended rather than replace a file) and a fresh file is started.
// Chosen: a single row that cannot be read is skipped with a warning and left in the
// file as it is, rather than setting the player's whole file aside for it.
// A file that is locked, on a full disk, in a folder that cannot be made, or whose -wal
// or -shm name is taken by something other than a file is left alone and the store runs
// in memory only for that run. A file moved or removed while
// open is noticed at the next commit, which writes every value into a new file there.

#include "platform/store/sqlite_settings.h"

#include <sqlite3.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/debug.h"
#include "platform/stored_settings.h"

namespace {

namespace fs = std::filesystem;

using ValueType = StoredValue::Type;
using Entry = StoredValue;
using Table = StoredTable;

constexpr int kFormatVersion = 1;
// Chosen: a frame's commit never waits for another writer of the file (it is retried
// next frame instead of stalling the frame); opening, Flush and Close may wait this long.
constexpr int kBusyWaitInFrameMs = 0;
constexpr int kBusyWaitOutsideFramesMs = 1000;
constexpr std::size_t kKeyCharsInLog = 60;
constexpr unsigned kLargestPageCount = 4294967294u;
constexpr const char* kCompanions[] = {"-wal", "-shm"};  // files SQLite keeps beside it

constexpr const char* kCreateSchemaSql =
    "BEGIN;"
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
    " WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

std::string ShortKey(const std::string& key) {
    return key.size() <= kKeyCharsInLog ? key : key.substr(0, kKeyCharsInLog) + "...";
}

}  // namespace

// An open settings file and the statements the commits use.
struct SqliteSettings::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* eraseAll = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, eraseAll}) sqlite3_finalize(s);
        sqlite3_close(db);
    }

    std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    int Prepare() {
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
            {&upsert, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)"},
            {&eraseAll, "DELETE FROM settings"},
        };
        for (auto [stmt, sql] : statements) {
            int rc = sqlite3_prepare_v2(db, sql, -1, stmt, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

    bool HasMoved() const {
        int moved = 0;
        return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
               moved != 0;
    }
};

namespace {

using Connection = SqliteSettings::Connection;

// Runs a statement that returns no rows; false on failure, with the message kept by db.
bool Step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

// The first column of the first row of `sql` as text ("" when there is no row).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (text) out.assign(text, std::size_t(sqlite3_column_bytes(stmt, 0)));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

enum class OpenOutcome { Ok, Broken, Unavailable };

// Damaged or foreign files are moved aside; anything else (locked, disk full, no
// permission to create) leaves the file alone, because it may be the player's good data.
OpenOutcome Classify(int rc, bool existed) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return OpenOutcome::Broken;
    if (primary == SQLITE_CANTOPEN && existed) return OpenOutcome::Broken;
    return OpenOutcome::Unavailable;
}

OpenOutcome CheckOrCreateSchema(sqlite3* db, std::string& why) {
    std::string version, objects;
    int rc = QueryText(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = QueryText(db, "SELECT count(*) FROM sqlite_master", objects);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return Classify(rc, true);
    }
    if (version == "0" && objects == "0") {
        rc = sqlite3_exec(db, kCreateSchemaSql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return Classify(rc, true);
        }
        return OpenOutcome::Ok;
    }
    if (version != std::to_string(kFormatVersion)) {
        why = "not a settings file (format version " + version + ")";
        return OpenOutcome::Broken;
    }
    std::string runnable;
    rc = QueryText(db, "SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')",
                   runnable);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return Classify(rc, true);
    }
    if (runnable != "0") {
        why = "it holds triggers or views";
        return OpenOutcome::Broken;
    }
    struct Column {
        std::string_view name;
        int primaryKey;
    };
    constexpr Column kColumns[] = {{"key", 1}, {"type", 0}, {"value", 0}};
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return Classify(rc, true);
    }
    std::size_t count = 0;
    bool matches = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        if (count >= std::size(kColumns) || !name || kColumns[count].name != name ||
            kColumns[count].primaryKey != sqlite3_column_int(stmt, 5))
            matches = false;
        ++count;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        return Classify(rc, true);
    }
    if (!matches || count != std::size(kColumns)) {
        why = "unexpected table layout";
        return OpenOutcome::Broken;
    }
    return OpenOutcome::Ok;
}

// Reads one row's type and value; false when they do not make a value of ours.
bool DecodeRow(sqlite3_stmt* stmt, Entry& entry) {
    if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return false;
    const sqlite3_int64 type = sqlite3_column_int64(stmt, 1);
    const int storage = sqlite3_column_type(stmt, 2);
    switch (type) {
        case int(ValueType::Int): {
            if (storage != SQLITE_INTEGER) return false;
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v < INT32_MIN || v > INT32_MAX) return false;
            entry.type = ValueType::Int;
            entry.intValue = std::int32_t(v);
            return true;
        }
        case int(ValueType::Float): {
            // NULL, the stored NaN, is not a REAL and is refused with the infinities.
            if (storage != SQLITE_FLOAT) return false;
            const double v = sqlite3_column_double(stmt, 2);
            if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) return false;
            entry.type = ValueType::Float;
            entry.floatValue = float(v);
            return true;
        }
        case int(ValueType::String): {
            if (storage != SQLITE_TEXT) return false;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            entry.type = ValueType::String;
            entry.stringValue.assign(text ? text : "", std::size_t(sqlite3_column_bytes(stmt, 2)));
            return true;
        }
        default:
            return false;
    }
}

int LoadRows(sqlite3* db, const fs::path& file, Table& rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(text ? text : "", std::size_t(sqlite3_column_bytes(stmt, 0)));
        Entry entry;
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT || !DecodeRow(stmt, entry)) {
            Debug::LogWarning("stored settings: skipping an unreadable row of " + file.string() +
                              " (key \"" + ShortKey(key) + "\")");
            continue;
        }
        rows.insert_or_assign(std::move(key), std::move(entry));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Opens, checks and (when `load` is given) reads the file.
OpenOutcome OpenConnection(const fs::path& file, Table* load, std::unique_ptr<Connection>& out,
                           std::string& why) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    const bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(status)) {
        why = "not a regular file";
        return OpenOutcome::Unavailable;
    }
    // SQLite cannot open a log that is a folder and reports the good file as unopenable.
    for (const char* suffix : kCompanions) {
        const fs::file_status companion = fs::status(file.string() + suffix, ec);
        if (fs::exists(companion) && !fs::is_regular_file(companion)) {
            why = std::string("its ") + suffix + " is not a regular file";
            return OpenOutcome::Unavailable;
        }
    }
    if (!existed && file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            why = "cannot create its folder: " + ec.message();
            return OpenOutcome::Unavailable;
        }
    }

    auto c = std::make_unique<Connection>();
    int rc =
        sqlite3_open_v2(file.c_str(), &c->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code) {
        why = c->Error();
        return Classify(code, existed);
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_busy_timeout(c->db, kBusyWaitOutsideFramesMs);

    // Checked before anything is written, and with no checkpoint on close until the file
    // has passed, so that a file moved aside keeps its bytes and its log.
    sqlite3_db_config(c->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string text;
    rc = QueryText(c->db, "PRAGMA integrity_check", text);
    if (rc != SQLITE_OK) return fail(rc);
    if (text != "ok") {
        why = "integrity check: " + text;
        return OpenOutcome::Broken;
    }
    const OpenOutcome schema = CheckOrCreateSchema(c->db, why);
    if (schema != OpenOutcome::Ok) return schema;
    rc = QueryText(c->db, "PRAGMA journal_mode = WAL", text);
    if (rc != SQLITE_OK) return fail(rc);
    if (text != "wal")
        Debug::LogWarning("stored settings: " + file.string() +
                          " cannot use a write-ahead log here (journal mode " + text + ")");
    rc = sqlite3_exec(c->db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(c->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (load) {
        Table rows;
        rc = LoadRows(c->db, file, rows);
        if (rc != SQLITE_OK) return fail(rc);
        *load = std::move(rows);
    }
    rc = c->Prepare();
    if (rc != SQLITE_OK) return fail(rc);
    out = std::move(c);
    return OpenOutcome::Ok;
}

// Anything at `p`, or no way to tell: a name not to take.
bool ExistsOrUnknown(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Renames the file and its companions to a free timestamped name beside it.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& why) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + ".broken-" + stamp;
    // Chosen: test-then-rename, since one game process owns its data folder.
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        if (ExistsOrUnknown(candidate) || ExistsOrUnknown(candidate + kCompanions[0]) ||
            ExistsOrUnknown(candidate + kCompanions[1]))
            continue;
        std::error_code ec;
        fs::rename(file, candidate, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
        aside = candidate;
        // A log left beside a fresh file would be replayed into it, so it must move too.
        for (const char* suffix : kCompanions) {
            const fs::path companion = file.string() + suffix;
            if (!ExistsOrUnknown(companion)) continue;
            fs::rename(companion, candidate + suffix, ec);
            if (ec) {
                why = "moved the file to " + candidate + " but not its " + suffix +
                      " file: " + ec.message();
                return false;
            }
        }
        return true;
    }
    why = "no free name beside it";
    return false;
}

// Opens the file; when it is damaged or foreign, moves it aside and starts a fresh one.
bool ConnectOrReplace(const fs::path& file, Table* load, std::unique_ptr<Connection>& out,
                      std::string& why) {
    out.reset();
    OpenOutcome outcome = OpenConnection(file, load, out, why);
    if (outcome == OpenOutcome::Broken) {
        fs::path aside;
        std::string moveWhy;
        if (!MoveAside(file, aside, moveWhy)) {
            why = "damaged or not a settings file (" + why +
                  ") and cannot be moved aside: " + moveWhy;
            return false;
        }
        Debug::LogError("stored settings: " + file.string() +
                        " is damaged or not a settings file (" + why + "); moved it to " +
                        aside.string() + " and started a fresh one");
        if (load) load->clear();
        outcome = OpenConnection(file, load, out, why);
    }
    return outcome == OpenOutcome::Ok;
}

// Binds one value to the upsert statement and runs it.
bool Upsert(Connection& c, const StoredTable::value_type& item) {
    sqlite3_stmt* stmt = c.upsert;
    const std::string& key = item.first;
    const StoredValue& v = item.second;
    sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(stmt, 2, int(v.type));
    switch (v.type) {
        case ValueType::Int:
            sqlite3_bind_int(stmt, 3, v.intValue);
            break;
        case ValueType::Float:
            if (std::isnan(v.floatValue))
                sqlite3_bind_null(stmt, 3);
            else
                sqlite3_bind_double(stmt, 3, double(v.floatValue));
            break;
        case ValueType::String:
            sqlite3_bind_text(stmt, 3, v.stringValue.data(), int(v.stringValue.size()), SQLITE_STATIC);
            break;
    }
    return Step(stmt);
}

}  // namespace

SqliteSettings::SqliteSettings(std::filesystem::path file) : path_(std::move(file)) {}

SqliteSettings::~SqliteSettings() = default;

bool SqliteSettings::Open(const std::filesystem::path& file) {
    return StoredSettings::Install(std::make_unique<SqliteSettings>(file));
}

bool SqliteSettings::Load(StoredTable& out, std::string& why) {
    if (path_.empty()) {
        why = "no path given";
        return false;
    }
    return ConnectOrReplace(path_, &out, connection_, why);
}

bool SqliteSettings::Commit(const StoredChanges& changes, bool waitForOthers, std::string& why) {
    if (connection_ && connection_->HasMoved()) {
        connection_.reset();
        Debug::LogWarning("stored settings: " + path_.string() + " was moved or removed while open; writing it anew");
    }
    if (!connection_) {
        if (!ConnectOrReplace(path_, nullptr, connection_, why)) return false;
        rewriteAll_ = true;  // a new file: every value, not only the changed ones
    }
    sqlite3_busy_timeout(connection_->db, waitForOthers ? kBusyWaitOutsideFramesMs : kBusyWaitInFrameMs);
    Connection& c = *connection_;
    bool ok = Step(c.begin);
    if (ok && changes.eraseAll) ok = Step(c.eraseAll);
    if (ok && rewriteAll_ && changes.table) {
        for (const auto& item : *changes.table)
            if (!(ok = Upsert(c, item))) break;
    } else if (ok) {
        for (const auto* item : changes.written)
            if (!(ok = Upsert(c, *item))) break;
    }
    if (ok) ok = Step(c.commit);
    if (ok) {
        rewriteAll_ = false;
        return true;
    }
    why = c.Error();
    if (!sqlite3_get_autocommit(c.db)) Step(c.rollback);
    return false;
}

void SqliteSettings::Sync() {
    if (!connection_) return;
    // Chosen: a full checkpoint rather than synchronous=FULL commits. It syncs the log
    // and then the database, so it also makes permanent the earlier frames' commits that
    // NORMAL left unsynced, even when this frame changed nothing; frames stay cheap.
    const int rc =
        sqlite3_wal_checkpoint_v2(connection_->db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Debug::LogWarning("stored settings: cannot sync " + path_.string() + ": " + connection_->Error());
}

std::string SqliteSettings::Name() const { return path_.string(); }

void SqliteSettings::SimulateFullDiskForTests(bool on) {
    auto* installed = dynamic_cast<SqliteSettings*>(StoredSettings::Persistence());
    if (!installed || !installed->connection_) return;
    sqlite3* db = installed->connection_->db;
    std::string pages = std::to_string(kLargestPageCount);
    if (on && QueryText(db, "PRAGMA page_count", pages) != SQLITE_OK) return;
    const std::string sql = "PRAGMA max_page_count = " + pages;
    std::string ignored;
    QueryText(db, sql.c_str(), ignored);
}
