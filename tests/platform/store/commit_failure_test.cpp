// Commits that fail: logged once, values kept in memory and readable, retried every
// frame, and saved once the fault is gone.

#include <string>

#include "platform/store/settings_file_tools.h"
#include "platform/store/sqlite_settings.h"

namespace {

using S = StoredSettings;
using settings_file::Direct;
using settings_file::ErrorLinesWith;
namespace fs = std::filesystem;

constexpr int kFailingFrames = 5;

class CommitFailureTest : public StoreTest {
  protected:
    // Writes during several failing frames; reads must see them throughout.
    void WriteThroughFailingFrames() {
        // Needs an open store with "before" saved and the fault already in place. Each frame adds
        // a new key and changes the same float, so both new and overwritten values have to wait.
        for (int frame = 0; frame < kFailingFrames; ++frame) {
            S::WriteInt("during " + std::to_string(frame), frame);
            S::WriteFloat("FREECOIN_ENABLE_TIME", 3600.f - float(frame));
            S::CommitFrame();
        }
        // Five commits failed, but they share one line.
        EXPECT_EQ(ErrorLinesWith("cannot save"), 1);
        for (int frame = 0; frame < kFailingFrames; ++frame)
            EXPECT_EQ(S::ReadInt("during " + std::to_string(frame)), frame);
        EXPECT_EQ(S::ReadString("before"), "saved");
    }
    // After the fault: one recovery line, and everything in the file.
    void ExpectRecoveredAndSaved() {
        // That the fault is gone does not show until a commit gets through.
        EXPECT_FALSE(Debug::Logged("works again", LogLevel::Log));
        S::CommitFrame();
        EXPECT_TRUE(Debug::Logged("works again", LogLevel::Log));
        S::CommitFrame();
        EXPECT_EQ(ErrorLinesWith("cannot save"), 1);
        Reopen();
        EXPECT_EQ(S::ReadString("before"), "saved");
        for (int frame = 0; frame < kFailingFrames; ++frame)
            EXPECT_EQ(S::ReadInt("during " + std::to_string(frame)), frame);
        // Only the last of the overwritten values counts: 3600 - 4 = 3596.
        EXPECT_EQ(S::ReadFloat("FREECOIN_ENABLE_TIME"), 3600.f - float(kFailingFrames - 1));
        EXPECT_EQ(Direct(File()).One("PRAGMA integrity_check"), "ok");
    }
    void OpenWithOneSavedValue(const fs::path& file) {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(SqliteSettings::Open(file));
        S::WriteString("before", "saved");
        S::CommitFrame();
    }
};

TEST_F(CommitFailureTest, AFullDiskKeepsTheChangesUntilThereIsRoom) {
    OpenWithOneSavedValue(File());
    SqliteSettings::SimulateFullDiskForTests(true);
    S::WriteString("big", std::string(20000, 'b'));  // needs new pages
    WriteThroughFailingFrames();
    // The one row is "before", from the commit ahead of the fault.
    EXPECT_EQ(Direct(File()).RowCount(), 1) << "a failed commit leaves nothing half-written";
    SqliteSettings::SimulateFullDiskForTests(false);
    ExpectRecoveredAndSaved();
    EXPECT_EQ(S::ReadString("big"), std::string(20000, 'b'));
}

TEST_F(CommitFailureTest, AnotherWriterHoldingTheFileDelaysTheCommitWithoutStallingFrames) {
    OpenWithOneSavedValue(File());
    {
        Direct other(File());
        // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, and holds
        // it until the ROLLBACK; other connections can still read.
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
        WriteThroughFailingFrames();
        other.Exec("ROLLBACK");
    }
    ExpectRecoveredAndSaved();
}

TEST_F(CommitFailureTest, TheDataFolderReplacedByAFile) {
    const fs::path data = folder / "data";
    const fs::path away = folder / "data-away";
    OpenWithOneSavedValue(data / "settings.db");
    // On POSIX an open file stays usable after its folder is renamed, so a commit could go on into
    // the moved file; the logged failure shows that the path is noticed too.
    fs::rename(data, away);
    settings_file::WriteBytes(data, "not a folder");
    WriteThroughFailingFrames();
    fs::remove(data);
    fs::rename(away, data);
    // ExpectRecoveredAndSaved looks at File(), but this database lies under `data`, so the checks
    // are spelled out with that path.
    EXPECT_FALSE(Debug::Logged("works again", LogLevel::Log));
    S::CommitFrame();
    EXPECT_TRUE(Debug::Logged("works again", LogLevel::Log));
    S::Close();
    ASSERT_TRUE(SqliteSettings::Open(data / "settings.db"));
    EXPECT_EQ(S::ReadString("before"), "saved");
    for (int frame = 0; frame < kFailingFrames; ++frame)
        EXPECT_EQ(S::ReadInt("during " + std::to_string(frame)), frame);
    EXPECT_EQ(Direct(data / "settings.db").One("PRAGMA integrity_check"), "ok");
}

TEST_F(CommitFailureTest, ARemovedFileIsWrittenAnewWithEveryValue) {
    OpenWithOneSavedValue(File());
    // On POSIX an unlinked file lives on until it is closed, so a commit through the old handle
    // would seem to work and then vanish with it.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(File().string() + suffix);
    S::WriteInt("after", 1);
    S::CommitFrame();
    EXPECT_TRUE(Debug::Logged("moved or removed", LogLevel::Warning));
    EXPECT_EQ(ErrorLinesWith("cannot save"), 0);
    EXPECT_TRUE(fs::exists(File()));
    Reopen();
    // Committed only before the removal, so it can have reached the new file only from memory.
    EXPECT_EQ(S::ReadString("before"), "saved");
    EXPECT_EQ(S::ReadInt("after"), 1);
}

TEST_F(CommitFailureTest, ClosingWhileTheFaultLastsSaysWhatIsLost) {
    OpenWithOneSavedValue(File());
    SqliteSettings::SimulateFullDiskForTests(true);
    S::WriteString("big", std::string(20000, 'b'));
    S::Close();
    EXPECT_TRUE(Debug::Logged("unsaved changes", LogLevel::Error));
    // Close also drops the values in memory, so the read after the reopening comes from the file.
    EXPECT_FALSE(S::Contains("before"));
    ASSERT_TRUE(SqliteSettings::Open(File()));
    EXPECT_EQ(S::ReadString("before"), "saved");
}

}  // namespace
