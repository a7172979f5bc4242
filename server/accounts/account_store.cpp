/*
 * Keeps player accounts, sign-in sessions and friendships in an SQLite database reached through
 * one connection, db_. The constructor opens it and creates the tables, and on failure leaves db_
 * null. SignUp makes an account, SignIn turns a name and password into a session token, and
 * Authenticate turns that token back into the account until it expires. Friendships grow out of
 * requests: RequestFriend records one, or completes a friendship when the other side has already
 * asked. Methods that query the database hold mutex_ while they do, and the slow password hashing
 * runs outside it. The current time comes from the caller, in seconds.
 */
#include "server/accounts/account_store.h"

#include <sodium.h>

#include <array>

#include "server/accounts/sqlite_statement.h"

namespace kite::server::accounts {

namespace {

using TokenHash = std::array<unsigned char, crypto_generichash_BYTES>;

// The hash takes no key or salt, so a token gives the same bytes each time and can be found by its
// hash in the sessions table, which never holds the token itself.
TokenHash HashToken(const std::string& token) {
    TokenHash hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return hash;
}

// Code points of valid UTF-8, or -1 when it is not, or holds a control character.
long PrintableCodePoints(const std::string& text) {
    long count = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length. 0 marks a byte that cannot start a
        // sequence, such as a stray continuation byte.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Also catches a sequence cut off by the end of the text, so the loop below never reads
        // past it.
        if (length == 0 || i + length > text.size()) return -1;
        // The mask keeps the lead byte's payload bits. For the bytes C3 A9, length is 2, the mask
        // is 0x1F and cp starts at 3; the continuation byte then gives (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2) return -1;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Besides the controls below the space, this refuses DEL and the range 0x80 to 0x9F, which
        // arrives as two well-formed bytes.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return -1;
        i += length;
        ++count;
    }
    return count;
}

}  // namespace

AccountStore::AccountStore(const std::string& path) {
    // sodium_init returns 1 when the library is already initialised, so only a negative value is a
    // failure.
    if (sodium_init() < 0 || sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // sqlite3_open can leave a handle even when it fails, so it is closed here too; closing a
        // null handle does nothing.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, 2000);
    // SQLite keeps foreign_keys per connection, not in the database file, so it has to be set at
    // each open. The NOCASE collation on the name column makes "Ann" and "ann" the same name, both
    // for UNIQUE and in lookups by name, but it folds ASCII letters only.
    const bool made = Exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;") &&
                      Exec("CREATE TABLE IF NOT EXISTS accounts(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE "
                           "COLLATE NOCASE, password_hash TEXT NOT NULL, avatar INTEGER NOT NULL DEFAULT 1, picture BLOB);"
                           "CREATE TABLE IF NOT EXISTS sessions(token_hash BLOB PRIMARY KEY, account INTEGER NOT NULL "
                           "REFERENCES accounts(id), expires_at INTEGER NOT NULL);"
                           "CREATE TABLE IF NOT EXISTS friend_requests(from_account INTEGER NOT NULL, to_account "
                           "INTEGER NOT NULL, PRIMARY KEY(from_account, to_account));"
                           "CREATE TABLE IF NOT EXISTS friends(a INTEGER NOT NULL, b INTEGER NOT NULL, PRIMARY KEY(a, b));");
    if (!made) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

AccountStore::~AccountStore() { sqlite3_close(db_); }

bool AccountStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Returns the reason for refusal, or an empty string when the name passes. Length is counted in
// code points, so an accented letter encoded as one code point counts once.
std::string AccountStore::CheckName(const std::string& name) {
    const long chars = PrintableCodePoints(name);
    if (chars < 0) return "the name holds a control character or is not UTF-8";
    if (size_t(chars) < kMinNameChars || size_t(chars) > kMaxNameChars) return "a name has 3 to 16 characters";
    // Must follow the length check, since front() and back() are undefined on an empty string.
    if (name.front() == ' ' || name.back() == ' ') return "a name does not start or end with a space";
    return "";
}

std::string AccountStore::CheckPassword(const std::string& password) {
    if (password.size() < kMinPasswordBytes) return "a password has at least 8 characters";
    if (password.size() > kMaxPasswordBytes) return "a password has at most 128 bytes";
    return "";
}

std::optional<Account> AccountStore::SignUp(const std::string& name, const std::string& password, std::string& error) {
    error = CheckName(name);
    if (error.empty()) error = CheckPassword(password);
    if (!error.empty()) return std::nullopt;
    // Chosen: libsodium's interactive limits (64 MiB, a few passes): about a tenth of a
    // second here, enough to make guessing slow without stalling a sign-in.
    char hash[crypto_pwhash_STRBYTES];
    // The result is a text that carries its own salt and limits, so SignIn can verify it without
    // any other column.
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        error = "the server is out of memory";
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    Statement insert(db_, "INSERT INTO accounts(name, password_hash) VALUES(?, ?)");
    // The UNIQUE constraint decides whether the name is free, so no lookup beforehand is needed
    // that another sign-up could overtake.
    if (!insert.Bind(name).Bind(std::string(hash)).Run()) {
        error = "the name is taken";
        return std::nullopt;
    }
    // The row id belongs to the connection's latest insert, so it must be read before mutex_ is
    // released. The 1 repeats the avatar column's default, and the two must change together.
    return Account{sqlite3_last_insert_rowid(db_), name, 1};
}

std::optional<Session> AccountStore::SignIn(const std::string& name, const std::string& password, int64_t now,
                                            int64_t lifetimeSeconds) {
    std::string stored;
    AccountId id = 0;
    {
        // The lock covers only the lookup, so other calls can go on while the password is verified
        // below.
        std::lock_guard lock(mutex_);
        Statement find(db_, "SELECT id, password_hash FROM accounts WHERE name = ?");
        if (!find.Bind(name).Row()) return std::nullopt;
        id = find.Int(0);
        stored = find.Text(1);
    }
    if (crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) != 0) return std::nullopt;
    unsigned char raw[16];
    randombytes_buf(raw, sizeof raw);
    // Two hex digits a byte and the closing NUL: 16 bytes need 33 chars.
    char hex[sizeof raw * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    Session session{hex, id, now + lifetimeSeconds};
    // Hashes the hex text rather than the raw bytes, because the text is what Authenticate and
    // SignOut are given.
    const TokenHash hash = HashToken(session.token);
    std::lock_guard lock(mutex_);
    Statement insert(db_, "INSERT INTO sessions(token_hash, account, expires_at) VALUES(?, ?, ?)");
    if (!insert.BindBlob(hash.data(), hash.size()).Bind(id).Bind(session.expiresAt).Run()) return std::nullopt;
    return session;
}

// A session ends at the very second of expires_at: one made at 1000 with a lifetime of 60 works
// through 1059 and fails at 1060.
std::optional<Account> AccountStore::Authenticate(const std::string& token, int64_t now) {
    const TokenHash hash = HashToken(token);
    std::lock_guard lock(mutex_);
    Statement find(db_,
                   "SELECT a.id, a.name, a.avatar FROM sessions s JOIN accounts a ON a.id = s.account "
                   "WHERE s.token_hash = ? AND s.expires_at > ?");
    if (!find.BindBlob(hash.data(), hash.size()).Bind(now).Row()) return std::nullopt;
    return Account{find.Int(0), find.Text(1), int(find.Int(2))};
}

void AccountStore::SignOut(const std::string& token, int64_t now) {
    const TokenHash hash = HashToken(token);
    std::lock_guard lock(mutex_);
    Statement(db_, "DELETE FROM sessions WHERE token_hash = ?").BindBlob(hash.data(), hash.size()).Run();
    // Each sign-out also sweeps the expired sessions of all accounts, with the exact opposite of
    // the test in Authenticate.
    Statement(db_, "DELETE FROM sessions WHERE expires_at <= ?").Bind(now).Run();
}

std::optional<Account> AccountStore::Find(AccountId id) {
    std::lock_guard lock(mutex_);
    Statement find(db_, "SELECT id, name, avatar FROM accounts WHERE id = ?");
    if (!find.Bind(id).Row()) return std::nullopt;
    return Account{find.Int(0), find.Text(1), int(find.Int(2))};
}

std::optional<Account> AccountStore::FindByName(const std::string& name) {
    std::lock_guard lock(mutex_);
    Statement find(db_, "SELECT id, name, avatar FROM accounts WHERE name = ?");
    if (!find.Bind(name).Row()) return std::nullopt;
    return Account{find.Int(0), find.Text(1), int(find.Int(2))};
}

void AccountStore::SetPicture(AccountId id, const std::vector<uint8_t>& png) {
    std::lock_guard lock(mutex_);
    Statement(db_, "UPDATE accounts SET picture = ? WHERE id = ?").BindBlob(png.data(), png.size()).Bind(id).Run();
}

void AccountStore::SetAvatar(AccountId id, int avatar) {
    std::lock_guard lock(mutex_);
    // Choosing an avatar drops the uploaded picture, while SetPicture leaves the avatar number as
    // it is.
    Statement(db_, "UPDATE accounts SET avatar = ?, picture = ? WHERE id = ?").Bind(avatar).BindNull().Bind(id).Run();
}

std::vector<uint8_t> AccountStore::Picture(AccountId id) {
    std::lock_guard lock(mutex_);
    Statement find(db_, "SELECT picture FROM accounts WHERE id = ?");
    return find.Bind(id).Row() ? find.Blob(0) : std::vector<uint8_t>{};
}

FriendRequestResult AccountStore::RequestFriend(AccountId from, const std::string& name, Account* other) {
    // mutex_ has to be recursive: FindByName, AreFriends and AcceptFriend lock it again on this
    // thread. Holding it throughout keeps another call from changing the friendship between these
    // steps.
    std::lock_guard lock(mutex_);
    std::optional<Account> to = FindByName(name);
    if (!to) return FriendRequestResult::NoSuchAccount;
    // Filled in before the remaining checks, so the caller has the account for every result but
    // NoSuchAccount.
    if (other) *other = *to;
    if (to->id == from) return FriendRequestResult::Yourself;
    if (AreFriends(from, to->id)) return FriendRequestResult::AlreadyFriends;
    // Looks for a request in the opposite direction. If 7 has asked 3 and 3 now asks 7, this is
    // AcceptFriend(3, 7), which finds the row from 7 to 3 and makes them friends.
    if (AcceptFriend(from, to->id)) return FriendRequestResult::BecameFriends;
    // Asking again while a request is pending hits the primary key, is ignored, and still reports
    // Requested.
    Statement(db_, "INSERT OR IGNORE INTO friend_requests(from_account, to_account) VALUES(?, ?)")
        .Bind(from)
        .Bind(to->id)
        .Run();
    return FriendRequestResult::Requested;
}

bool AccountStore::AcceptFriend(AccountId to, AccountId from) {
    std::lock_guard lock(mutex_);
    Statement drop(db_, "DELETE FROM friend_requests WHERE from_account = ? AND to_account = ?");
    // No deleted row means there was no such request, so nobody becomes a friend without having
    // asked.
    if (!drop.Bind(from).Bind(to).Run() || sqlite3_changes(db_) == 0) return false;
    Statement(db_, "DELETE FROM friend_requests WHERE from_account = ? AND to_account = ?").Bind(to).Bind(from).Run();
    // A friendship is two rows, one each way, so AreFriends and Friends need to look only at
    // column a for one side.
    Statement(db_, "INSERT OR IGNORE INTO friends(a, b) VALUES(?, ?), (?, ?)").Bind(to).Bind(from).Bind(from).Bind(to).Run();
    return true;
}

// Also withdraws or declines a pending request in either direction, and returns true if anything
// was deleted.
bool AccountStore::RemoveFriend(AccountId a, AccountId b) {
    std::lock_guard lock(mutex_);
    Statement(db_, "DELETE FROM friends WHERE (a = ? AND b = ?) OR (a = ? AND b = ?)").Bind(a).Bind(b).Bind(b).Bind(a).Run();
    // Read now, because the next DELETE replaces the count.
    int changed = sqlite3_changes(db_);
    Statement(db_, "DELETE FROM friend_requests WHERE (from_account = ? AND to_account = ?) OR "
                   "(from_account = ? AND to_account = ?)")
        .Bind(a)
        .Bind(b)
        .Bind(b)
        .Bind(a)
        .Run();
    return changed + sqlite3_changes(db_) > 0;
}

bool AccountStore::AreFriends(AccountId a, AccountId b) {
    std::lock_guard lock(mutex_);
    return Statement(db_, "SELECT 1 FROM friends WHERE a = ? AND b = ?").Bind(a).Bind(b).Row();
}

// The statement must take one parameter, the account id, and select id, name and avatar in that
// order.
std::vector<Account> AccountStore::Accounts(const char* sql, AccountId id) {
    std::lock_guard lock(mutex_);
    std::vector<Account> out;
    Statement rows(db_, sql);
    rows.Bind(id);
    while (rows.Row()) out.push_back({rows.Int(0), rows.Text(1), int(rows.Int(2))});
    return out;
}

std::vector<Account> AccountStore::Friends(AccountId id) {
    return Accounts("SELECT x.id, x.name, x.avatar FROM friends f JOIN accounts x ON x.id = f.b WHERE f.a = ? "
                    "ORDER BY x.name",
                    id);
}

std::vector<Account> AccountStore::IncomingRequests(AccountId id) {
    return Accounts("SELECT x.id, x.name, x.avatar FROM friend_requests r JOIN accounts x ON x.id = r.from_account "
                    "WHERE r.to_account = ? ORDER BY x.name",
                    id);
}

}  // namespace kite::server::accounts
