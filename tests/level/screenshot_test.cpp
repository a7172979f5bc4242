// The screenshot: its file rules in the data folder, the capture and its preview, the
// share, and the result camera.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "level/orbit_around_camera.h"
#include "level/screenshot_files.h"
#include "level_fixture.h"
#include "platform/application.h"
#include "platform/debug.h"
#include "platform/png.h"
#include "platform/standin/share_sheet_standin.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder that is the game's data folder for one test, and a folder beside it.
class ScreenshotTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Shared by all tests in the process, so together with the process id it gives each test
        // its own folder: in process 4321 the first gets kite-shots-4321-0 and the next
        // kite-shots-4321-1.
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("kite-shots-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder left by an earlier run may have this very name; its
        // files would upset the counts below.
        fs::remove_all(root);
        data = root / "data";
        outside = root / "outside";
        fs::create_directories(data);
        fs::create_directories(outside);
        // Must be read before the new folder is set, since TearDown puts this value back for the
        // tests that follow.
        previousData = Application::dataFolder();
        Application::SetDataFolder(data);
        sheet = std::make_shared<standin::StandInShareSheet>();
        ShareSheet::Install(sheet);
    }
    void TearDown() override {
        // The share sheet and data folder are process-wide, so both are undone before the folder
        // itself goes.
        ShareSheet::Install(nullptr);
        Application::SetDataFolder(previousData);
        std::error_code error;
        // The error_code overload does not throw on a failed removal, so the base TearDown below
        // still runs.
        fs::remove_all(root, error);
        LevelTest::TearDown();
    }
    // The default single byte is no PNG; it serves where only the name of the file counts.
    static void WriteFile(const fs::path& path, const std::string& bytes = "x") {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Two by two pixels of four channels make the 16 bytes. A failed ASSERT here leaves only this
    // helper, and the calling test goes on.
    static void WritePng(const fs::path& path) {
        ASSERT_TRUE(Png::Write(path, 2, 2, std::vector<uint8_t>(16, 200)));
    }
    // Directory order is unspecified, so a caller expecting several names would have to sort them
    // first; the present one compares against a single name.
    std::vector<std::string> Screenshots() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data)) {
            std::string name = entry.path().filename().string();
            if (ScreenshotFiles::IsScreenshotName(name)) names.push_back(name);
        }
        return names;
    }

    fs::path root, data, outside, previousData;
    std::shared_ptr<standin::StandInShareSheet> sheet;
};

TEST_F(ScreenshotTest, OnlyScreenshotNamesAreAccepted) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // The accepted form is the whole name, case-sensitive: "Photo_", at least one digit, then
    // ".png". The refused entries each break one part of that, such as a missing number, a sign, a
    // trailing space, an extra suffix or a leading path.
    const Case cases[] = {
        {"Photo_0.png", true},      {"Photo_9998.png", true}, {"Photo_.png", false},
        {"Photo_12a.png", false},   {"photo_1.png", false},   {"Photo_1.PNG", false},
        {"Photo_1.png.bak", false}, {"x/Photo_1.png", false}, {"../Photo_1.png", false},
        {"Photo_-1.png", false},    {"Photo_1 .png", false},  {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenshotFiles::IsScreenshotName(c.name), c.accepted) << c.name;
}

TEST_F(ScreenshotTest, DeletingAndReadingStayInsideTheDataFolder) {
    WritePng(data / "Photo_1.png");
    WriteFile(data / "holiday.png");
    WriteFile(data / "Photo_2.png.bak");
    WritePng(outside / "Photo_3.png");
    WritePng(outside / "secret.png");
    // The link's own name passes the name rule, so only a look at what kind of entry it is can
    // keep secret.png from being read through it.
    fs::create_symlink(outside / "secret.png", data / "Photo_77.png");
    fs::create_directory(data / "Photo_5.png");

    // A link, a "../" name and a folder are never read.
    EXPECT_FALSE(ScreenshotFiles::Read(data, "Photo_77.png"));
    // This path does lead to a real, valid PNG, so the refusal cannot come from a missing or
    // damaged file.
    EXPECT_FALSE(ScreenshotFiles::Read(data, "../outside/Photo_3.png"));
    EXPECT_FALSE(ScreenshotFiles::Read(data / "..", "Photo_3.png"));  // a folder path that is not where the file is
    EXPECT_FALSE(ScreenshotFiles::Read(data, "Photo_5.png"));
    // The counterpart to the refusals above: a plain file with a valid name is read, so Read does
    // not simply fail for everything.
    EXPECT_TRUE(ScreenshotFiles::Read(data, "Photo_1.png"));

    // Three entries have a valid name, but Photo_77.png is a link and Photo_5.png a folder, which
    // leaves Photo_1.png as the one deletion counted.
    EXPECT_EQ(ScreenshotFiles::DeleteAll(data), 1);
    EXPECT_FALSE(fs::exists(data / "Photo_1.png"));
    EXPECT_TRUE(fs::exists(data / "holiday.png"));
    EXPECT_TRUE(fs::exists(data / "Photo_2.png.bak"));
    // is_symlink looks at the link itself, whereas exists would follow it to the target; the
    // target is checked separately below.
    EXPECT_TRUE(fs::is_symlink(data / "Photo_77.png")) << "a link is not deleted";
    EXPECT_TRUE(fs::exists(outside / "secret.png"));
    EXPECT_TRUE(fs::exists(outside / "Photo_3.png"));
    EXPECT_TRUE(fs::is_directory(data / "Photo_5.png"));
}

TEST_F(ScreenshotTest, DecodesWhatTheCaptureWritesAndRefusesDamage) {
    std::vector<uint8_t> rgba;
    // Six RGBA pixels, each different, so swapped rows, columns or channels would show in the
    // comparison. The largest i is 5, giving 200 and 250, so no value wraps.
    for (int i = 0; i < 3 * 2; ++i) rgba.insert(rgba.end(), {uint8_t(i * 40), uint8_t(255 - i), 7, 255});
    std::vector<uint8_t> file = Png::Encode(3, 2, rgba);
    std::optional<CapturedFrame> frame = ScreenshotFiles::DecodeCapturePng(file);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 3);
    EXPECT_EQ(frame->height, 2);
    EXPECT_EQ(frame->rgba, rgba);

    // The offsets hit different parts of a PNG: byte 3 is in the signature, byte 20 is the top
    // byte of the height, the middle falls further in, and ten from the end lies in the closing
    // IEND chunk. Flipping one bit at byte 20 turns height 2 into 0x40000002.
    for (size_t at : {size_t(3), size_t(20), file.size() / 2, file.size() - 10}) {
        std::vector<uint8_t> damaged = file;
        damaged[at] ^= 0x40;
        EXPECT_FALSE(ScreenshotFiles::DecodeCapturePng(damaged)) << "byte " << at;
    }
    // The IEND chunk takes 12 bytes, so cutting 20 also removes the last 8 bytes of the chunk
    // before it.
    EXPECT_FALSE(ScreenshotFiles::DecodeCapturePng(std::vector<uint8_t>(file.begin(), file.end() - 20)));
    EXPECT_FALSE(ScreenshotFiles::DecodeCapturePng({}));
}

TEST_F(ScreenshotTest, AFileLargerThanAnyCaptureIsRefusedUnread) {
    // A hole-filled file of 3 GiB takes no disk space, and reading it would take seconds.
    const struct {
        const char* name;
        // Needs 64 bits: 3 GiB is 3221225472, beyond a 32-bit int.
        uint64_t bytes;
        const char* logged;
    } cases[] = {
        {"Photo_1.png", 3ull << 30, "more than a capture of the largest screen"},
        {"Photo_2.png", ScreenshotFiles::kLargestFileBytes + 1, "more than a capture of the largest screen"},
        {"Photo_3.png", ScreenshotFiles::kLargestFileBytes, "could not be decoded"},
    };
    // The last two cases pin the bound as inclusive. One byte over is turned away for its size,
    // while a file of exactly the bound gets as far as the decoder, which fails because the
    // content is all zeros.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(data / c.name); }
        fs::resize_file(data / c.name, c.bytes);
        // Without this, the warning logged for the first case would also satisfy the check of the
        // second.
        Debug::ClearRecentLines();
        EXPECT_FALSE(ScreenshotFiles::Read(data, c.name));
        EXPECT_TRUE(Debug::Logged(c.logged, LogLevel::Warning));
        fs::remove(data / c.name);
    }
    // Turned either way, the largest screen's capture is within the bound.
    EXPECT_LE(Png::LargestEncodedBytes(ScreenCapture::kLargestScreenLongSide, ScreenCapture::kLargestScreenShortSide),
              ScreenshotFiles::kLargestFileBytes);
}

TEST_F(ScreenshotTest, ScreenShotReplacesTheOldOneAndShowsItsPreview) {
    ClassicMode();
    Build();
    WritePng(data / "Photo_1.png");
    WriteFile(data / "holiday.png");
    Playarea::CHK_GameOver = 1;
    GameSeconds(3.5);
    EXPECT_FALSE(Shown("Dialogs_Can/ScreenShot_Preview"));

    area->ScreenShot();
    EXPECT_FALSE(Shown("Dialogs_Can/LVL_Failed_Can_QuickMode/Home_Button"));
    ASSERT_TRUE(ScreenshotFiles::IsScreenshotName(area->defaultSSName));
    // Checked straight after the call: the new file is already there and no other shot is left
    // beside it.
    EXPECT_EQ(Screenshots(), std::vector<std::string>{area->defaultSSName});
    EXPECT_TRUE(fs::exists(data / "holiday.png"));
    // 1.4 s and then 0.2 s more put one check on either side of the 1.5 s wait.
    Seconds(1.4);
    EXPECT_FALSE(area->SAVE_SS) << "the preview waits 1.5 s of real time";
    Seconds(0.2);
    EXPECT_TRUE(area->SAVE_SS);
    EXPECT_TRUE(Shown("Dialogs_Can/ScreenShot_Preview"));
    ASSERT_TRUE(area->sceenShotImage->sprite);
    EXPECT_EQ(area->sceenShotImage->sprite->texture->width(), ScreenCapture::kHeadlessWidth);
    EXPECT_TRUE(Shown("Dialogs_Can/LVL_Failed_Can_QuickMode/Home_Button"));
}

TEST_F(ScreenshotTest, AnUnreadableCaptureShowsNoPreviewButBringsHomeBack) {
    ClassicMode();
    Build();
    // The default frame holds no pixels, so the capture has nothing to make a preview from.
    ScreenCapture::SetFrameGrabber([] { return CapturedFrame{}; });  // nothing to capture
    Playarea::CHK_GameOver = 1;
    GameSeconds(3.5);
    area->ScreenShot();
    Seconds(1.6);
    // The grabber is shared state, so it is taken out before the checks; left in, it would give
    // later tests empty captures too.
    ScreenCapture::SetFrameGrabber(nullptr);
    EXPECT_FALSE(area->SAVE_SS);
    EXPECT_FALSE(Shown("Dialogs_Can/ScreenShot_Preview"));
    EXPECT_TRUE(Shown("Dialogs_Can/LVL_Failed_Can_QuickMode/Home_Button"));
}

TEST_F(ScreenshotTest, ShareHandsOverTheTextAndTheShotOnce) {
    ClassicMode();
    Build();
    area->ScreenShot();
    Seconds(1.6);
    area->ShareScreenShot();
    area->ShareScreenShot();  // while the first is starting
    // ASSERT rather than EXPECT, because the next line indexes the first entry.
    ASSERT_EQ(sheet->shares.size(), 1u);
    const ShareRequest& share = sheet->shares[0];
    EXPECT_EQ(share.chooserTitle, "Share your new score");
    EXPECT_EQ(share.text, "Download " + Application::productName +
                              " from https://play.google.com/store/apps/details?id=" + Application::identifier +
                              "&hl=en");
    EXPECT_EQ(share.imagePath, data / area->defaultSSName);
    EXPECT_EQ(share.mimeType, "image/jpeg");
    // Letting frames run ends the start of the first share, after which a new call counts again.
    Frames();
    area->ShareScreenShot();
    EXPECT_EQ(sheet->shares.size(), 2u);

    // A name that is not a screenshot in the folder is never handed on.
    area->defaultSSName = "../outside/Photo_3.png";
    // The file really exists at that path, so the empty image path below comes from the name being
    // refused. The share itself still goes out, without an image.
    WritePng(outside / "Photo_3.png");
    Frames();
    area->ShareScreenShot();
    ASSERT_EQ(sheet->shares.size(), 3u);
    EXPECT_TRUE(sheet->shares[2].imagePath.empty());
}

TEST_F(LevelTest, ResultCameraSettlesBehindTheKiteAlongItsHeading) {
    GameObject* target = GameObject::Create("Target");
    target->tag = "Player";
    target->transform().SetPosition({10, 5, 0});
    target->transform().SetEulerAngles({0, 90, 0});
    GameObject* cameraObject = GameObject::Create("Camera");
    // Six units from the target, which is the starting distance the check below builds on. With a
    // frame of 0.02 s it would give 6 - 2 * 0.02 * 0.8 = 5.968.
    cameraObject->transform().SetPosition({10, 5, -6});
    auto* orbit = cameraObject->AddComponent<OrbitAroundCamera>();
    orbit->target = &target->transform();
    // One without a target takes the object tagged "Player".
    auto* untargeted = GameObject::Create("Other camera")->AddComponent<OrbitAroundCamera>();
    Frames();
    EXPECT_EQ(untargeted->target.Get(), &target->transform());
    // It measured the distance at start and has closed in a little.
    EXPECT_NEAR(orbit->distance, 6.f + (4.f - 6.f) * float(Time::deltaTime) * 0.8f, 1e-3f);
    // Taken from the target's yaw, not from where the camera was placed, which was behind it along
    // Z.
    EXPECT_NEAR(orbit->x, 90.f, 1e-3f);
    // Behind along the kite's heading (+X): at lower x, raised by the height.
    Vector3 expected = Vector3{10, 5, 0} + Vector3{-orbit->distance, orbit->height, 0};
    Vector3 at = cameraObject->transform().position();
    EXPECT_NEAR(at.x, expected.x, 1e-3f);
    EXPECT_NEAR(at.y, expected.y, 1e-3f);
    EXPECT_NEAR(at.z, expected.z, 1e-3f);
    Vector3 look = cameraObject->transform().forward();
    Vector3 toTarget = glm::normalize(Vector3{10, 5, 0} - at);
    // A dot product of 1 between unit vectors means the camera looks straight at the target.
    EXPECT_NEAR(glm::dot(look, toTarget), 1.f, 1e-4f);

    // At the rate of the first frame, the gap of 2 shrinks by about e^-16 in 20 s, far below the
    // tolerance.
    Seconds(20.0);
    EXPECT_NEAR(orbit->distance, 4.f, 0.01f);
    EXPECT_NEAR(orbit->height, 0.f, 0.01f);
    // Sets both values at once, with no frame needed in between.
    orbit->LVL_Complete_Cam_Value();
    EXPECT_FLOAT_EQ(orbit->distance, 8.f);
    EXPECT_FLOAT_EQ(orbit->height, 5.f);
}

TEST_F(LevelTest, GameOverStopsTheResultCameraOrbit) {
    ClassicMode();
    Build();
    auto* orbit = area->Gameover_Camera_Obj->GetComponent<OrbitAroundCamera>();
    Playarea::CHK_GameOver = 1;
    // 3.4 s and then 3.6 s bracket the moment at which the orbit is switched off.
    GameSeconds(3.4);
    EXPECT_TRUE(orbit->enabled());
    GameSeconds(0.2);
    EXPECT_FALSE(orbit->enabled());
}

}  // namespace
