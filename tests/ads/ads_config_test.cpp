// The ad settings file: its lines, the data folder's override, and a missing or
// bad file leaving ads off without harm.

#include <fstream>

#include "ads_fixture.h"
#include "platform/application.h"
#include "platform/store/temp_folder.h"

namespace {

// Gives each test its own temporary folder and points AdsConfig at two files in it: the shipped
// ads.cfg at the top and the player's override under data. SetUp clears the configuration held
// from an earlier test first. Tests write their files after SetUp and before asking Current() for
// the result.
class AdsConfigTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        AdsConfig::ResetForTests();
        Application::SetDataFolder(folder / "data");
        AdsConfig::SetShippedFile(folder / "ads.cfg");
    }
    // Binary mode keeps line endings exactly as the test spells them. An ofstream creates no
    // directories, so the target's folder must already exist.
    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    TempFolder folder;
};

TEST_F(AdsConfigTest, ParsesGoodLinesAndRejectsBadOnes) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The good rows cover an empty file, spaces around keys and values, a carriage return before
    // the newline, punctuation inside an id, and an empty value. The bad ones cover a missing '=',
    // a switch that is not a number, a space or semicolon inside an id, a repeated key and an
    // empty key.
    const Case cases[] = {
        {"", true},
        {"# comment\n\n  Interstitialid = abc_123-x \r\nistest_ad=0\n", true},
        {"ADMOB_APP_ID=ca-app~12/34#5:6.7\nADMOB_Int_ID_6 = u6\nnativeBannerID_4=\n", true},
        {"someday_key = 1\n", true},  // unknown keys are skipped
        {"Interstitialid abc\n", false},
        {"istest_ad = yes\n", false},
        {"Bannerid = a b\n", false},
        {"Bannerid = a;rm\n", false},
        {"Bannerid = a\nBannerid = b\n", false},
        {" = value\n", false},
    };
    for (const Case& c : cases) {
        AdsSettings s;
        std::string error;
        EXPECT_EQ(AdsConfig::Parse(c.text, "test", s, error), c.ok) << c.text;
        // The error text must be filled exactly when parsing fails, so a caller can report it
        // without a second test.
        EXPECT_EQ(error.empty(), c.ok) << c.text;
    }
    AdsSettings s;
    std::string error;
    ASSERT_TRUE(AdsConfig::Parse("# c\n  Interstitialid = abc_123-x \r\nistest_ad=0\nADMOB_Int_ID_6 = u6\n", "t", s, error));
    EXPECT_EQ(s.Interstitialid, "abc_123-x");
    EXPECT_FALSE(s.istest_ad);
    // Keys number these ids from 1 and the array from 0, so ADMOB_Int_ID_6 lands at index 5.
    EXPECT_EQ(s.ADMOB_Int_ID[5], "u6");
    EXPECT_TRUE(AdsSettings{}.istest_ad) << "test ads unless told otherwise";

    // The first line is valid and the second is not; the valid one must not reach the caller's
    // settings either.
    AdsSettings kept;
    kept.Bannerid = "kept";
    EXPECT_FALSE(AdsConfig::Parse("Bannerid = new\nistest_ad = maybe\n", "t", kept, error));
    EXPECT_EQ(kept.Bannerid, "kept") << "a bad file changes nothing";
    EXPECT_EQ(error.find("maybe"), std::string::npos) << "values are not echoed";
    EXPECT_NE(error.find("line 2"), std::string::npos);
    // An id of 129 characters is too long, even though each character is allowed.
    EXPECT_FALSE(AdsConfig::Parse("Bannerid = " + std::string(129, 'a') + "\n", "t", kept, error));
}

// The two files are merged key by key: Bannerid is absent from the override and keeps its shipped
// value, while the other two keys take the override's.
TEST_F(AdsConfigTest, DataFolderFileOverridesTheShippedOne) {
    Write(folder / "ads.cfg", "istest_ad = 1\nBannerid = shipped-b\nInterstitialid = shipped-i\n");
    Write(folder / "data" / "ads.cfg", "istest_ad = 0\nInterstitialid = mine\n");
    const AdsSettings* s = AdsConfig::Current();
    // Current() returns null when ads are off, so the test must stop here rather than dereference
    // it.
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->istest_ad);
    EXPECT_EQ(s->Bannerid, "shipped-b");
    EXPECT_EQ(s->Interstitialid, "mine");
    for (const auto& line : Debug::RecentLines()) {
        EXPECT_EQ(line.text.find("shipped-"), std::string::npos) << "ids never reach the log";
        EXPECT_EQ(line.text.find("mine"), std::string::npos);
    }
}

TEST_F(AdsConfigTest, MissingOrBadConfigurationKeepsAdsOff) {
    struct Case {
        const char* shipped;   // null: no file
        const char* override;  // null: no file
        const char* logged;
    };
    // The case without files has to come first: the folder lasts for the whole test and SetUp does
    // not empty it. In the second case a bad override turns ads off even though the shipped file
    // is good.
    for (Case c : {Case{nullptr, nullptr, "not found: ads stay off"},
                   Case{"Interstitialid = i\n", "Interstitialid = \"quoted\"\n", "ads stay off"},
                   Case{"broken line\n", nullptr, "ads stay off"}}) {
        // The framework runs SetUp once per test, so it is called again here to drop the previous
        // case's configuration.
        SetUp();
        if (c.shipped) Write(folder / "ads.cfg", c.shipped);
        if (c.override) Write(folder / "data" / "ads.cfg", c.override);
        EXPECT_EQ(AdsConfig::Current(), nullptr);
        // Having no file is only a warning; a file that cannot be parsed is an error.
        EXPECT_TRUE(Debug::Logged(c.logged, c.shipped ? LogLevel::Error : LogLevel::Warning));

        FBAds* fb = MakeFBAds();
        fb->ShowInterstitial();
        fb->Show_Banner_ADS();
        fb->ShowRewardedVideo();
        // Time passes before the counters are read, so a load or overlay that starts late would be
        // caught too.
        Seconds(2.0);
        EXPECT_EQ(ads.primary->settings().interstitials.created + ads.primary->settings().banners.created +
                      ads.primary->settings().rewardedVideos.created,
                  0);
        EXPECT_EQ(ads.mediation->interstitials.loadsStarted + ads.mediation->rewardedVideos.loadsStarted, 0);
        EXPECT_TRUE(Overlays().empty());
        EXPECT_FALSE(ads.progress->isShowing());
    }
}

TEST_F(AdsConfigTest, TheShippedFileIsAGoodConfiguration) {
    // Found relative to this source file, so the working directory doesn't matter, but the source
    // tree must be present when the test runs.
    std::filesystem::path shipped = std::filesystem::path(__FILE__).parent_path() / "../../src/ads/ads.cfg";
    // Replaces the path set in SetUp; no override is written, so the shipped values are seen
    // alone.
    AdsConfig::SetShippedFile(shipped);
    const AdsSettings* s = AdsConfig::Current();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->istest_ad);
    EXPECT_FALSE(s->Interstitialid.empty());
    EXPECT_FALSE(s->ADMOB_Int_ID[5].empty());
    // The desktop player is not interrupted; the video the player asks for still plays.
    EXPECT_FALSE(s->interstitials);
    EXPECT_FALSE(s->banners);
    EXPECT_TRUE(s->rewardedVideos);
}

TEST_F(AdsConfigTest, EachKindOfAdIsSwitchedOnOrOff) {
    struct Case {
        const char* text;
        bool good, interstitials, banners, rewarded;
    };
    // Each kind is on unless its line says off. The last two rows fail to parse, one for a
    // repeated key and one for "no" in place of "off", and must leave all three defaults on, even
    // though the fourth row begins with a valid "interstitials = off".
    for (Case c : {Case{"", true, true, true, true},
                   Case{"interstitials = off\n", true, false, true, true},
                   Case{"banners = off\nrewarded_videos = off\n", true, true, false, false},
                   Case{"interstitials = off\ninterstitials = on\n", false, true, true, true},
                   Case{"banners = no\n", false, true, true, true}}) {
        SCOPED_TRACE(c.text);
        AdsSettings s;
        std::string error;
        EXPECT_EQ(AdsConfig::Parse(c.text, "t", s, error), c.good) << error;
        EXPECT_EQ(s.interstitials, c.interstitials);
        EXPECT_EQ(s.banners, c.banners);
        EXPECT_EQ(s.rewardedVideos, c.rewarded);
    }
}

}  // namespace
