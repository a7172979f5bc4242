/*
 * Checks the PNG encoder and the screen capture built on it, from pixels in memory to a file on
 * disk and back. DecodePng walks the chunks of an encoded image itself, then hands the bytes to
 * Png::Decode for the pixels, and both groups of tests compare its result with what went in.
 * Captures take their pixels from a frame grabber when one is set, and otherwise from the first
 * camera's clear colour. The grabber and the render settings are global, so the fixture resets
 * them on both sides of each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <tuple>
#include <string>
#include <utility>

#include <unistd.h>

#include "engine_fixture.h"
#include "platform/debug.h"
#include "platform/png.h"
#include "platform/rendering.h"
#include "platform/screen_capture.h"

namespace {

namespace fs = std::filesystem;

class RenderingCaptureTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderSettings::ResetForTests();
        // Without a grabber a capture takes the headless path; tests that need given pixels set
        // their own.
        ScreenCapture::SetFrameGrabber(nullptr);
        // The process id and test name keep runs side by side out of each other's folder. It is
        // emptied first in case an earlier run left files under the same name.
        folder = fs::temp_directory_path() / ("kite_capture_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // Undoes the test's global changes before the base fixture shuts down, including the quiet
    // logging that a failure test turns on.
    void TearDown() override {
        ScreenCapture::SetFrameGrabber(nullptr);
        RenderSettings::ResetForTests();
        Debug::SetQuiet(false);
        fs::remove_all(folder);
        EngineTest::TearDown();
    }
    fs::path folder;
};

// Reads a big-endian number, as PNG stores them: bytes 0, 0, 0, 13 give 13. The checked access
// throws past the end instead of reading beyond the buffer.
uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stays at zero size with no pixels when decoding fails, so comparisons with the expected image
// fail too.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
};

// Checks the file's frame (signature, chunk order, lengths, CRCs, an 8-bit RGBA header)
// itself and has the pixels decoded by a reader that shares no code with the writer.
Decoded DecodePng(const std::vector<uint8_t>& file) {
    Decoded d;
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_GE(file.size(), 8u);
    EXPECT_TRUE(std::equal(signature, signature + 8, file.begin()));
    std::vector<std::string> order;
    size_t at = 8;
    // A chunk takes 12 bytes besides its data: 4 each for length, type and CRC. An empty chunk
    // such as IEND is exactly 12 bytes, so the test must allow equality.
    while (at + 12 <= file.size()) {
        uint32_t length = ReadU32(file, at);
        std::string type(file.begin() + long(at + 4), file.begin() + long(at + 8));
        EXPECT_LE(at + 12 + length, file.size()) << type;
        // EXPECT only records a failure and carries on, so this return is what stops the CRC read
        // below from running past the end.
        if (at + 12 + length > file.size()) return d;
        // The CRC covers the type and the data but not the length field, hence the start at at + 4
        // and the 4 extra bytes.
        EXPECT_EQ(ReadU32(file, at + 8 + length), Png::Crc32(file.data() + at + 4, 4 + length)) << type;
        // Repeats in a row count once, so the pixels may be split over several IDAT chunks, but an
        // IDAT after another type would break the expected order.
        if (order.empty() || order.back() != type) order.push_back(type);
        const uint8_t* data = file.data() + at + 8;
        if (type == "IHDR") {
            EXPECT_EQ(length, 13u);
            EXPECT_EQ(data[8], 8);   // bit depth
            EXPECT_EQ(data[9], 6);   // RGBA
            EXPECT_EQ(data[12], 0);  // no interlace
        }
        at += 12 + length;
    }
    // Up to 11 stray bytes after the last chunk would end the loop unnoticed; this catches them.
    EXPECT_EQ(at, file.size());
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    std::optional<Png::Image> image = Png::Decode(file, 1 << 16);
    EXPECT_TRUE(image);
    if (image) d = {image->width, image->height, std::move(image->rgba)};
    return d;
}

TEST(RenderingPng, CrcMatchesItsPublishedValues) {
    const std::string iend = "IEND";
    // IEND carries no data, so its CRC is taken over the type name alone and is the same in every
    // PNG.
    EXPECT_EQ(Png::Crc32(reinterpret_cast<const uint8_t*>(iend.data()), iend.size()), 0xAE426082u);
    const std::string check = "123456789";
    EXPECT_EQ(Png::Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
    // Continuing a checksum over two pieces equals one pass.
    uint32_t split = Png::Crc32(reinterpret_cast<const uint8_t*>(check.data()) + 4, 5,
                                Png::Crc32(reinterpret_cast<const uint8_t*>(check.data()), 4));
    EXPECT_EQ(split, 0xCBF43926u);
}

TEST(RenderingPng, EncodedImageDecodesToTheSamePixels) {
    const int w = 200, h = 100;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    // A row is 800 bytes, so i / 800 adds the row number. Row r then starts at 225 * r modulo 256,
    // which differs for all 100 rows, so a lost or swapped row shows up.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t((i * 7 + i / 800) & 0xFF);
    Decoded d = DecodePng(Png::Encode(w, h, rgba));
    EXPECT_EQ(d.width, w);
    EXPECT_EQ(d.height, h);
    EXPECT_EQ(d.rgba, rgba);

    EXPECT_TRUE(Png::Encode(0, 4, {}).empty());
    // 2 x 2 pixels need 16 bytes; one byte short gives an empty result.
    EXPECT_TRUE(Png::Encode(2, 2, std::vector<uint8_t>(15)).empty());
    EXPECT_FALSE(Png::Decode({}, 100));
    EXPECT_FALSE(Png::Decode(Png::Encode(w, h, rgba), w - 1)) << "a side over the limit";
}

TEST(RenderingPng, APlainPictureIsCompressedAndNoPictureExceedsTheBound) {
    // A screen of sky and a few bands, as a capture mostly is, and noise, the worst case.
    const int w = 640, h = 360;
    std::vector<uint8_t> plain(size_t(w) * h * 4), noise(plain.size());
    for (size_t i = 0; i < plain.size(); i += 4) {
        const size_t y = i / 4 / size_t(w);
        // Red climbs by 10 every 40 rows, from 60 at the top to 140 in the last band.
        plain[i] = uint8_t(60 + y / 40 * 10);
        plain[i + 1] = 120;
        plain[i + 2] = 200;
        plain[i + 3] = 255;
    }
    uint32_t state = 1;
    // A fixed starting state gives the same noise on every run. The top byte is used because the
    // low bits of such a generator repeat after short periods.
    for (uint8_t& byte : noise) byte = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    const std::vector<uint8_t> small = Png::Encode(w, h, plain);
    // The pixels take 640 * 360 * 4 = 921600 bytes, so the file must stay under 18432.
    EXPECT_LT(small.size(), plain.size() / 50) << "a plain picture takes a small part of its pixels' bytes";
    EXPECT_EQ(DecodePng(small).rgba, plain);
    // The single pixel tests the fixed cost, as the signature and chunk framing far outweigh its 4
    // bytes.
    for (const auto& [width, height, pixels] :
         {std::tuple{w, h, &plain}, std::tuple{w, h, &noise}, std::tuple{1, 1, &noise}}) {
        const std::vector<uint8_t> part(pixels->begin(), pixels->begin() + long(width) * height * 4);
        EXPECT_LE(Png::Encode(width, height, part).size(), Png::LargestEncodedBytes(width, height))
            << width << " x " << height;
    }
}

TEST_F(RenderingCaptureTest, HeadlessCaptureIsASolidImageOfTheFirstCamerasClearColour) {
    GameObject* back = GameObject::Create("Back");
    auto* first = back->AddComponent<Camera>();
    first->depth = -1;
    first->clearFlags = CameraClear::SolidColor;
    first->backgroundColor = Color::FromBytes(12, 34, 56);
    GameObject* front = GameObject::Create("Front");
    front->AddComponent<Camera>()->backgroundColor = Color::FromBytes(200, 0, 0);

    fs::path path = folder / "Photo_1.png";
    ASSERT_TRUE(ScreenCapture::CaptureToPng(path));
    Decoded d = DecodePng(ReadFile(path));
    EXPECT_EQ(d.width, ScreenCapture::kHeadlessWidth);
    EXPECT_EQ(d.height, ScreenCapture::kHeadlessHeight);
    ASSERT_EQ(d.rgba.size(), size_t(d.width) * size_t(d.height) * 4);
    // ASSERT stops at the first wrong pixel instead of reporting thousands of them.
    for (size_t i = 0; i < d.rgba.size(); i += 4)
        ASSERT_EQ((std::vector<uint8_t>{d.rgba[i], d.rgba[i + 1], d.rgba[i + 2], d.rgba[i + 3]}),
                  (std::vector<uint8_t>{12, 34, 56, 255}));
    // No partially written file may remain beside the finished one.
    EXPECT_FALSE(fs::exists(folder / "Photo_1.png.partial"));

    // Clearing to a sky shows the sky's colour.
    first->clearFlags = CameraClear::Skybox;
    RenderSettings::skybox = Material::Create(ShaderKind::Sky, "Sky");
    RenderSettings::skybox->color = Color::FromBytes(90, 160, 230);
    ASSERT_TRUE(ScreenCapture::CaptureToPng(path));
    Decoded sky = DecodePng(ReadFile(path));
    ASSERT_GE(sky.rgba.size(), 4u);
    EXPECT_EQ((std::vector<uint8_t>(sky.rgba.begin(), sky.rgba.begin() + 4)),
              (std::vector<uint8_t>{90, 160, 230, 255}));

    // A standard reader agrees, where one is on the machine.
    if (std::system("python3 -c 'import zlib' >/dev/null 2>&1") == 0) {
        // The script joins the IDAT data and unpacks it. Each row is one filter byte plus 160 * 4
        // bytes, so 90 rows make 57690. The first pixel follows the first filter byte and reads
        // unchanged under any PNG filter, as it has no neighbours to the left or above.
        std::string script =
            "import sys,struct,zlib\n"
            "b=open(sys.argv[1],'rb').read()\n"
            "assert b[:8]==b'\\x89PNG\\r\\n\\x1a\\n'\n"
            "i=8;z=b''\n"
            "while i<len(b):\n"
            " n,t=struct.unpack('>I4s',b[i:i+8]);d=b[i+8:i+8+n]\n"
            " assert struct.unpack('>I',b[i+8+n:i+12+n])[0]==zlib.crc32(t+d)\n"
            " z+=d if t==b'IDAT' else b'';i+=12+n\n"
            "r=zlib.decompress(z);assert len(r)==90*(160*4+1);assert r[1:5]==bytes([90,160,230,255])\n";
        fs::path scriptPath = folder / "check.py";
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before Python opens it.
        std::ofstream(scriptPath) << script;
        EXPECT_EQ(std::system(("python3 " + scriptPath.string() + " " + path.string()).c_str()), 0);
    }
}

TEST_F(RenderingCaptureTest, GrabberFrameIsWrittenAndFailuresReportFalse) {
    ScreenCapture::SetFrameGrabber([] {
        CapturedFrame f;
        f.width = 2;
        f.height = 1;
        // The second pixel's alpha of 128 shows that a grabbed frame keeps its transparency.
        f.rgba = {255, 0, 0, 255, 0, 0, 255, 128};
        return f;
    });
    fs::path path = folder / "grabbed.png";
    ASSERT_TRUE(ScreenCapture::CaptureToPng(path));
    Decoded d = DecodePng(ReadFile(path));
    EXPECT_EQ(d.rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));

    Debug::SetQuiet(true);
    EXPECT_FALSE(ScreenCapture::CaptureToPng(folder / "no_such_folder" / "x.png"));
    EXPECT_TRUE(Debug::Logged("could not write", LogLevel::Error));
    // A capture does not create missing folders.
    EXPECT_FALSE(fs::exists(folder / "no_such_folder"));

    ScreenCapture::SetFrameGrabber([] { return CapturedFrame{}; });
    EXPECT_FALSE(ScreenCapture::CaptureToPng(folder / "empty.png"));
    // A frame without pixels must fail before any file appears.
    EXPECT_FALSE(fs::exists(folder / "empty.png"));
}

}  // namespace
