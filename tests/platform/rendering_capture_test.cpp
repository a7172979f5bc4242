#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
        ScreenCapture::SetFrameGrabber(nullptr);
        folder = fs::temp_directory_path() / ("kite_capture_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        ScreenCapture::SetFrameGrabber(nullptr);
        RenderSettings::ResetForTests();
        Debug::SetQuiet(false);
        fs::remove_all(folder);
        EngineTest::TearDown();
    }
    fs::path folder;
};

uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
};

// An independent reader for what the encoder promises: RGBA8 with stored deflate
// blocks. Fails the test on any broken chunk CRC, length, header or checksum.
Decoded DecodeStoredPng(const std::vector<uint8_t>& file) {
    Decoded d;
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_GE(file.size(), 8u);
    EXPECT_TRUE(std::equal(signature, signature + 8, file.begin()));
    std::vector<uint8_t> z;
    std::vector<std::string> order;
    size_t at = 8;
    while (at + 12 <= file.size()) {
        uint32_t length = ReadU32(file, at);
        std::string type(file.begin() + long(at + 4), file.begin() + long(at + 8));
        EXPECT_LE(at + 12 + length, file.size()) << type;
        if (at + 12 + length > file.size()) return d;
        EXPECT_EQ(ReadU32(file, at + 8 + length), Png::Crc32(file.data() + at + 4, 4 + length)) << type;
        order.push_back(type);
        const uint8_t* data = file.data() + at + 8;
        if (type == "IHDR") {
            EXPECT_EQ(length, 13u);
            d.width = int(ReadU32(file, at + 8));
            d.height = int(ReadU32(file, at + 12));
            EXPECT_EQ(data[8], 8);   // bit depth
            EXPECT_EQ(data[9], 6);   // RGBA
            EXPECT_EQ(data[12], 0);  // no interlace
        } else if (type == "IDAT") {
            z.insert(z.end(), data, data + length);
        }
        at += 12 + length;
    }
    EXPECT_EQ(at, file.size());
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    // zlib header, stored blocks, Adler-32 of the raw rows.
    EXPECT_GE(z.size(), 6u);
    if (z.size() < 6) return d;
    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);
    EXPECT_EQ(z[0] & 0x0F, 8);
    std::vector<uint8_t> raw;
    size_t p = 2;
    bool last = false;
    while (!last && p + 5 <= z.size()) {
        last = z[p] & 1;
        EXPECT_EQ((z[p] >> 1) & 3, 0);  // stored
        uint16_t len = uint16_t(z[p + 1] | z[p + 2] << 8);
        uint16_t nlen = uint16_t(z[p + 3] | z[p + 4] << 8);
        EXPECT_EQ(uint16_t(~nlen), len);
        p += 5;
        if (p + len > z.size()) break;
        raw.insert(raw.end(), z.begin() + long(p), z.begin() + long(p + len));
        p += len;
    }
    EXPECT_TRUE(last);
    EXPECT_EQ(p + 4, z.size());
    EXPECT_EQ(ReadU32(z, p), Png::Adler32(raw.data(), raw.size()));

    size_t rowBytes = size_t(d.width) * 4;
    EXPECT_EQ(raw.size(), (rowBytes + 1) * size_t(d.height));
    if (raw.size() != (rowBytes + 1) * size_t(d.height)) return d;
    for (int y = 0; y < d.height; ++y) {
        const uint8_t* row = raw.data() + size_t(y) * (rowBytes + 1);
        EXPECT_EQ(row[0], 0);  // filter none
        d.rgba.insert(d.rgba.end(), row + 1, row + 1 + rowBytes);
    }
    return d;
}

TEST(RenderingPng, ChecksumsMatchTheirPublishedValues) {
    const std::string iend = "IEND";
    EXPECT_EQ(Png::Crc32(reinterpret_cast<const uint8_t*>(iend.data()), iend.size()), 0xAE426082u);
    const std::string check = "123456789";
    EXPECT_EQ(Png::Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
    const std::string wiki = "Wikipedia";
    EXPECT_EQ(Png::Adler32(reinterpret_cast<const uint8_t*>(wiki.data()), wiki.size()), 0x11E60398u);
    // Continuing a checksum over two pieces equals one pass.
    uint32_t split = Png::Crc32(reinterpret_cast<const uint8_t*>(check.data()) + 4, 5,
                                Png::Crc32(reinterpret_cast<const uint8_t*>(check.data()), 4));
    EXPECT_EQ(split, 0xCBF43926u);
}

TEST(RenderingPng, EncodedImageDecodesToTheSamePixelsAcrossManyBlocks) {
    // 200 x 100 RGBA is 80,100 bytes of rows: more than one stored block.
    const int w = 200, h = 100;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t((i * 7 + i / 800) & 0xFF);
    std::vector<uint8_t> png = Png::Encode(w, h, rgba);
    Decoded d = DecodeStoredPng(png);
    EXPECT_EQ(d.width, w);
    EXPECT_EQ(d.height, h);
    EXPECT_EQ(d.rgba, rgba);

    EXPECT_TRUE(Png::Encode(0, 4, {}).empty());
    EXPECT_TRUE(Png::Encode(2, 2, std::vector<uint8_t>(15)).empty());
}

TEST(RenderingPng, EncodedBytesIsTheSizeOfWhatEncodeMakes) {
    // Shapes around the stored block's size: 16383 x 1 fills one block, 16384 x 1 needs two.
    const std::pair<int, int> shapes[] = {{1, 1}, {3, 2}, {160, 90}, {16383, 1}, {16384, 1}, {1, 13107}, {200, 100}};
    for (auto [w, h] : shapes) {
        const std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 9);
        EXPECT_EQ(Png::EncodedBytes(w, h), Png::Encode(w, h, rgba).size()) << w << " x " << h;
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
    Decoded d = DecodeStoredPng(ReadFile(path));
    EXPECT_EQ(d.width, ScreenCapture::kHeadlessWidth);
    EXPECT_EQ(d.height, ScreenCapture::kHeadlessHeight);
    ASSERT_EQ(d.rgba.size(), size_t(d.width) * size_t(d.height) * 4);
    for (size_t i = 0; i < d.rgba.size(); i += 4)
        ASSERT_EQ((std::vector<uint8_t>{d.rgba[i], d.rgba[i + 1], d.rgba[i + 2], d.rgba[i + 3]}),
                  (std::vector<uint8_t>{12, 34, 56, 255}));
    EXPECT_FALSE(fs::exists(folder / "Photo_1.png.partial"));

    // Clearing to a sky shows the sky's colour.
    first->clearFlags = CameraClear::Skybox;
    RenderSettings::skybox = Material::Create(ShaderKind::Sky, "Sky");
    RenderSettings::skybox->color = Color::FromBytes(90, 160, 230);
    ASSERT_TRUE(ScreenCapture::CaptureToPng(path));
    Decoded sky = DecodeStoredPng(ReadFile(path));
    ASSERT_GE(sky.rgba.size(), 4u);
    EXPECT_EQ((std::vector<uint8_t>(sky.rgba.begin(), sky.rgba.begin() + 4)),
              (std::vector<uint8_t>{90, 160, 230, 255}));

    // A standard reader agrees, where one is on the machine.
    if (std::system("python3 -c 'import zlib' >/dev/null 2>&1") == 0) {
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
        std::ofstream(scriptPath) << script;
        EXPECT_EQ(std::system(("python3 " + scriptPath.string() + " " + path.string()).c_str()), 0);
    }
}

TEST_F(RenderingCaptureTest, GrabberFrameIsWrittenAndFailuresReportFalse) {
    ScreenCapture::SetFrameGrabber([] {
        CapturedFrame f;
        f.width = 2;
        f.height = 1;
        f.rgba = {255, 0, 0, 255, 0, 0, 255, 128};
        return f;
    });
    fs::path path = folder / "grabbed.png";
    ASSERT_TRUE(ScreenCapture::CaptureToPng(path));
    Decoded d = DecodeStoredPng(ReadFile(path));
    EXPECT_EQ(d.rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));

    Debug::SetQuiet(true);
    EXPECT_FALSE(ScreenCapture::CaptureToPng(folder / "no_such_folder" / "x.png"));
    EXPECT_TRUE(Debug::Logged("could not write", LogLevel::Error));
    EXPECT_FALSE(fs::exists(folder / "no_such_folder"));

    ScreenCapture::SetFrameGrabber([] { return CapturedFrame{}; });
    EXPECT_FALSE(ScreenCapture::CaptureToPng(folder / "empty.png"));
    EXPECT_FALSE(fs::exists(folder / "empty.png"));
}

}  // namespace
