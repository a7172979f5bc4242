#pragma once
// Where the stored settings are kept between runs. The core holds the table (see
// stored_settings.h); a persistence loads it once and then takes each frame's changes
// in one commit. The app installs the SQLite settings file (platform/store/); without
// one the settings live in memory only.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// One stored value: an int, a float or a string.
struct StoredValue {
    enum class Type : std::uint8_t { Int = 1, Float = 2, String = 3 };
    Type type = Type::Int;
    std::int32_t intValue = 0;
    float floatValue = 0.f;   // any bits, NaN and -0 included, kept as written
    std::string stringValue;  // any bytes
};

using StoredTable = std::unordered_map<std::string, StoredValue>;

// What one commit writes.
struct StoredChanges {
    bool eraseAll = false;  // every stored value goes first
    std::vector<const StoredTable::value_type*> written;  // changed since the last commit, in order
    const StoredTable* table = nullptr;  // everything, for a persistence that must write it anew
};

class SettingsPersistence {
public:
    virtual ~SettingsPersistence() = default;

    // Reads every stored value into `out`; false, with `why`, when it cannot be used (the
    // settings then stay in memory for the run).
    virtual bool Load(StoredTable& out, std::string& why) = 0;
    // Writes `changes` in one transaction; false, with `why`, when nothing was written (the
    // changes are kept and offered again). Inside a frame (`waitForOthers` false) a store
    // busy with another writer fails at once instead of stalling the frame.
    virtual bool Commit(const StoredChanges& changes, bool waitForOthers, std::string& why) = 0;
    // Makes everything committed so far durable on the disk.
    virtual void Sync() = 0;
    // What backs the settings, for messages (a file's path).
    virtual std::string Name() const = 0;
};
