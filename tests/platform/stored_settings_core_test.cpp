// The stored settings' table and its end-of-frame commit, run in the core alone: a
// persistence of the test's own stands where the SQLite file would be, so this binary
// links no SQLite at all.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "platform/debug.h"
#include "platform/engine.h"
#include "platform/stored_settings.h"

namespace {

using S = StoredSettings;

// What reached the persistence, commit by commit.
struct Journal {
    StoredTable onDisk;                        // what the persistence holds
    std::vector<std::vector<std::string>> commits;  // the keys of each successful commit, in order
    bool failNext = false;                     // the next commits fail while set
    int syncs = 0;
    int failedCommits = 0;
};

class MemoryPersistence : public SettingsPersistence {
public:
    explicit MemoryPersistence(Journal& journal, bool loadable = true) : journal_(journal), loadable_(loadable) {}

    bool Load(StoredTable& out, std::string& why) override {
        if (!loadable_) {
            why = "refused by the test";
            return false;
        }
        out = journal_.onDisk;
        return true;
    }
    bool Commit(const StoredChanges& changes, bool, std::string& why) override {
        if (journal_.failNext) {
            ++journal_.failedCommits;
            why = "disk full";
            return false;
        }
        if (changes.eraseAll) journal_.onDisk.clear();
        std::vector<std::string> keys;
        for (const auto* item : changes.written) {
            journal_.onDisk[item->first] = item->second;
            keys.push_back(item->first);
        }
        journal_.commits.push_back(std::move(keys));
        return true;
    }
    void Sync() override { ++journal_.syncs; }
    std::string Name() const override { return "memory"; }

private:
    Journal& journal_;
    bool loadable_;
};

class StoredSettingsCoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        S::ResetForTests();
        Debug::SetQuiet(true);
        Debug::ClearRecentLines();
    }
    void TearDown() override {
        S::ResetForTests();
        Debug::SetQuiet(false);
        EngineTest::TearDown();
    }
    Journal journal;
};

TEST_F(StoredSettingsCoreTest, WithoutAPersistenceTheTableLivesInMemory) {
    EXPECT_FALSE(S::IsPersisted());
    S::WriteInt("TOTAL_COIN", 40);
    S::WriteString("MAIN_Player_NAME", "Asha");
    Engine::Frame(1.0 / 60.0);
    S::Flush();
    EXPECT_EQ(S::ReadInt("TOTAL_COIN"), 40);
    EXPECT_EQ(S::ReadString("MAIN_Player_NAME"), "Asha");
    S::Close();
    EXPECT_FALSE(S::Contains("TOTAL_COIN"));
}

TEST_F(StoredSettingsCoreTest, AFrameCommitsItsWritesOnceInWriteOrderAndRepeatsNothing) {
    journal.onDisk["LVL_COMPLETED"] = StoredValue{StoredValue::Type::Int, 3};
    ASSERT_TRUE(S::Install(std::make_unique<MemoryPersistence>(journal)));
    EXPECT_EQ(S::ReadInt("LVL_COMPLETED"), 3);

    S::WriteInt("TOTAL_COIN", 10);
    S::WriteFloat("SOUND_VOLUME", 0.5f);
    S::WriteInt("TOTAL_COIN", 20);       // the same key twice is one change
    S::WriteInt("LVL_COMPLETED", 3);     // the value it already holds is none
    Engine::Frame(1.0 / 60.0);
    Engine::Frame(1.0 / 60.0);           // nothing new: no second commit

    ASSERT_EQ(journal.commits.size(), 1u);
    EXPECT_EQ(journal.commits[0], (std::vector<std::string>{"TOTAL_COIN", "SOUND_VOLUME"}));
    EXPECT_EQ(journal.onDisk["TOTAL_COIN"].intValue, 20);
}

TEST_F(StoredSettingsCoreTest, AFailedCommitKeepsItsChangesAndLandsThemWhenThePersistenceRecovers) {
    ASSERT_TRUE(S::Install(std::make_unique<MemoryPersistence>(journal)));
    S::WriteInt("a", 1);
    S::EraseAll();
    S::WriteInt("b", 2);
    journal.failNext = true;
    Engine::Frame(1.0 / 60.0);
    Engine::Frame(1.0 / 60.0);
    EXPECT_EQ(journal.failedCommits, 2);
    int failureLines = 0;  // one line for the whole fault, not one a frame
    for (const Debug::Line& line : Debug::RecentLines())
        failureLines += line.level == LogLevel::Error && line.text.find("cannot save to memory") != std::string::npos;
    EXPECT_EQ(failureLines, 1);

    journal.onDisk["old"] = StoredValue{};
    journal.failNext = false;
    S::Flush();
    EXPECT_FALSE(journal.onDisk.contains("old"));  // the erase went first
    EXPECT_FALSE(journal.onDisk.contains("a"));
    EXPECT_EQ(journal.onDisk["b"].intValue, 2);
    EXPECT_EQ(journal.syncs, 1);
    EXPECT_TRUE(Debug::Logged("saving to memory works again", LogLevel::Log));
}

TEST_F(StoredSettingsCoreTest, APersistenceThatCannotLoadLeavesTheStoreInMemory) {
    S::WriteInt("before", 1);
    EXPECT_FALSE(S::Install(std::make_unique<MemoryPersistence>(journal, false)));
    EXPECT_FALSE(S::IsPersisted());
    EXPECT_FALSE(S::Contains("before"));
    EXPECT_TRUE(Debug::Logged("cannot use memory (refused by the test)", LogLevel::Error));
}

}  // namespace
