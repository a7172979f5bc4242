// The accounts service as players reach it: a real kite-server on free loopback ports and
// several clients, each with its own token.

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <thread>

#include "accounts_fixture.h"

namespace {

using kite::server::testing::AccountsClient;
using kite::server::testing::AccountsServer;
using json = nlohmann::json;

// A width x height PNG of one colour.
std::string SolidPng(int width, int height, uint8_t red) {
    // The product is taken in size_t, and the vector starts zeroed, so green and blue stay 0
    // without being written. A 300 x 120 picture takes 144,000 bytes.
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red, rgba[i + 3] = 255;
    std::string png;
    // The lambda captures nothing because stb takes a plain function pointer; the string reaches
    // it as the context pointer. It appends instead of assigning, so output handed over in several
    // pieces still ends up whole. The last argument is the row stride: width * 4 means no padding
    // between rows.
    stbi_write_png_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<char*>(d), n); },
                           &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

// GoogleTest builds a new fixture object for each test, so each one starts its own server_ and may
// sign up names such as "alice" again.
class AccountsService : public ::testing::Test {
protected:
    // Port 0 stands for a server that did not come up. A fatal failure in SetUp makes GoogleTest
    // skip the test body, so no test talks to a dead port, and the server's log is printed as the
    // reason.
    void SetUp() override { ASSERT_NE(server_.httpPort(), 0) << server_.process().Log(); }
    AccountsClient Client() { return AccountsClient(server_.httpPort()); }
    // Two signed-in players who are friends.
    void Befriend(AccountsClient& a, AccountsClient& b, const std::string& bName) {
        // The asker names the other player, but the accepter answers with the asker's id, so `a`
        // must have joined before this runs. `bName` has to be the name `b` signed up with.
        ASSERT_EQ(a.Post("/friends/request", {{"name", bName}}).body.value("state", ""), "requested");
        ASSERT_EQ(b.Post("/friends/accept", {{"id", a.id}}).status, 200);
    }
    AccountsServer server_;
};

TEST_F(AccountsService, SignInGivesATokenThatEveryOtherRequestNeeds) {
    AccountsClient alice = Client();
    // Signing up by hand first means that Join below meets an account that already exists.
    ASSERT_EQ(alice.Post("/signup", {{"name", "alice"}, {"password", "password1"}}).status, 201);
    EXPECT_EQ(alice.Post("/signin", {{"name", "alice"}, {"password", "password2"}}).status, 401);
    ASSERT_FALSE(alice.Join("alice").empty());
    auto me = alice.Get("/me?fields=name");
    EXPECT_EQ(me.body.value("name", ""), "alice");
    auto picture = alice.Get("/me?fields=picture.width(200).height(200)");
    // The size comes back as height before width although the request named width first, and the
    // address is a path on the server that starts with the account's id.
    EXPECT_EQ(picture.body["picture"]["data"].value("url", ""),
              "/" + alice.id + "/picture?type=square&height=200&width=200");

    AccountsClient stranger = Client();
    // No token, a made-up one of the usual 32 characters, and a real one with a character added:
    // the last fails only if the whole token is compared, not just its beginning.
    for (const std::string& token : std::vector<std::string>{"", std::string(32, '0'), alice.token + "x"}) {
        stranger.token = token;
        EXPECT_EQ(stranger.Get("/me?fields=name").status, 401) << token;
        EXPECT_EQ(stranger.Get("/me/friends").status, 401) << token;
        EXPECT_EQ(stranger.Post("/chat/connect", json::object()).status, 401) << token;
    }
    // Signing out has to come last, since the loop above builds one of its tokens from alice's
    // live session.
    ASSERT_EQ(alice.Post("/signout", json::object()).status, 200);
    EXPECT_EQ(alice.Get("/me?fields=name").status, 401) << "a revoked token still works";
}

TEST_F(AccountsService, BadInputGetsAClearErrorAndChangesNothing) {
    struct Case {
        std::string body;
        int status;
    };
    // In order: JSON cut short, an array where an object is expected, a name of 2 characters, one
    // of 17, a password of 7, a name that is a number, and a body of over 5000 bytes. The last is
    // refused for its size, hence 413 and not 400.
    const Case cases[] = {
        {"{\"name\":\"brokenjson\",", 400},
        {"[\"name\",\"password\"]", 400},
        {R"({"name":"ab","password":"password1"})", 400},
        {R"({"name":"seventeen_chars_x","password":"password1"})", 400},
        {R"({"name":"shortpass","password":"1234567"})", 400},
        {R"({"name":7,"password":"password1"})", 400},
        {R"({"name":"bigbody","password":")" + std::string(5000, 'p') + "\"}", 413},
    };
    AccountsClient client = Client();
    for (const Case& c : cases) {
        // Raw sends the text as it stands; a body built as a JSON value could not carry the broken
        // case.
        auto reply = client.Raw("POST", "/signup", c.body, "application/json");
        EXPECT_EQ(reply.status, c.status) << c.body.substr(0, 60);
        // The empty default turns a missing "error" field into a failure, so a bare status without
        // an explanation does not pass.
        EXPECT_FALSE(reply.body.value("error", "").empty()) << c.body.substr(0, 60) << " answered " << reply.raw;
    }
    for (const std::string name : {"ab", "shortpass", "bigbody", "brokenjson"})
        EXPECT_EQ(client.Post("/signin", {{"name", name}, {"password", "1234567"}}).status, 401) << name;
    // An oversized upload is refused before the service reads it.
    ASSERT_FALSE(client.Join("uploader").empty());
    // 300 * 1024 is 307,200 bytes, refused for size alone. The next body has 20 bytes, so it gets
    // past the size check and fails as an image, whatever its content type claims.
    EXPECT_EQ(client.Raw("PUT", "/me/picture", std::string(300 * 1024, 'x'), "image/png").status, 413);
    EXPECT_EQ(client.Raw("PUT", "/me/picture", "not a picture at all", "image/png").status, 400);
}

TEST_F(AccountsService, PicturesAreReencodedAndReadOnlyByFriendsAndTheCurrentOpponent) {
    AccountsClient alice = Client(), bob = Client(), carol = Client();
    ASSERT_FALSE(alice.Join("alice").empty());
    ASSERT_FALSE(bob.Join("bob").empty());
    ASSERT_FALSE(carol.Join("carol").empty());
    // Neither side is 200 and the shape is not square, so a 200 x 200 answer cannot be the upload
    // passed through.
    const std::string upload = SolidPng(300, 120, 200);
    ASSERT_EQ(alice.Raw("PUT", "/me/picture", upload, "image/png").status, 200);
    const std::string path = "/" + alice.id + "/picture?type=square&height=92&width=92";
    EXPECT_EQ(bob.Get(path).status, 403) << "not a friend yet";
    Befriend(bob, alice, "alice");

    auto got = bob.Get(path);
    ASSERT_EQ(got.status, 200);
    EXPECT_NE(got.raw, upload) << "served as it was sent";
    int w = 0, h = 0, n = 0;
    // The final 4 asks stb for RGBA whatever the file holds, so pixels[0] is the red of the first
    // pixel; n receives the file's own channel count. The buffer belongs to the caller and is
    // released with stbi_image_free.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(got.raw.data()), int(got.raw.size()), &w,
                                            &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    // The path asked for 92 x 92, so the size in the query does not decide the size that is
    // served.
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 200);
    // 198 to 202 passes, which leaves room for rounding when the picture is scaled and encoded
    // again.
    EXPECT_NEAR(pixels[0], 200, 2);
    stbi_image_free(pixels);

    EXPECT_EQ(carol.Get(path).status, 403);
    // Access needs both sides. Carol naming alice changes nothing until alice names carol too,
    // otherwise anyone could open a picture by claiming a match.
    ASSERT_EQ(carol.Post("/me/opponent", {{"id", alice.id}}).status, 200);
    EXPECT_EQ(carol.Get(path).status, 403) << "naming someone an opponent alone must not open the picture";
    ASSERT_EQ(alice.Post("/me/opponent", {{"id", carol.id}}).status, 200);
    EXPECT_EQ(carol.Get(path).status, 200) << "both name each other: the current opponent";
    // A new opponent replaces the old one. Carol still names alice, but the pair is no longer
    // mutual, so her access ends at once.
    ASSERT_EQ(alice.Post("/me/opponent", {{"id", bob.id}}).status, 200);
    EXPECT_EQ(carol.Get(path).status, 403) << "no longer the opponent";

    auto friends = bob.Get("/me/friends");
    // The size is asserted before element 0 is read.
    ASSERT_EQ(friends.body["data"].size(), 1u);
    EXPECT_EQ(friends.body["data"][0].value("name", ""), "alice");
    EXPECT_EQ(friends.body["data"][0].value("id", ""), alice.id);
    EXPECT_TRUE(carol.Get("/me/friends").body["data"].empty()) << "someone else's friends leak";
    // Bob ends the friendship on his own, and the picture closes to him with it.
    ASSERT_EQ(bob.Post("/friends/remove", {{"id", alice.id}}).status, 200);
    EXPECT_EQ(bob.Get(path).status, 403);
}

TEST_F(AccountsService, PresenceAndMessagesReachOnlyFriends) {
    AccountsClient alice = Client(), bob = Client(), carol = Client();
    ASSERT_FALSE(alice.Join("alice").empty());
    ASSERT_FALSE(bob.Join("bob").empty());
    ASSERT_FALSE(carol.Join("carol").empty());
    Befriend(alice, bob, "bob");
    // Carol is connected as well, so that her empty event list later on comes from the friendship
    // rule and not from being offline.
    for (AccountsClient* c : {&alice, &bob, &carol}) ASSERT_EQ(c->Post("/chat/connect", json::object()).status, 200);

    // A non-friend's id is left out of the answer instead of failing the whole request.
    auto subscribed = bob.Post("/chat/friends", {{"ids", {alice.id, carol.id}}});
    EXPECT_EQ(subscribed.body["subscribed"], json::array({alice.id})) << "presence of a non-friend";
    auto carolSubscribed = carol.Post("/chat/friends", {{"ids", {alice.id, bob.id}}});
    EXPECT_TRUE(carolSubscribed.body["subscribed"].empty());

    ASSERT_EQ(alice.Post("/chat/status", {{"status", 2}}).status, 200);
    auto events = bob.Get("/chat/events?wait=5").body["events"];
    // Exactly one event: subscribing must not have queued one of its own.
    ASSERT_EQ(events.size(), 1u) << events.dump();
    // Whole objects are compared, so an unexpected extra field fails too.
    EXPECT_EQ(events[0], json({{"kind", "status"}, {"user", alice.id}, {"status", 2}}));

    EXPECT_EQ(carol.Post("/chat/message", {{"to", alice.id}, {"text", "INVITE_TO_PLAY_PRIVATE;carol;1234"}}).status,
              403);
    // The text differs from carol's, so the single event alice receives also tells whose message
    // arrived.
    const std::string text = "INVITE_TO_PLAY_PRIVATE;bob;4321";
    ASSERT_EQ(bob.Post("/chat/message", {{"to", alice.id}, {"text", text}}).status, 200);
    events = alice.Get("/chat/events?wait=5").body["events"];
    ASSERT_EQ(events.size(), 1u) << events.dump() << ": carol's refused message got through, or bob's was lost";
    EXPECT_EQ(events[0], json({{"kind", "message"}, {"from", bob.id}, {"text", text}}));
    EXPECT_TRUE(carol.Get("/chat/events?wait=0").body["events"].empty()) << "a non-friend saw presence";

    // Disconnecting reaches friends as status 0. The default of -1 below keeps a missing field
    // from passing as that 0, and the count of one shows that the earlier status event is not
    // delivered twice.
    ASSERT_EQ(alice.Post("/chat/disconnect", json::object()).status, 200);
    events = bob.Get("/chat/events?wait=5").body["events"];
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value("status", -1), 0);
}

TEST_F(AccountsService, SignInIsRateLimitedPerAccount) {
    AccountsClient owner = Client();
    ASSERT_FALSE(owner.Join("target").empty());  // one attempt spent
    // With the attempt spent by Join, these four wrong guesses make five. They must still answer
    // 401, so the limit starts with the sixth try.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(owner.Post("/signin", {{"name", "target"}, {"password", "guess" + std::to_string(i) + "xxx"}}).status,
                  401);
    // Written in capitals to show that a change of case does not open a fresh allowance for the
    // same account.
    auto limited = owner.Post("/signin", {{"name", "TARGET"}, {"password", "password1"}});
    EXPECT_EQ(limited.status, 429) << "the right password after five tries is let through at once";
    EXPECT_EQ(owner.Post("/signin", {{"name", "other"}, {"password", "password1"}}).status, 401)
        << "another name from the same address is still tried";
    EXPECT_EQ(owner.Get("/me?fields=name").status, 200) << "the limit must not end a live session";
}

TEST(AccountsServiceExpiry, AnExpiredTokenIsRefused) {
    AccountsServer server({"--session-seconds", "1"});
    ASSERT_NE(server.httpPort(), 0) << server.process().Log();
    AccountsClient alice(server.httpPort());
    ASSERT_FALSE(alice.Join("alice").empty());
    // Polling ends as soon as the token is refused, while the deadline keeps a token that never
    // expires from hanging the test: status would still be 200 after 5 s and the check below would
    // fail.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = alice.Get("/me?fields=name").status;
    while (status == 200 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        status = alice.Get("/me?fields=name").status;
    }
    EXPECT_EQ(status, 401);
}

}  // namespace
