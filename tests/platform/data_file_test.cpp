// Files the game writes in its data folder never follow a link planted under their names,
// and a picture asked for as a new file never replaces anything.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/application.h"
#include "platform/data_file.h"
#include "platform/debug.h"
#include "platform/png.h"
#include "platform/screen_capture.h"
#include "platform/standin/game_services_standin.h"

namespace {

namespace fs = std::filesystem;

// Written to the victim in SetUp and compared byte for byte later, so text added through a link
// shows up just as a replaced file does.
const std::string kVictimBytes = "a file outside the data folder";

// A file that cannot be opened reads as an empty string, so a deleted victim fails VictimUntouched
// too.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A data folder, and beside it a file a planted link points at.
class DataFileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id and the test's name keep test programs running side by side out of each
        // other's folders; remove_all clears what an earlier run with the same id may have left.
        root_ = fs::temp_directory_path() / ("kite_data_file_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        // This creates root_ on the way, which the victim's file needs because it lies beside the
        // data folder.
        fs::create_directories(data());
        std::ofstream(victim()) << kVictimBytes;
        Application::SetDataFolder(data());
        Debug::SetQuiet(true);
    }
    void TearDown() override {
        // Debug's settings are static, not part of the fixture, so they are put back here, before
        // the folder that holds the log goes.
        Debug::SetLogFile("");
        Debug::SetQuiet(false);
        fs::remove_all(root_);
        EngineTest::TearDown();
    }
    fs::path data() const { return root_ / "data"; }
    fs::path victim() const { return root_ / "victim.txt"; }
    // Throws when something already has the name, so each planted name has to be unused.
    void PlantLink(const fs::path& at) { fs::create_symlink(victim(), at); }
    bool VictimUntouched() const { return ReadBytes(victim()) == kVictimBytes; }

    fs::path root_;
};

TEST_F(DataFileTest, TemporaryFilesAndTheLogNeverFollowAPlantedLink) {
    struct Case {
        const char* name;
        const char* planted;           // the name the link is planted under
        const char* written;           // the file that must come out as a regular file
        std::function<void(const fs::path& folder)> write;
    };
    // The first two writers end with a regular file under another name than the planted one. The
    // log opens its own name directly, so its two names are equal and it takes the else branch
    // below.
    const Case cases[] = {
        {"a photo's temporary file", "Photo_3.png.partial", "Photo_3.png",
         [](const fs::path& folder) { EXPECT_TRUE(ScreenCapture::CaptureToPng(folder / "Photo_3.png")); }},
        {"the game services' temporary file", "game_services.txt.tmp", "game_services.txt",
         [](const fs::path&) { standin::StandInGameServices().ReportScore("classic_best", 12); }},
        {"the log", "kite.log", "kite.log",
         [](const fs::path& folder) {
             Debug::SetLogFile((folder / "kite.log").string());
             Debug::Log("a line for the log");
             Debug::SetLogFile("");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlantLink(data() / c.planted);
        c.write(data());
        EXPECT_TRUE(VictimUntouched());
        // The std::string makes this compare the text; two const char* would compare addresses.
        if (std::string(c.planted) != c.written) {
            // symlink_status does not follow links, so a link to the victim would count as a link
            // here, not as a regular file.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data() / c.written)));
            EXPECT_FALSE(fs::exists(fs::symlink_status(data() / c.planted))) << "the temporary is gone";
        } else {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(data() / c.planted))) << "the link is left alone";
        }
    }
}

TEST_F(DataFileTest, ALogThatCannotBeOpenedIsReportedAndTheGameGoesOn) {
    PlantLink(data() / "kite.log");
    Debug::SetLogFile((data() / "kite.log").string());
    EXPECT_TRUE(Debug::Logged("cannot open log file", LogLevel::Warning));
    Debug::Log("still logged to standard error");
    EXPECT_TRUE(VictimUntouched());
}

TEST_F(DataFileTest, ANewPictureIsWrittenOnlyWhereNothingIsYet) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& at)> make;  // what is there before the write
    };
    // Each name also becomes the file's name, as in "a file.png". The link to nothing matters
    // because a check that follows links reports that name as free, and the read-only file because
    // a rename can replace it when the folder is writable.
    const Case taken[] = {
        {"a file", [](const fs::path& at) { std::ofstream(at) << "an earlier picture"; }},
        {"a read-only file",
         [](const fs::path& at) {
             std::ofstream(at) << "an earlier picture";
             fs::permissions(at, fs::perms::owner_read);
         }},
        {"a link to a file", [this](const fs::path& at) { PlantLink(at); }},
        {"a link to nothing", [this](const fs::path& at) { fs::create_symlink(root_ / "nothing", at); }},
        {"a folder", [](const fs::path& at) { fs::create_directories(at / "inside"); }},
        {"a named pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const Case& c : taken) {
        SCOPED_TRACE(c.name);
        const fs::path at = data() / (std::string(c.name) + ".png");
        c.make(at);
        const fs::file_status before = fs::symlink_status(at);
        // Only regular files are read: opening the named pipe would wait for a writer that never
        // comes.
        const std::string bytes = fs::is_regular_file(before) ? ReadBytes(at) : "";
        // Without this, the error logged for the previous case would satisfy the check for this
        // one.
        Debug::ClearRecentLines();
        EXPECT_FALSE(ScreenCapture::CaptureToPng(at, Png::Existing::Refuse));
        EXPECT_TRUE(Debug::Logged("could not write", LogLevel::Error));
        EXPECT_EQ(fs::symlink_status(at).type(), before.type());
        if (fs::is_regular_file(before)) {
            EXPECT_EQ(ReadBytes(at), bytes);
        }
        EXPECT_TRUE(VictimUntouched());
        EXPECT_FALSE(fs::exists(fs::symlink_status(at.string() + ".partial")));
    }
    // Shows that Refuse still writes to an unused name; a capture that failed every time would
    // pass the loop above.
    const fs::path fresh = data() / "fresh.png";
    ASSERT_TRUE(ScreenCapture::CaptureToPng(fresh, Png::Existing::Refuse));
    // A PNG file starts with one non-text byte and then the letters, hence the offset of 1.
    EXPECT_EQ(ReadBytes(fresh).substr(1, 3), "PNG");
}

}  // namespace
