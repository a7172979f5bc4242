// The settings file: what reaches it and when, exact values, odd keys, and files
// that are damaged, foreign or cannot be opened.

#include <bit>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "platform/store/settings_file_tools.h"
#include "platform/store/sqlite_settings.h"

namespace {

using S = StoredSettings;
using settings_file::Direct;
namespace fs = std::filesystem;

TEST_F(StoreTest, OpenCreatesTheFileAndItsFolder) {
    // Neither `data` nor `kite` exists yet, so Open has to make both levels.
    const fs::path file = folder / "data/kite/settings.db";
    ASSERT_TRUE(SqliteSettings::Open(file));
    EXPECT_TRUE(S::IsPersisted());
    EXPECT_TRUE(fs::is_regular_file(file));
    S::WriteInt("TOTAL_COIN", 2300);
    S::Close();
    EXPECT_FALSE(S::IsPersisted());
    // Closing empties the memory, so the 2300 read below can only come from the file.
    EXPECT_EQ(S::ReadInt("TOTAL_COIN"), 0);
    ASSERT_TRUE(SqliteSettings::Open(file));
    EXPECT_EQ(S::ReadInt("TOTAL_COIN"), 2300);
    // WAL mode is kept in the database file itself, so a separate connection sees it too.
    EXPECT_EQ(Direct(file).One("PRAGMA journal_mode"), "wal");
}

TEST_F(StoreTest, FloatsReadBackBitExactAfterReopen) {
    // Both zeros, the ends of the normal range, the smallest subnormal and the neighbour of 1,
    // which differs from it only in the last bit: values that rounding or a short decimal text
    // would spoil, or that == cannot tell apart.
    const float values[] = {0.f,
                            -0.f,
                            0.1f,
                            1.f / 3.f,
                            -123.456f,
                            3600.f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::nextafter(1.f, 2.f)};
    ASSERT_TRUE(SqliteSettings::Open(File()));
    for (size_t i = 0; i < std::size(values); ++i)
        S::WriteFloat(std::to_string(i) + " float", values[i]);
    Reopen();
    // Compared as bits because -0.f == 0.f would hide a lost sign.
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(S::ReadFloat(std::to_string(i) + " float")),
                  std::bit_cast<uint32_t>(values[i]))
            << "value " << values[i];
    EXPECT_FALSE(Debug::Logged("", LogLevel::Warning));
}

TEST_F(StoreTest, NonFiniteFloatsLastTheRunButLoadAsMissing) {
    const float nonFinite[] = {std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
    ASSERT_TRUE(SqliteSettings::Open(File()));
    for (size_t i = 0; i < std::size(nonFinite); ++i)
        S::WriteFloat("timer " + std::to_string(i), nonFinite[i]);
    S::WriteFloat("finite", 30.f);
    // Still the values in memory, before the store is closed. A NaN is unequal to itself, so only
    // its bits can be compared.
    for (size_t i = 0; i < std::size(nonFinite); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(S::ReadFloat("timer " + std::to_string(i))),
                  std::bit_cast<uint32_t>(nonFinite[i]));
    S::Close();
    {
        Direct db(File());
        // 9e999 is past the range of a double, so SQLite stores infinity; 2 is the type number of
        // floats.
        ASSERT_EQ(db.Exec("INSERT INTO settings VALUES('written by hand', 2, 9e999)"), SQLITE_OK);
    }
    ASSERT_TRUE(SqliteSettings::Open(File()));
    for (const std::string key : {"timer 0", "timer 1", "timer 2", "written by hand"}) {
        EXPECT_FALSE(S::Contains(key)) << key;
        EXPECT_EQ(S::ReadFloat(key), 0.f) << key;
    }
    EXPECT_EQ(S::ReadFloat("finite"), 30.f);
    EXPECT_TRUE(Debug::Logged("unreadable row", LogLevel::Warning));
}

TEST_F(StoreTest, IntsKeepTheirWholeRange) {
    ASSERT_TRUE(SqliteSettings::Open(File()));
    S::WriteInt("min", std::numeric_limits<int>::min());
    S::WriteInt("max", std::numeric_limits<int>::max());
    Reopen();
    EXPECT_EQ(S::ReadInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(S::ReadInt("max"), std::numeric_limits<int>::max());
}

TEST_F(StoreTest, KeysAndStringsWithAnyCharactersAreStoredAsGiven) {
    // Some pairs would merge under a careless comparison: two keys that differ by a trailing
    // space, and two alike up to a NUL byte. The length 7 is given because the literal would
    // otherwise end at that NUL.
    const std::vector<std::string> keys = {
        "'",
        "\"",
        "'); DROP TABLE settings; --",
        "key with spaces ",
        "key with spaces",
        "",
        "%s%n?1:name",
        "\xe0\xa4\xa2\xe0\xa5\x80\xe0\xa4\xb2 \xd9\xbe\xd8\xaa\xd9\x86\xda\xaf",  // Devanagari,
                                                                                  // Urdu
        std::string("nul\0one", 7),
        std::string("nul\0two", 7),
        "\xff\xfe not utf-8",
        std::string(5000, 'k'),
    };
    ASSERT_TRUE(SqliteSettings::Open(File()));
    for (size_t i = 0; i < keys.size(); ++i) {
        // Counted from 1, since 0 is also what a missing key reads as.
        S::WriteInt(keys[i], int(i) + 1);
        S::WriteString(keys[i] + "#text", keys[i]);
    }
    Reopen();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(S::ReadInt(keys[i]), int(i) + 1) << "key " << i;
        EXPECT_EQ(S::ReadString(keys[i] + "#text"), keys[i]) << "key " << i;
    }
    // Two rows for each of the 12 keys, 24 in all: no two keys fell together.
    EXPECT_EQ(Direct(File()).RowCount(), int(2 * keys.size()));
}

TEST_F(StoreTest, WritesReachTheFileOnlyWithTheFrameCommitInOneTransaction) {
    ASSERT_TRUE(SqliteSettings::Open(File()));
    const fs::path wal = File().string() + "-wal";
    // Opening may have committed already, to create the table, so commits are counted from here.
    const int commitsBefore = settings_file::CommitsInLog(wal);
    for (int i = 0; i < 500; ++i) S::WriteInt("KITE_" + std::to_string(i), i);
    S::WriteFloat("FREECOIN_ENABLE_TIME", 3599.5f);
    // A second connection sees only what is committed, so it shows the state of the file while the
    // store answers from memory.
    Direct reader(File());
    EXPECT_EQ(reader.RowCount(), 0);
    S::CommitFrame();
    EXPECT_EQ(reader.RowCount(), 501);
    EXPECT_EQ(settings_file::CommitsInLog(wal), commitsBefore + 1);

    // Nothing changed, or the same values written again: no transaction at all.
    S::CommitFrame();
    S::WriteInt("KITE_7", 7);
    S::WriteFloat("FREECOIN_ENABLE_TIME", 3599.5f);
    S::CommitFrame();
    EXPECT_EQ(settings_file::CommitsInLog(wal), commitsBefore + 1);

    S::WriteFloat("FREECOIN_ENABLE_TIME", 3599.f);
    // The reader still gets the old value: until the commit the new one is in the store's memory
    // only.
    EXPECT_EQ(reader.One("SELECT value FROM settings WHERE key = 'FREECOIN_ENABLE_TIME'"),
              "3599.5");
    S::CommitFrame();
    // The .0 shows that a whole float is stored as a real number, not as an integer.
    EXPECT_EQ(reader.One("SELECT value FROM settings WHERE key = 'FREECOIN_ENABLE_TIME'"),
              "3599.0");
}

TEST_F(StoreTest, FlushAndCloseCommitTheWritesOfTheFrame) {
    ASSERT_TRUE(SqliteSettings::Open(File()));
    S::WriteString("LoggedType", "Facebook");
    Direct reader(File());
    EXPECT_EQ(reader.RowCount(), 0);
    S::Flush();
    EXPECT_EQ(reader.One("SELECT value FROM settings WHERE key = 'LoggedType'"), "Facebook");
    // Written after the flush, so only Close can bring it into the file.
    S::WriteString("EXIT_TIME", "5249100000000000000");
    S::Close();
    EXPECT_EQ(reader.One("SELECT value FROM settings WHERE key = 'EXIT_TIME'"),
              "5249100000000000000");
}

TEST_F(StoreTest, FlushPutsEveryCommittedValueIntoTheDatabaseFileItself) {
    ASSERT_TRUE(SqliteSettings::Open(File()));
    // Without this the copy would have no settings table, and the query would fail instead of
    // giving 0 rows.
    S::Flush();  // the new table into the main file
    for (int frame = 0; frame < 5; ++frame) {
        S::WriteInt("frame " + std::to_string(frame), frame);
        S::CommitFrame();
    }
    // Only the main file, as a power loss that took the log would leave it.
    auto mainFileAlone = [&] {
        const fs::path copy = folder / "copy.db";
        // copy_file fails if the target exists, and the lambda is called twice.
        fs::remove(copy);
        fs::copy_file(File(), copy);
        return Direct(copy).Rows("SELECT key FROM settings").size();
    };
    EXPECT_EQ(mainFileAlone(), 0u) << "committed frames sit in the log until a checkpoint";
    S::Flush();
    EXPECT_EQ(mainFileAlone(), 5u);
}

// Makes a file of our format whose table pages are then overwritten.
std::string DamagedSettingsFile(const fs::path& scratch) {
    {
        // The block closes the connection before the file is read as bytes, so that nothing is
        // still waiting in a log or cache.
        Direct db(scratch);
        // `value` has no declared type, so SQLite keeps numbers and text as they are given.
        db.Exec(
            "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
            " WITHOUT ROWID; PRAGMA user_version = 1;");
        // One transaction for all the rows; otherwise each INSERT would commit on its own, 2000
        // times.
        db.Exec("BEGIN");
        for (int i = 0; i < 2000; ++i)
            db.Exec("INSERT INTO settings VALUES('key " + std::to_string(i) + "', 1, " +
                    std::to_string(i) + ")");
        db.Exec("COMMIT");
    }
    std::string bytes = settings_file::ReadBytes(scratch);
    const size_t pageSize = 4096;
    EXPECT_GT(bytes.size(), 3 * pageSize);
    // Bytes 4104 to 12287, which is pages 2 and 3 but for the first 8 bytes, get a fixed pattern,
    // the same on every run. Page 1 with the file header and the schema stays whole, so the damage
    // does not show until the table itself is read.
    for (size_t i = pageSize + 8; i < 3 * pageSize; ++i) bytes[i] = char(i * 131 % 251);
    fs::remove(scratch);
    return bytes;
}

struct BrokenCase {
    const char* name;
    // Builds the bytes, where needed by way of a database at `scratch`, and leaves no file there.
    std::function<std::string(const fs::path& scratch)> bytes;
};

std::string DatabaseBytes(const fs::path& scratch, const std::string& sql) {
    {
        Direct db(scratch);
        db.Exec(sql);
    }
    std::string bytes = settings_file::ReadBytes(scratch);
    fs::remove(scratch);
    return bytes;
}

const BrokenCase kBrokenCases[] = {
    {"garbage bytes",
     [](const fs::path&) {
         std::string s;
         for (int i = 0; i < 300; ++i) s += "these are not the settings you are looking for ";
         return s;
     }},
    {"another program's database",
     [](const fs::path& p) { return DatabaseBytes(p, "CREATE TABLE scores(name, points);"); }},
    {"a later format version",
     [](const fs::path& p) {
         // The table is the right one; only user_version, 2 instead of 1, gives it away.
         return DatabaseBytes(p,
                              "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type "
                              "INTEGER NOT NULL, value) WITHOUT ROWID; PRAGMA user_version = 2;");
     }},
    {"an unexpected table layout",
     [](const fs::path& p) {
         // Here version and table name fit, and only the columns differ.
         return DatabaseBytes(p,
                              "CREATE TABLE settings(name TEXT, value); PRAGMA user_version = 1;");
     }},
    {"damaged pages", DamagedSettingsFile},
    {"a trigger that runs on our writes",
     [](const fs::path& p) {
         // A sound table and version, but the trigger would empty the table after each insert the
         // store makes, so the rest of the schema has to be looked at as well.
         return DatabaseBytes(p,
                              "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type "
                              "INTEGER NOT NULL, value) WITHOUT ROWID; PRAGMA user_version = 1;"
                              "INSERT INTO settings VALUES('key 1', 1, 1);"
                              "CREATE TRIGGER wipe AFTER INSERT ON settings BEGIN "
                              "DELETE FROM settings; END;");
     }},
    {"a view",
     [](const fs::path& p) {
         // A view changes no data, yet the file is turned away all the same.
         return DatabaseBytes(p,
                              "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type "
                              "INTEGER NOT NULL, value) WITHOUT ROWID; PRAGMA user_version = 1;"
                              "INSERT INTO settings VALUES('key 1', 1, 1);"
                              "CREATE VIEW coins AS SELECT value FROM settings;");
     }},
};

TEST_F(StoreTest, BrokenFilesAreMovedAsideWithTheirBytesAndAFreshStoreStarts) {
    const std::regex asideName(R"(settings\.db\.broken-\d{8}-\d{6})");
    for (const BrokenCase& c : kBrokenCases) {
        SCOPED_TRACE(c.name);
        // A folder for each case: the names go by the second, so cases that follow each other
        // quickly could otherwise collide, and the count of 1 below would not hold.
        TempFolder own;
        const fs::path file = own / "settings.db";
        const std::string bytes = c.bytes(own / "scratch.db");
        settings_file::WriteBytes(file, bytes);
        // Otherwise a line logged by the previous case would satisfy the check below.
        Debug::ClearRecentLines();

        ASSERT_TRUE(SqliteSettings::Open(file));
        EXPECT_TRUE(S::IsPersisted());
        // Three of the files do hold a "key 1": damaged pages, trigger and view. It must not reach
        // the fresh store.
        EXPECT_FALSE(S::Contains("key 1"));
        EXPECT_TRUE(Debug::Logged("moved it to", LogLevel::Error));

        std::vector<std::string> aside;
        for (const std::string& name : settings_file::Names(own.Path()))
            if (name.find("broken") != std::string::npos) aside.push_back(name);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(std::regex_match(aside[0], asideName)) << aside[0];
        EXPECT_TRUE(settings_file::ReadBytes(own / aside[0]) == bytes) << "bytes changed";

        S::WriteInt("TOTAL_COIN", 500);
        S::Close();
        ASSERT_TRUE(SqliteSettings::Open(file));
        EXPECT_EQ(S::ReadInt("TOTAL_COIN"), 500);
        S::Close();
    }
}

TEST_F(StoreTest, ABrokenFilesLogMovesAsideWithIt) {
    const std::string garbage(8192, '\x5a');
    const std::string log = "an earlier log that must not be replayed into a fresh file";
    settings_file::WriteBytes(File(), garbage);
    // SQLite finds a log by name alone, the database's name plus -wal, so one left behind would
    // sit next to the fresh file as if it belonged to it.
    settings_file::WriteBytes(File().string() + "-wal", log);
    ASSERT_TRUE(SqliteSettings::Open(File()));
    const std::regex asideName(R"(settings\.db\.broken-\d{8}-\d{6})");
    std::string aside;
    // regex_match takes only a whole name, so the -wal beside it does not count.
    for (const std::string& name : settings_file::Names(folder.Path()))
        if (std::regex_match(name, asideName)) aside = name;
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(settings_file::ReadBytes(folder / aside) == garbage);
    EXPECT_EQ(settings_file::ReadBytes(folder / (aside + "-wal")), log);
    S::WriteInt("fresh", 1);
    Reopen();
    EXPECT_EQ(S::ReadInt("fresh"), 1);
}

TEST_F(StoreTest, ADamagedFileKeepsTheFramesOfItsLogWhenMovedAside) {
    // Our own file with recent frames still in its log, then its table pages damaged.
    {
        TempFolder writer;
        ASSERT_TRUE(SqliteSettings::Open(writer / "settings.db"));
        for (int i = 0; i < 2000; ++i) S::WriteInt("key " + std::to_string(i), i);
        // The 2000 rows go into the main file; the one written next stays in the log.
        S::Flush();
        S::WriteInt("in the log", 1);
        S::CommitFrame();
        // Copied while the store is open: the last connection to close writes the log back into
        // the database and deletes it.
        fs::copy_file(writer / "settings.db", File());
        fs::copy_file(writer / "settings.db-wal", File().string() + "-wal");
        S::ResetForTests();
    }
    std::string bytes = settings_file::ReadBytes(File());
    for (size_t i = 4096 + 8; i < 3 * 4096; ++i) bytes[i] = char(i * 131 % 251);
    settings_file::WriteBytes(File(), bytes);
    const std::string log = settings_file::ReadBytes(File().string() + "-wal");
    // A WAL file starts with a 32-byte header, so a longer one holds more than that header.
    ASSERT_GT(log.size(), 32u);

    ASSERT_TRUE(SqliteSettings::Open(File()));
    EXPECT_TRUE(Debug::Logged("moved it to", LogLevel::Error));
    const std::regex asideName(R"(settings\.db\.broken-\d{8}-\d{6})");
    std::string aside;
    for (const std::string& name : settings_file::Names(folder.Path()))
        if (std::regex_match(name, asideName)) aside = name;
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(settings_file::ReadBytes(folder / aside) == bytes) << "file changed";
    // Byte for byte the same: examining the damaged file must not run its log into it.
    EXPECT_TRUE(settings_file::ReadBytes(folder / (aside + "-wal")) == log) << "log changed";
}

TEST_F(StoreTest, MovingAsideNeverReplacesAnEarlierFile) {
    // Earlier broken files under every name the next seconds could give.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> earlier;
    // Seven names, from one second ago to five ahead, so the name for the current second is taken
    // even if Open comes a little later.
    for (std::time_t t = now - 1; t <= now + 5; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        earlier.push_back(File().string() + ".broken-" + stamp);
        settings_file::WriteBytes(earlier.back(), "earlier");
    }
    settings_file::WriteBytes(File(), std::string(5000, 'x'));
    ASSERT_TRUE(SqliteSettings::Open(File()));
    for (const fs::path& p : earlier) EXPECT_EQ(settings_file::ReadBytes(p), "earlier") << p;
    int holdingTheNewOne = 0;
    // Found by content because the name chosen in the end is not known here. One match means that
    // the file was neither lost nor copied.
    for (const std::string& name : settings_file::Names(folder.Path()))
        if (settings_file::ReadBytes(folder / name) == std::string(5000, 'x')) ++holdingTheNewOne;
    EXPECT_EQ(holdingTheNewOne, 1);
}

struct UnopenableCase {
    const char* name;
    std::function<fs::path(const TempFolder&)> make;  // returns the path to open
};

const UnopenableCase kUnopenable[] = {
    {"the folder is a file",
     [](const TempFolder& f) {
         // A path cannot lead through a regular file, so neither the folder nor the database can
         // be made.
         settings_file::WriteBytes(f / "data", "a file where the data folder should be");
         return f / "data" / "settings.db";
     }},
    {"the file is a folder",
     [](const TempFolder& f) {
         fs::create_directories(f / "settings.db" / "inside");
         return f / "settings.db";
     }},
    {"no path", [](const TempFolder&) { return fs::path(); }},
};

TEST_F(StoreTest, AnUnopenablePathLeavesTheStoreInMemoryAndTouchesNothing) {
    for (const UnopenableCase& c : kUnopenable) {
        SCOPED_TRACE(c.name);
        TempFolder own;
        const fs::path path = c.make(own);
        const std::vector<std::string> before = settings_file::Names(own.Path());
        Debug::ClearRecentLines();

        EXPECT_FALSE(SqliteSettings::Open(path));
        EXPECT_FALSE(S::IsPersisted());
        EXPECT_TRUE(Debug::Logged("cannot use", LogLevel::Error));
        // Writes, commits and flushes go on as usual without a file; the values are there to read
        // from memory.
        S::WriteInt("TOTAL_COIN", 500);
        S::CommitFrame();
        S::Flush();
        EXPECT_EQ(S::ReadInt("TOTAL_COIN"), 500);
        EXPECT_EQ(settings_file::Names(own.Path()), before);
        S::ResetForTests();
    }
}

TEST_F(StoreTest, AGoodFileWhoseCompanionIsAFolderIsLeftAloneAndTheStoreRunsInMemory) {
    for (const char* suffix : {"-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        TempFolder own;
        const fs::path file = own / "settings.db";
        ASSERT_TRUE(SqliteSettings::Open(file));
        S::WriteInt("TOTAL_COIN", 2300);
        S::Close();
        const fs::path companion = file.string() + suffix;
        // Does nothing if Close has already removed the companion; fs::remove then returns false.
        fs::remove(companion);
        fs::create_directories(companion / "inside");
        const std::string bytes = settings_file::ReadBytes(file);
        const std::vector<std::string> before = settings_file::Names(own.Path());
        Debug::ClearRecentLines();

        // The database itself is sound, so unlike a broken file it is not moved aside; the
        // unchanged list of names below shows it.
        EXPECT_FALSE(SqliteSettings::Open(file));
        EXPECT_FALSE(S::IsPersisted());
        EXPECT_TRUE(Debug::Logged(std::string("its ") + suffix + " is not a regular file",
                                  LogLevel::Error));
        // A value other than 2300, so the last read can tell that nothing from the run in memory
        // got into the file.
        S::WriteInt("TOTAL_COIN", 10);
        S::CommitFrame();
        S::Close();
        EXPECT_EQ(settings_file::Names(own.Path()), before);
        EXPECT_TRUE(fs::is_directory(companion / "inside"));
        EXPECT_TRUE(settings_file::ReadBytes(file) == bytes) << "the good file changed";

        fs::remove_all(companion);
        ASSERT_TRUE(SqliteSettings::Open(file));
        EXPECT_EQ(S::ReadInt("TOTAL_COIN"), 2300);
        S::ResetForTests();
    }
}

TEST_F(StoreTest, UnreadableRowsAreSkippedAndLeftInTheFile) {
    ASSERT_TRUE(SqliteSettings::Open(File()));
    S::WriteInt("good", 1);
    S::Close();
    {
        Direct db(File());
        // The type numbers are 1 for int, 2 for float and 3 for string; 9 is none of them.
        // 1099511627776 is 2^40, too large for a 32-bit int, and 1e300 is a valid double but far
        // past the float maximum of about 3.4e38.
        ASSERT_EQ(db.Exec("INSERT INTO settings VALUES('unknown type', 9, 1);"
                          "INSERT INTO settings VALUES('int too large', 1, 1099511627776);"
                          "INSERT INTO settings VALUES('text as float', 2, 'abc');"
                          "INSERT INTO settings VALUES('int as string', 3, 42);"
                          "INSERT INTO settings VALUES('double beyond float', 2, 1e300);"),
                  SQLITE_OK);
    }
    ASSERT_TRUE(SqliteSettings::Open(File()));
    EXPECT_EQ(S::ReadInt("good"), 1);
    for (const std::string key :
         {"unknown type", "int too large", "text as float", "int as string", "double beyond float"})
        EXPECT_FALSE(S::Contains(key)) << key;
    EXPECT_TRUE(Debug::Logged("unreadable row", LogLevel::Warning));
    EXPECT_FALSE(Debug::Logged("", LogLevel::Error));
    S::WriteInt("later", 2);
    S::Close();
    // 1 good row, the 5 unreadable ones and "later" make 7: neither the load nor the commit at
    // Close deleted what could not be read.
    EXPECT_EQ(Direct(File()).RowCount(), 7);
}

}  // namespace
