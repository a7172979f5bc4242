// The account store and the sign-in limiter, directly: what is kept, what is refused,
// and that a refusal changes nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "server/accounts/account_store.h"
#include "server/accounts/sign_in_limiter.h"

namespace {

using namespace kite::server::accounts;

// The store is handed the time by its caller, so a fixed instant makes expiry exact and
// independent of the real clock.
constexpr int64_t kNow = 1'800'000'000;

TEST(AccountStore, RefusesBadNamesAndPasswordsAndKeepsNothingOfThem) {
    struct Case {
        std::string name, password;
        bool accepted;
    };
    const Case cases[] = {
        {"ab", "password1", false},                   // 2 characters
        {"abc", "password1", true},                   // 3
        {"sixteen_chars_ok", "password1", true},      // 16
        {"seventeen_chars_x", "password1", false},    // 17
        {"\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\x9f", "password1", true},  // 3 Devanagari code points, 9 bytes
        {"tab\there", "password1", false},
        {"bad\xff", "password1", false},
        {" lead", "password1", false},
        {"shortpw", "1234567", false},                // a password under 8
        {"longpw", std::string(129, 'x'), false},
    };
    AccountStore store(":memory:");
    ASSERT_TRUE(store.ok());
    for (const Case& c : cases) {
        // Declared inside the loop so that text left by a refused case cannot satisfy the next
        // case's check.
        std::string error;
        const bool made = store.SignUp(c.name, c.password, error).has_value();
        EXPECT_EQ(made, c.accepted) << c.name << ": " << error;
        EXPECT_EQ(error.empty(), c.accepted) << c.name;
        // Signing in with the same pair must work exactly when the sign-up did; a refused pair
        // that can sign in would mean the account was kept.
        EXPECT_EQ(store.SignIn(c.name, c.password, kNow).has_value(), c.accepted) << c.name;
    }
    std::string error;
    // "abc" was created in the loop above, so this is the same name in another case.
    EXPECT_FALSE(store.SignUp("ABC", "password2", error)) << "names differ by more than case";
    EXPECT_EQ(error, "the name is taken");
    // "password2" was offered only in the refused sign-up, so it would work here if that call had
    // overwritten the stored password.
    EXPECT_FALSE(store.SignIn("abc", "password2", kNow)) << "the refused sign-up changed the password";
}

TEST(AccountStore, KeepsOnlyAnArgon2idHashAndAHashedToken) {
    const std::string path = ::testing::TempDir() + "accounts_store_test.db";
    // A database left by an earlier run would already hold "keeper" and make the sign-up fail.
    std::remove(path.c_str());
    std::string token;
    {
        // The block closes the store before its file is read back; only the token is carried out,
        // to be searched for.
        AccountStore store(path);
        std::string error;
        ASSERT_TRUE(store.SignUp("keeper", "plain-secret-77", error)) << error;
        auto session = store.SignIn("keeper", "plain-secret-77", kNow);
        ASSERT_TRUE(session);
        token = session->token;
        EXPECT_EQ(token.size(), 32u) << "128 bits in hex";
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // SQLite may keep recent writes in the write-ahead log beside the database, so a secret could
    // sit there and not in the main file. If the log does not exist, the stream yields nothing and
    // the append adds nothing.
    for (const std::string suffix : {"-wal"}) {
        std::ifstream wal(path + suffix, std::ios::binary);
        bytes.append(std::istreambuf_iterator<char>(wal), {});
    }
    EXPECT_EQ(bytes.find("plain-secret-77"), std::string::npos);
    EXPECT_EQ(bytes.find(token), std::string::npos);
    // Proves that the account data really was read: with an empty buffer the two searches above
    // would pass for the wrong reason.
    EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
}

TEST(AccountStore, TokensExpireAndSignOutRevokesThem) {
    AccountStore store(":memory:");
    std::string error;
    ASSERT_TRUE(store.SignUp("walker", "password1", error));
    // The last argument is the session's life in seconds. The end is exclusive: at kNow + 99 the
    // token is good, at kNow + 100 it is refused.
    auto first = store.SignIn("walker", "password1", kNow, 100);
    auto second = store.SignIn("walker", "password1", kNow, 100);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->token, second->token);
    EXPECT_TRUE(store.Authenticate(first->token, kNow + 99));
    EXPECT_FALSE(store.Authenticate(first->token, kNow + 100)) << "expired";
    // Swaps the first digit for one that is certainly different and keeps the length: "7ab..."
    // becomes "0ab...", "0ab..." becomes "1ab...".
    const std::string wrong = (first->token[0] == '0' ? "1" : "0") + first->token.substr(1);
    EXPECT_FALSE(store.Authenticate(wrong, kNow)) << "a wrong token";
    // Signed out at kNow, 100 seconds before it would lapse, so the refusal below can only come
    // from the sign-out.
    store.SignOut(second->token, kNow);
    EXPECT_FALSE(store.Authenticate(second->token, kNow)) << "revoked";
    EXPECT_FALSE(store.SignIn("walker", "password2", kNow)) << "a wrong password";
}

TEST(AccountStore, FriendsNeedBothSides) {
    AccountStore store(":memory:");
    std::string error;
    const AccountId a = store.SignUp("alice", "password1", error)->id;
    const AccountId b = store.SignUp("bob", "password1", error)->id;
    const AccountId c = store.SignUp("carol", "password1", error)->id;
    EXPECT_EQ(store.RequestFriend(a, "bob", nullptr), FriendRequestResult::Requested);
    EXPECT_FALSE(store.AreFriends(a, b)) << "a request is not a friendship";
    EXPECT_FALSE(store.AcceptFriend(a, b)) << "the asker cannot accept its own request";
    // The asker's failed attempt to accept must leave the request waiting for b.
    ASSERT_EQ(store.IncomingRequests(b).size(), 1u);
    EXPECT_TRUE(store.AcceptFriend(b, a));
    EXPECT_TRUE(store.AreFriends(a, b) && store.AreFriends(b, a));
    EXPECT_EQ(store.RequestFriend(c, "ALICE", nullptr), FriendRequestResult::Requested);
    // Carol's request, made with "ALICE" in capitals, is already waiting, so asking her back
    // completes the friendship without a separate accept.
    EXPECT_EQ(store.RequestFriend(a, "carol", nullptr), FriendRequestResult::BecameFriends) << "asking back accepts";
    EXPECT_EQ(store.RequestFriend(a, "alice", nullptr), FriendRequestResult::Yourself);
    EXPECT_EQ(store.RequestFriend(a, "nobody", nullptr), FriendRequestResult::NoSuchAccount);
    ASSERT_EQ(store.Friends(a).size(), 2u);
    EXPECT_EQ(store.Friends(a)[0].name, "bob");
    // Either side may end it: a made the request, b removes it. The pair must not fall back to a
    // pending request, hence the empty list below.
    EXPECT_TRUE(store.RemoveFriend(b, a));
    EXPECT_FALSE(store.AreFriends(a, b));
    EXPECT_TRUE(store.IncomingRequests(b).empty());
}

TEST(SignInLimiter, SpendsPerNameAndPerAddressAndRefills) {
    SignInLimiter limiter;
    double t = 100;
    // Five tries at the same instant empty the allowance of the name; nothing refills because t
    // does not move.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.Allow("alice", "10.0.0.1", t)) << i;
    EXPECT_FALSE(limiter.Allow("alice", "10.0.0.2", t)) << "the name is spent from any address";
    // Five tries have also been counted on this address, but its allowance is larger, so another
    // name still gets through.
    EXPECT_TRUE(limiter.Allow("bob", "10.0.0.1", t));
    t += 12;
    EXPECT_TRUE(limiter.Allow("alice", "10.0.0.1", t)) << "one attempt back after 12 s";
    EXPECT_FALSE(limiter.Allow("alice", "10.0.0.1", t));
    // A new limiter starts with nothing spent. Twenty different names spend one try each, far from
    // the limit of five per name, so the refusal that follows can only come from the address.
    SignInLimiter byAddress;
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(byAddress.Allow("name" + std::to_string(i), "10.0.0.9", t)) << i;
    EXPECT_FALSE(byAddress.Allow("fresh", "10.0.0.9", t)) << "the address is spent whatever the name";
    EXPECT_TRUE(byAddress.Allow("fresh", "10.0.0.8", t));
}

}  // namespace
