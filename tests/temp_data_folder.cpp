// Every test binary keeps the game's data folder in a temporary folder of its own, made
// before the first test and removed after the last, so no test writes into the home of
// whoever runs it. Linked into each test binary.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class TempDataFolder : public ::testing::Environment {
public:
    // Before the first test (a listing of the tests makes no folder).
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kite_test_data_XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            folder_ = pattern;
            ::setenv("KITE_DATA_DIR", folder_.c_str(), 1);
        }
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

// Registered at start-up, so its SetUp runs before any test reads where the data folder is.
[[maybe_unused]] ::testing::Environment* const kTempDataFolder =
    ::testing::AddGlobalTestEnvironment(new TempDataFolder);

}  // namespace
