#pragma once
// The accounts on SQLite: names, password hashes, session tokens, profile pictures and
// friendships. Schema (created on open):
//
//   accounts(id INTEGER PRIMARY KEY, name TEXT UNIQUE COLLATE NOCASE, password_hash TEXT,
//            avatar INTEGER, picture BLOB)        picture: a PNG the server encoded, or NULL
//   sessions(token_hash BLOB PRIMARY KEY, account INTEGER, expires_at INTEGER)
//   friend_requests(from_account INTEGER, to_account INTEGER, PRIMARY KEY(from, to))
//   friends(a INTEGER, b INTEGER, PRIMARY KEY(a, b))   stored both ways
//
// Passwords are kept only as Argon2id hashes and tokens only as their BLAKE2b hash. Every
// method is safe to call from several threads; times are passed in (Unix seconds).

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kite::server::accounts {

using AccountId = int64_t;

struct Account {
    AccountId id = 0;
    std::string name;
    int avatar = 1;
};

struct Session {
    std::string token;  // 128 random bits in hex; only its hash is stored
    AccountId account = 0;
    int64_t expiresAt = 0;
};

enum class FriendRequestResult { Requested, BecameFriends, AlreadyFriends, NoSuchAccount, Yourself };

class AccountStore {
public:
    static constexpr size_t kMinNameChars = 3, kMaxNameChars = 16;
    static constexpr size_t kMinPasswordBytes = 8, kMaxPasswordBytes = 128;
    static constexpr int64_t kSessionSeconds = 7 * 24 * 3600;

    // Opens (creating) the database at `path` (":memory:" for none on disk); ok() tells.
    explicit AccountStore(const std::string& path);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;
    bool ok() const { return db_ != nullptr; }

    // Why `name` cannot be an account name (3..16 characters, no control characters), or "".
    static std::string CheckName(const std::string& name);
    // Why `password` cannot be one (8..128 bytes), or "".
    static std::string CheckPassword(const std::string& password);

    // A new account; nothing when the name is taken (error says so) or the input is bad.
    std::optional<Account> SignUp(const std::string& name, const std::string& password, std::string& error);
    // A new session for the name and password; nothing when they do not match.
    std::optional<Session> SignIn(const std::string& name, const std::string& password, int64_t now,
                                  int64_t lifetimeSeconds = kSessionSeconds);
    // The account of a live token; nothing for an unknown or expired one.
    std::optional<Account> Authenticate(const std::string& token, int64_t now);
    // Revokes the token (and drops expired sessions).
    void SignOut(const std::string& token, int64_t now);

    std::optional<Account> Find(AccountId id);
    std::optional<Account> FindByName(const std::string& name);
    // Replaces the picture with an encoded PNG, or drops it for one of the game's avatars.
    void SetPicture(AccountId id, const std::vector<uint8_t>& png);
    void SetAvatar(AccountId id, int avatar);
    // The uploaded picture, empty when the account shows an avatar.
    std::vector<uint8_t> Picture(AccountId id);

    // A request from `from` to the account named `name`; a request the other side already
    // made is accepted instead.
    FriendRequestResult RequestFriend(AccountId from, const std::string& name, Account* other);
    // Accepts `from`'s pending request to `to`; false when there is none.
    bool AcceptFriend(AccountId to, AccountId from);
    // Ends a friendship (or a pending request either way); false when there was neither.
    bool RemoveFriend(AccountId a, AccountId b);
    bool AreFriends(AccountId a, AccountId b);
    std::vector<Account> Friends(AccountId id);
    std::vector<Account> IncomingRequests(AccountId id);

private:
    bool Exec(const char* sql);
    std::vector<Account> Accounts(const char* sql, AccountId id);
    std::recursive_mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace kite::server::accounts
