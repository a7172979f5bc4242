#pragma once
// The stored settings: the game's one persistent key-value store. A key holds one
// int, float or string; reads and writes work on an in-memory table, and the
// engine commits the changes of each frame to the settings file in one
// transaction at the end of the frame, so a crash loses at most that frame.
// One store per process, used from the game thread only.
//
// Without Open (tests of other subsystems, benchmarks) the store lives in
// memory only and commits do nothing.

#include <filesystem>
#include <string>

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
    // Removes every key; the file follows at the next commit.
    static void EraseAll();
    // Commits pending changes and syncs the file to the disk; called on pause, quit and login.
    static void Flush();

    // Opens the settings file (created with its folder when missing) and loads it,
    // replacing the in-memory table. A file that is not a valid settings file is
    // moved aside beside it and a fresh one started; true when a file backs the
    // store, false when it runs in memory only (logged).
    static bool Open(const std::filesystem::path& file);
    // Commits and closes the file; the store is then memory-only and empty.
    static void Close();
    // True while a settings file backs the store.
    static bool IsFileBacked();
    // Commits this frame's writes and erases in one transaction; nearly free when
    // nothing changed. A failed commit is logged once and retried every frame.
    static void CommitFrame();

    // Tests only: Close, then forget every value, failure state and test fault.
    static void ResetForTests();
    // Tests only: a fault as from a full disk; while on, commits that need the
    // file to grow fail. Applies to the open file only.
    static void SimulateFullDiskForTests(bool on);
};
