#pragma once
// Looks at a settings file from outside the store, as another program would.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/debug.h"
#include "platform/store/sqlite_settings.h"
#include "platform/store/temp_folder.h"
#include "platform/stored_settings.h"

namespace settings_file {

inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// An own connection to the file; fails the test when it cannot open it.
class Direct {
  public:
    explicit Direct(const std::filesystem::path& p) {
        if (sqlite3_open_v2(p.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            ADD_FAILURE() << "cannot open " << p;
    }
    ~Direct() { sqlite3_close(db_); }
    Direct(const Direct&) = delete;
    Direct& operator=(const Direct&) = delete;

    // Runs statements; returns the SQLite result code.
    int Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }

    // Every row of a query, each column as text ("NULL" for null).
    std::vector<std::vector<std::string>> Rows(const std::string& sql) {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return rows;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.push_back(text ? std::string(text, size_t(sqlite3_column_bytes(stmt, c)))
                                   : std::string("NULL"));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    std::string One(const std::string& sql) {
        auto rows = Rows(sql);
        return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
    }

    int RowCount() { return std::stoi(One("SELECT count(*) FROM settings")); }

  private:
    sqlite3* db_ = nullptr;
};

// Transactions in the write-ahead log: frames whose header carries the database
// size after a commit, counted while their salt matches the log header's.
inline int CommitsInLog(const std::filesystem::path& wal) {
    const std::string bytes = ReadBytes(wal);
    if (bytes.size() < 32) return 0;
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    const uint32_t pageSize = be32(8);
    const std::string salt = bytes.substr(16, 8);
    int commits = 0;
    for (size_t at = 32; at + 24 + pageSize <= bytes.size(); at += 24 + pageSize) {
        if (bytes.compare(at + 8, 8, salt) != 0) break;
        if (be32(at + 4) != 0) ++commits;
    }
    return commits;
}

// Names in the folder, sorted.
inline std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline int ErrorLinesWith(const std::string& fragment) {
    int n = 0;
    for (const Debug::Line& line : Debug::RecentLines())
        if (line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace settings_file

// A clean store and log, and a folder of its own, for every test.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StoredSettings::ResetForTests();
        Debug::SetQuiet(true);
        Debug::ClearRecentLines();
    }
    void TearDown() override {
        SqliteSettings::SimulateFullDiskForTests(false);  // so the closing commit can land
        StoredSettings::ResetForTests();
        Debug::SetQuiet(false);
    }
    std::filesystem::path File() const { return folder / "settings.db"; }
    void Reopen() {
        StoredSettings::Close();
        ASSERT_TRUE(SqliteSettings::Open(File()));
    }

    TempFolder folder;
};
