#pragma once
// The stored settings' persistence on a SQLite file in the data folder (the file's
// format is described at the top of sqlite_settings.cpp). Game thread only.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/settings_persistence.h"

class SqliteSettings : public SettingsPersistence {
public:
    // Opens the settings file (created with its folder when missing) and installs it as
    // the stored settings' persistence, replacing the in-memory table with its values. A
    // file that is not a valid settings file is moved aside beside it and a fresh one
    // started; true when the file backs the store, false when it runs in memory only (logged).
    static bool Open(const std::filesystem::path& file);

    // Tests only: a fault as from a full disk on the installed file; while on, commits
    // that need the file to grow fail.
    static void SimulateFullDiskForTests(bool on);

    explicit SqliteSettings(std::filesystem::path file);
    ~SqliteSettings() override;

    bool Load(StoredTable& out, std::string& why) override;
    bool Commit(const StoredChanges& changes, bool waitForOthers, std::string& why) override;
    void Sync() override;
    std::string Name() const override;

    struct Connection;

private:
    std::filesystem::path path_;
    std::unique_ptr<Connection> connection_;  // null while lost: the next commit reconnects
    bool rewriteAll_ = false;                  // a new file: the next commit writes everything
};
