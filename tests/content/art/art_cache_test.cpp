/*
 * Checks when ArtCache::Painted runs its paint callback and when it reads the picture back from
 * disk. Picture() asks for one small picture and counts the callback's runs, so a test tells a
 * cache hit from a repaint by that counter. Caching is off until a test calls SetFolder, whose
 * setting is static and outlives the fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/art/art_cache.h"

namespace {

namespace fs = std::filesystem;

class ArtCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder;
        // leftovers under a reused id are cleared first.
        folder = fs::temp_directory_path() / ("kite_art_cache_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // Turned off before the folder goes, so the next test starts without a cache.
        ArtCache::SetFolder({});
        fs::remove_all(folder);
    }
    // A small picture, counting how often it is really painted.
    std::shared_ptr<Texture> Picture(const std::string& name = "Test_Picture") {
        return ArtCache::Painted(name, 8, 4, [this](ArtPainter& p) {
            ++painted;
            p.FillCircle(4, 2, 2, {1.f, 0.5f, 0.25f, 1});
        });
    }
    // Finds the first file one level down, inside a build's folder, or gives an empty path. Every
    // entry directly in the folder must be a directory, since iterating a plain file throws.
    fs::path CacheFile() const {
        for (const fs::directory_entry& build : fs::directory_iterator(folder))
            for (const fs::directory_entry& file : fs::directory_iterator(build.path())) return file.path();
        return {};
    }
    fs::path folder;
    int painted = 0;
};

TEST_F(ArtCacheTest, APictureIsPaintedOnceAndReadBackTheSame) {
    ArtCache::SetFolder(folder);
    const std::vector<uint8_t> first = Picture()->pixels();
    ASSERT_EQ(painted, 1);
    ASSERT_FALSE(CacheFile().empty());
    const std::shared_ptr<Texture> again = Picture();
    EXPECT_EQ(painted, 1) << "read back, not painted";
    EXPECT_EQ(again->pixels(), first);
    EXPECT_EQ(again->width(), 8);
    EXPECT_EQ(again->name, "Test_Picture");

    // A damaged file is painted over.
    fs::resize_file(CacheFile(), 10);
    // Ten bytes cannot hold the 8 x 4 x 4 = 128 bytes of pixels, so the callback runs a second
    // time.
    EXPECT_EQ(Picture()->pixels(), first);
    EXPECT_EQ(painted, 2);
}

TEST_F(ArtCacheTest, NothingIsKeptWithoutAFolderOrForAnUnsafeName) {
    Picture();
    Picture();
    EXPECT_EQ(painted, 2);
    ArtCache::SetFolder(folder);
    Picture("../escape");
    Picture("../escape");
    // Two paintings without a folder plus two under the unsafe name.
    EXPECT_EQ(painted, 4);
    EXPECT_TRUE(CacheFile().empty());
}

TEST_F(ArtCacheTest, AnotherBuildsPicturesAreRemovedAndOtherFilesKept) {
    fs::create_directories(folder / "art-0-123-456");
    std::ofstream(folder / "art-0-123-456" / "Test_Picture-8x4.rgba") << std::string(8 * 4 * 4, 'x');
    std::ofstream(folder / "settings.db") << "kept";
    // The removal happens in this call, before any picture is asked for.
    ArtCache::SetFolder(folder);
    EXPECT_FALSE(fs::exists(folder / "art-0-123-456"));
    EXPECT_TRUE(fs::exists(folder / "settings.db"));
    Picture();
    EXPECT_EQ(painted, 1) << "the other build's file is never read";
}

}  // namespace
