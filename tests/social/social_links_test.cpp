// Rate, share and more-games links: the addresses built from the link settings, the
// browser-tab fallback, and every address that is not a plain web link refused.

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "common/stored_keys.h"
#include "social/custom_tabs.h"
#include "social/rate_us_share.h"
#include "social_fixture.h"

namespace {

class LinksTest : public SocialTest {
protected:
    // No frame runs here, so whatever the component takes from the settings must be in place as
    // soon as it is added.
    RateUS_Share* MakeButtons() { return GameObject::Create("RateUS_Share")->AddComponent<RateUS_Share>(); }
    // Creates missing parent folders and replaces earlier content. Binary mode keeps line endings
    // as given, and the temporary stream closes at the end of the statement, so the file is
    // complete on return.
    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::vector<std::string> OpenedUrls() const {
        std::vector<std::string> urls;
        for (const auto& o : browser->opened) urls.push_back(o.url);
        return urls;
    }
};

TEST_F(LinksTest, ButtonsOpenTheStorePagesBuiltFromTheSettings) {
    auto* buttons = MakeButtons();
    buttons->User_RateUS_Click();
    buttons->User_MoreGame_Click();
    ASSERT_EQ(browser->opened.size(), 2u);
    EXPECT_EQ(browser->opened[0].url, "https://store.test/store/apps/details?id=" + Application::identifier);
    EXPECT_FALSE(browser->opened[0].inTab) << "the system's handler";
    EXPECT_EQ(browser->opened[1].url, "https://store.test/store/apps/developer?id=" +
                                          LinksConfig::EncodeQueryValue(Application::companyName));
    // The line above would also pass if the encoder were wrong, since both sides use it. This one
    // pins the result: a space becomes %20, not a plus sign.
    EXPECT_NE(browser->opened[1].url.find("Kite%20Festival%20Team"), std::string::npos);
    EXPECT_EQ(StoredSettings::ReadInt(Keys::RATE_CLICK), 1);
}

TEST_F(LinksTest, RatePressIsRememberedEvenWhenTheStoreDoesNotOpen) {
    struct Case {
        const char* what;
        bool failOpen, noBrowser, noSettings;
    };
    for (const Case& c : {Case{"handler fails", true, false, false}, Case{"no browser", false, true, false},
                          Case{"no settings", false, false, true}}) {
        // Clears the remembered press of the case before, which would otherwise satisfy the check
        // for this one.
        StoredSettings::ResetForTests();
        // All three switches are set in every round, so a failure chosen for one case does not
        // last into the next.
        browser->failOpen = c.failOpen;
        Browser::Install(c.noBrowser ? nullptr : browser);
        LinksConfig::Use(c.noSettings ? std::nullopt : std::optional(Settings()));
        MakeButtons()->User_RateUS_Click();
        EXPECT_EQ(StoredSettings::ReadInt(Keys::RATE_CLICK), 1) << c.what;
        // The list is not cleared between cases. A failed opening leaves no entry in it, so it
        // stays empty throughout.
        EXPECT_TRUE(browser->opened.empty()) << c.what;
    }
}

// The link is the same store page as for rating, with "&hl=en" added at the end. It travels inside
// the message text, and no browser is opened.
TEST_F(LinksTest, ShareHandsTheStoreLinkToTheShareSheetEndingInEnglish) {
    MakeButtons()->User_Share_TextURL();
    ASSERT_EQ(sheet->shares.size(), 1u);
    const ShareRequest& share = sheet->shares[0];
    EXPECT_EQ(share.text, "Download " + Application::productName + " from https://store.test/store/apps/details?id=" +
                              Application::identifier + "&hl=en");
    EXPECT_EQ(share.mimeType, "text/plain");
    EXPECT_TRUE(share.imagePath.empty());
    EXPECT_TRUE(browser->opened.empty());

    LinksConfig::Use(std::nullopt);
    RateUS_Share::shareApp();
    // Still the one share from above, as the list was not cleared.
    EXPECT_EQ(sheet->shares.size(), 1u) << "no settings: no link to share";
}

TEST_F(LinksTest, ExtraLinkOpensInATabOrFallsBackWithoutTheBrowser) {
    auto* buttons = MakeButtons();
    // Read before any frame has run, so the component fills an empty link when it is added and not
    // at its first frame.
    EXPECT_EQ(buttons->Extra_MOREGAME_URL, "https://more.test/games?from=kite") << "from the settings";
    buttons->EXtra_MoreGame_Link_Open();
    ASSERT_EQ(browser->opened.size(), 1u);
    EXPECT_TRUE(browser->opened[0].inTab);
    // This link asks for one particular browser's tab by package name, while the portal test below
    // expects an empty name.
    EXPECT_EQ(browser->opened[0].browserPackage, CustomTabs::kChromePackage);
    EXPECT_TRUE(Debug::Logged("Launched URL", LogLevel::Log));

    // With the list empty no tab can open, so the same press must log an error and still reach the
    // page by the other way.
    browser->installedBrowsers.clear();  // a phone without that browser
    buttons->EXtra_MoreGame_Link_Open();
    ASSERT_EQ(browser->opened.size(), 2u);
    EXPECT_FALSE(browser->opened[1].inTab) << "through the system's handler";
    EXPECT_EQ(browser->opened[1].url, "https://more.test/games?from=kite");
    EXPECT_TRUE(Debug::Logged("No Activity found", LogLevel::Error));

    // A link the scene gives keeps its place over the settings' one.
    auto* own = GameObject::Create("Own")->AddComponent<RateUS_Share>();
    // Set after the component has taken the settings' link, so the press must use the field as it
    // stands at that moment.
    own->Extra_MOREGAME_URL = "http://scene.test/x";
    own->EXtra_MoreGame_Link_Open();
    EXPECT_EQ(browser->opened.back().url, "http://scene.test/x");
}

TEST_F(LinksTest, PortalOpensInAnyBrowsersTabWithoutAFallback) {
    CustomTabs::LaunchURL();
    ASSERT_EQ(browser->opened.size(), 1u);
    // The query follows the host directly, without a slash between them.
    EXPECT_EQ(browser->opened[0].url, "https://portal.test?id=PARTNER01");
    EXPECT_TRUE(browser->opened[0].inTab);
    // An empty package name leaves the choice of browser open.
    EXPECT_EQ(browser->opened[0].browserPackage, "");
    browser->installedBrowsers.clear();
    CustomTabs::LaunchURL();
    EXPECT_EQ(browser->opened.size(), 1u) << "the portal has no fallback";
    EXPECT_EQ(CustomTabs::getSDKInt(), 0) << "no phone API level on the desktop";
}

TEST_F(LinksTest, AddressesThatAreNotPlainWebLinksAreRefused) {
    // Each entry breaks a rule of the parser: the scheme must be lower-case http or https at the
    // very start, the host needs well-formed labels and no user name before it, the port takes
    // digits only, and a percent sign needs two hex digits. Spaces, line breaks, quotes, backticks
    // and $( ) do not pass either.
    const char* refused[] = {
        "javascript:alert(1)",
        "file:///etc/passwd",
        "intent://scan/#Intent;scheme=zxing;end",
        "market://details?id=x",
        "ftp://more.test/",
        "HTTPS://more.test/",
        " https://more.test/",
        "https://",
        "https://more.test@evil.test/",
        "https://more.test:80x/",
        "https://more.test/$(touch /tmp/x)",
        "https://more.test/`id`",
        "https://more.test/a b",
        "https://more.test/'quoted'",
        "https://more.test/\n",
        "https://more.test/%zz",
        "https://-more.test/",
        "https://more..test/",
    };
    // The address is tried at the parser, the tab launcher and the browser itself, so each refuses
    // on its own and does not count on its caller having checked.
    for (const char* url : refused) {
        EXPECT_FALSE(ParseWebAddress(url)) << url;
        CustomTabs::LaunchURL(url);
        EXPECT_FALSE(browser->OpenURL(url)) << url;
    }
    EXPECT_TRUE(browser->opened.empty());
    EXPECT_TRUE(Debug::Logged("refused", LogLevel::Error));

    // The other side of the rules: plain http, a numeric host with a port, a complete escape, a
    // fragment, and & ; , as ordinary characters all pass.
    for (const char* url : {"https://more.test/games?from=kite&x=%20y#top", "http://10.0.0.1:8080/a;b,c"})
        EXPECT_TRUE(ParseWebAddress(url)) << url;
}

TEST_F(LinksTest, SettingsThatWouldMoveALinkToAnotherHostOpenNothing) {
    struct Case {
        const char* storeHost;
        const char* portalHost;
        const char* partnerId;
    };
    const Case cases[] = {
        {"store.test/evil", "portal.test?", "PARTNER01"},
        {"user@evil.test", "evil.test#portal.test", "PARTNER01"},
        {"store.test?", "portal.test/", "PARTNER01"},
        {"evil.test:443/x", "javascript:x", "PARTNER01"},
    };
    for (const Case& c : cases) {
        LinksSettings s = Settings();
        s.store_host = c.storeHost;
        s.portal_host = c.portalHost;
        s.partner_id = c.partnerId;
        // The settings arrive here without going through Parse, so the code that builds the links
        // has to check the hosts itself.
        LinksConfig::Use(s);
        auto* buttons = MakeButtons();
        buttons->User_RateUS_Click();
        buttons->User_MoreGame_Click();
        buttons->User_Share_TextURL();
        CustomTabs::LaunchURL();
        // Neither list is cleared in the loop, so a link let through by one case also fails the
        // cases after it.
        EXPECT_TRUE(browser->opened.empty()) << c.storeHost;
        EXPECT_TRUE(sheet->shares.empty()) << c.storeHost;
    }
    // A partner id cannot leave the query: it is encoded, and the file refuses it anyway.
    LinksSettings s = Settings();
    // Unencoded, the # would start a fragment and cut the id short.
    s.partner_id = "x#@evil.t";
    LinksConfig::Use(s);
    CustomTabs::LaunchURL();
    ASSERT_EQ(browser->opened.size(), 1u);
    // Parsing the opened address again shows that it is still well formed and that its host has
    // not moved.
    EXPECT_EQ(ParseWebAddress(browser->opened[0].url)->host, "portal.test");
}

TEST_F(LinksTest, SettingsFileParsesGoodLinesAndRefusesBadOnes) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Blank text, comments, spaces round a key, CRLF endings, unknown keys and an empty extra link
    // are accepted. A host must be a bare lower-case name without scheme, path, user or port. A
    // partner id of 9 letters and digits passes, while 8 are refused, as are 9 characters with a %
    // among them. A key given twice or left empty is an error.
    const Case cases[] = {
        {"", true},
        {"# c\n store_host = play.store.test \r\nportal_host=p.test\npartner_id = ABC123def\n", true},
        {"extra_moregame_url =\n", true},
        {"someday = 1\n", true},
        {"store_host\n", false},
        {"store_host = Play.Store.test\n", false},
        {"store_host = https://store.test\n", false},
        {"store_host = store.test/path\n", false},
        {"store_host = a@store.test\n", false},
        {"portal_host = p.test:8080\n", false},
        {"partner_id = ABC12345\n", false},
        {"partner_id = ABC12345%\n", false},
        {"extra_moregame_url = javascript:alert(1)\n", false},
        {"extra_moregame_url = https://a.test/$(id)\n", false},
        {"store_host = a.test\nstore_host = b.test\n", false},
        {" = x\n", false},
    };
    for (const Case& c : cases) {
        LinksSettings s;
        std::string error;
        EXPECT_EQ(LinksConfig::Parse(c.text, "test", s, error), c.ok) << c.text;
        // The error text is the second signal and has to agree with the result: empty on success,
        // filled on refusal.
        EXPECT_EQ(error.empty(), c.ok) << c.text;
    }
    LinksSettings kept;
    kept.store_host = "kept.test";
    std::string error;
    // The first line is good and only the second is refused, so Parse may not write into the
    // settings before the whole text has passed. The error counts lines from 1.
    EXPECT_FALSE(LinksConfig::Parse("store_host = new.test\npartner_id = short\n", "t", kept, error));
    EXPECT_EQ(kept.store_host, "kept.test") << "a bad file changes nothing";
    EXPECT_NE(error.find("line 2"), std::string::npos);
}

TEST_F(LinksTest, DataFolderFileOverridesTheShippedOneAndABadFileOpensNothing) {
    // Drops the settings handed over in SetUp, which would otherwise stand in place of the files.
    LinksConfig::ResetForTests();
    LinksConfig::SetShippedFile(folder / "links.cfg");
    Write(folder / "links.cfg", "store_host = shipped.test\nportal_host = portal.test\npartner_id = AAAAAAAAA\n");
    // The override works key by key: it names only the store host, so the portal host and partner
    // id still come from the shipped file.
    Write(folder / "data" / "links.cfg", "store_host = mine.test\n");
    // Load has not been called yet, so Current reads the files by itself when first asked.
    ASSERT_NE(LinksConfig::Current(), nullptr);
    EXPECT_EQ(LinksConfig::Current()->store_host, "mine.test");
    EXPECT_EQ(LinksConfig::Current()->portal_host, "portal.test");
    EXPECT_EQ(*LinksConfig::PortalAddress(), "https://portal.test?id=AAAAAAAAA");

    Write(folder / "data" / "links.cfg", "store_host = mine.test/../evil\n");
    LinksConfig::Load();
    // A bad override does not fall back to the good shipped file. There are no settings at all,
    // and the buttons do nothing.
    EXPECT_EQ(LinksConfig::Current(), nullptr);
    MakeButtons()->User_RateUS_Click();
    EXPECT_TRUE(browser->opened.empty());
    EXPECT_TRUE(Debug::Logged("Links configuration is bad", LogLevel::Error));

    std::filesystem::remove(folder / "data" / "links.cfg");
    std::filesystem::remove(folder / "links.cfg");
    LinksConfig::Load();
    EXPECT_EQ(LinksConfig::Current(), nullptr);
    // With both files gone there are no settings either, but that is a warning, while a bad file
    // is an error.
    EXPECT_TRUE(Debug::Logged("not found", LogLevel::Warning));
}

// The desktop handler is a real child process: it gets the address as one argument,
// with no shell between, so & and ; in a link are only characters.
TEST_F(LinksTest, DesktopHandlerGetsTheAddressAsItsOneArgument) {
    std::filesystem::path script = folder / "handler.sh";
    std::filesystem::path record = folder / "record.txt";
    // The script writes the number of its arguments and the first of them into a .part file, then
    // renames it. The record therefore appears only when complete, and the wait below cannot read
    // half of it.
    Write(script, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"" + record.string() + ".part\"\nmv \"" +
                      record.string() + ".part\" \"" + record.string() + "\"\n");
    // The owner's execute bit is needed, as the script is started as a program.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Makes OpenURL start handlerProgram as well as noting the address.
    browser->launchHandler = true;
    browser->handlerProgram = script.string();
    const std::string url = "https://store.test/a;b?id=x&hl=en#frag";
    ASSERT_TRUE(browser->OpenURL(url));
    // Bounded wait for the detached child.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) usleep(10000);
    std::ifstream in(record);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);

    browser->handlerProgram = (folder / "no-such-handler").string();
    // The failed start of the child has to get back to the caller as false, and the address is not
    // added to the opened list, which stays at 1.
    EXPECT_FALSE(browser->OpenURL(url)) << "a handler that cannot start is reported";
    EXPECT_TRUE(Debug::Logged("could not be started", LogLevel::Error));
    EXPECT_EQ(browser->opened.size(), 1u);
}

}  // namespace
