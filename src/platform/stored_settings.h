#pragma once
// The stored settings: the game's one persistent key-value store. A key holds one
// int, float or string; reads and writes work on an in-memory table, and the
// engine commits the changes of each frame to the installed persistence in one
// transaction at the end of the frame, so a crash loses at most that frame.
// One store per process, used from the game thread only.
//
// With no persistence installed (tests of other subsystems, benchmarks) the store
// lives in memory only and commits do nothing.

#include <memory>
#include <string>

#include "platform/settings_persistence.h"

class StoredSettings {
  public:
    // The int under `key`; 0 when the key is absent or holds another type.
    static int ReadInt(const std::string& key);
    // The float under `key`, bit-exact as written; 0.0 when absent or of another type.
    static float ReadFloat(const std::string& key);
    // The string under `key`; "" when absent or of another type.
    static std::string ReadString(const std::string& key);

    // Stores `value` under `key`, replacing any value of any type; the next read sees it.
    static void WriteInt(const std::string& key, int value);
    // Stores `value` under `key`, replacing any value of any type; the next read sees it.
    static void WriteFloat(const std::string& key, float value);
    // Stores `value` under `key`, replacing any value of any type; the next read sees it.
    static void WriteString(const std::string& key, const std::string& value);

    // True when a value of any type is stored under `key`.
    static bool Contains(const std::string& key);
    // Removes every key; the persistence follows at the next commit.
    static void EraseAll();
    // Commits pending changes and makes them durable; called on pause, quit and login.
    static void Flush();

    // Closes any persistence, then loads the table from `persistence` and commits to it
    // from now on; false (logged) when it cannot be used: the store then runs in memory
    // only, empty.
    static bool Install(std::unique_ptr<SettingsPersistence> persistence);
    // The installed persistence, null when memory-only.
    static SettingsPersistence* Persistence();
    // Commits and closes the persistence; the store is then memory-only and empty.
    static void Close();
    // True while a persistence backs the store.
    static bool IsPersisted();
    // Commits this frame's writes and erases in one transaction; nearly free when
    // nothing changed. A failed commit is logged once and retried every frame.
    static void CommitFrame();

    // Tests only: Close, then forget every value and failure state.
    static void ResetForTests();
};
