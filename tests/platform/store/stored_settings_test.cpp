// The store's values: types, zeros, replacement, erasing, with and without a file.

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/store/settings_file_tools.h"
#include "platform/store/sqlite_settings.h"

namespace {

using S = StoredSettings;

// MemoryOnly keeps reading the live table, while FileAfterReopen makes LaterRun close and reopen
// the file, so the same expectations then also prove that the values were saved and loaded.
enum class Backing { MemoryOnly, FileAfterReopen };

class StoreValuesTest : public StoreTest, public ::testing::WithParamInterface<Backing> {
  protected:
    // The base reset runs first, so the file is opened on a store that holds nothing from the test
    // before.
    void SetUp() override {
        StoreTest::SetUp();
        if (GetParam() == Backing::FileAfterReopen) {
            ASSERT_TRUE(SqliteSettings::Open(File()));
        }
    }
    // What a later run sees: the file reopened, or the same memory.
    void LaterRun() {
        if (GetParam() == Backing::FileAfterReopen) {
            Reopen();
        }
    }
};

// One write and what all three typed reads give for its key afterwards: writing the int -7 reads
// as -7, 0.f and an empty string.
struct Written {
    const char* what;
    std::function<void(const std::string&)> write;
    int asInt;
    float asFloat;
    std::string asString;
};

const Written kWritten[] = {
    {"int", [](const std::string& k) { S::WriteInt(k, -7); }, -7, 0.f, ""},
    {"float", [](const std::string& k) { S::WriteFloat(k, 2.5f); }, 0, 2.5f, ""},
    {"string", [](const std::string& k) { S::WriteString(k, "Asha"); }, 0, 0.f, "Asha"},
};

TEST_P(StoreValuesTest, EachTypeReadsBackAndOtherTypesReadZero) {
    // All three keys are written before the one LaterRun, so they share a reopen and must not
    // disturb each other.
    for (const Written& w : kWritten) w.write(std::string("key ") + w.what);
    LaterRun();
    for (const Written& w : kWritten) {
        SCOPED_TRACE(w.what);
        const std::string key = std::string("key ") + w.what;
        EXPECT_TRUE(S::Contains(key));
        EXPECT_EQ(S::ReadInt(key), w.asInt);
        EXPECT_EQ(S::ReadFloat(key), w.asFloat);
        EXPECT_EQ(S::ReadString(key), w.asString);
    }
    // Reading a value as another type is ordinary use, expected to leave neither a warning nor an
    // error.
    EXPECT_FALSE(Debug::Logged("", LogLevel::Warning));
    EXPECT_FALSE(Debug::Logged("", LogLevel::Error));
}

TEST_P(StoreValuesTest, AbsentKeysReadZeroAndAreNotContained) {
    S::WriteInt("TOTAL_COIN", 500);
    LaterRun();
    // Near misses of the stored key, one letter longer or in lower case, show that lookup is exact
    // and case-sensitive.
    for (const std::string key : {"TOTAL_COINS", "total_coin", "", "DhilX"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(S::Contains(key));
        EXPECT_EQ(S::ReadInt(key), 0);
        EXPECT_EQ(S::ReadFloat(key), 0.f);
        EXPECT_EQ(S::ReadString(key), "");
    }
}

// A replaced value leaves nothing of its old type behind: "k" no longer reads as text once it is
// an int. Zero and the empty string are real values, so only Contains tells them from an absent
// key.
TEST_P(StoreValuesTest, WritingReplacesTheValueAndItsType) {
    S::WriteString("k", "text");
    S::WriteInt("k", 3);
    S::WriteInt("n", 1);
    S::WriteInt("n", 0);
    S::WriteFloat("f", 1.f);
    S::WriteString("f", "");
    LaterRun();
    EXPECT_EQ(S::ReadInt("k"), 3);
    EXPECT_EQ(S::ReadString("k"), "");
    EXPECT_EQ(S::ReadInt("n"), 0);
    EXPECT_TRUE(S::Contains("n"));
    EXPECT_EQ(S::ReadFloat("f"), 0.f);
    EXPECT_TRUE(S::Contains("f"));
}

TEST_P(StoreValuesTest, EraseAllRemovesEveryKeyAndLaterWritesStay) {
    S::WriteInt("a", 1);
    S::WriteFloat("b", 2.f);
    S::WriteString("c", "3");
    S::CommitFrame();
    S::WriteInt("d", 4);  // changed but not yet committed when the erase comes
    // The two checks that follow run before any commit, so the erase has to show in reads at once.
    S::EraseAll();
    EXPECT_FALSE(S::Contains("a"));
    EXPECT_FALSE(S::Contains("d"));
    // This write shares a commit with the pending erase, which must be applied first or the 100
    // would be lost.
    S::WriteInt("MULTIPLAYER_NEW_Update", 100);
    S::CommitFrame();
    LaterRun();
    for (const std::string key : {"a", "b", "c", "d"}) EXPECT_FALSE(S::Contains(key)) << key;
    EXPECT_EQ(S::ReadInt("MULTIPLAYER_NEW_Update"), 100);
}

INSTANTIATE_TEST_SUITE_P(, StoreValuesTest,
                         ::testing::Values(Backing::MemoryOnly, Backing::FileAfterReopen),
                         [](const auto& info) {
                             return info.param == Backing::MemoryOnly ? "MemoryOnly"
                                                                      : "FileAfterReopen";
                         });

// Commit and flush must create no file while nothing is open, and Close drops the table because no
// copy of it exists elsewhere.
TEST_F(StoreTest, WithoutOpenTheStoreIsMemoryOnlyAndCloseEmptiesIt) {
    EXPECT_FALSE(S::IsPersisted());
    S::WriteInt("a", 1);
    S::CommitFrame();
    S::Flush();
    EXPECT_EQ(S::ReadInt("a"), 1);
    EXPECT_TRUE(settings_file::Names(folder.Path()).empty());
    S::Close();
    EXPECT_FALSE(S::Contains("a"));
}

TEST_F(StoreTest, OpenStartsFromTheFileNotFromEarlierMemoryWrites) {
    ASSERT_TRUE(SqliteSettings::Open(File()));
    S::WriteInt("saved", 1);
    S::Close();
    // Written between the two opens, when the store is back in memory; the second Open has to
    // replace the table, not merge into it.
    S::WriteInt("memory only", 2);
    ASSERT_TRUE(SqliteSettings::Open(File()));
    EXPECT_TRUE(S::IsPersisted());
    EXPECT_EQ(S::ReadInt("saved"), 1);
    EXPECT_FALSE(S::Contains("memory only"));
}

}  // namespace
