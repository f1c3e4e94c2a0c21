/*
 * Keeps the registered users. It loads users.dat, maps each nickname to its first entry and writes
 * the file from a copy, so the write can run off the loop thread. Password checks that needed the
 * slow hash are remembered by a keyed digest of the stored hash and the password, with their
 * outcome. A check that repeats is then answered from that map. LoadRegisteredUsers empties the
 * map, and Remember empties it when it is full.
 */
#include "server/core/accounts/registered_users.h"

#include "common/ini_file.h"
#include "common/secrets.h"

#include <sodium.h>

#include <cstring>

namespace quorix::server {

namespace {

constexpr std::string_view kSection = "users";
constexpr int64_t kLargestCount = 100000;  // a damaged count never makes a long loop
// Remember empties the whole map at this size, so after 4096 entries the next one leaves a single
// entry.
constexpr std::size_t kRememberedChecks = 4096;

// Drawn once per process at first use, so digests are never compared across restarts.
const unsigned char* DigestKey() {
    static const auto key = [] {
        std::array<unsigned char, crypto_generichash_KEYBYTES> k{};
        if (sodium_init() >= 0) randombytes_buf(k.data(), k.size());
        return k;
    }();
    return key.data();
}

// Fields go in the order nickname, email, realName, www, each followed by the separator; the
// password comes last, so it is read back whole even if it holds the separator.
std::string JoinEntry(const treguser& u) {
    std::string value;
    for (const std::string* field : {&u.nickname, &u.email, &u.realName, &u.www}) {
        value += *field;
        value += '\x08';
    }
    return value + u.password;
}

// Missing fields stay empty, and whatever follows the fourth separator is the password.
treguser SplitEntry(std::string_view value) {
    treguser u;
    for (std::string* field : {&u.nickname, &u.email, &u.realName, &u.www}) {
        auto sep = value.find('\x08');
        *field = std::string(value.substr(0, sep));
        value = sep == std::string_view::npos ? std::string_view() : value.substr(sep + 1);
    }
    u.password = std::string(value);
    return u;
}

}  // namespace

// The digest is already keyed hash output, so its first sizeof(size_t) bytes serve as the bucket
// hash; 16 bytes always cover them.
std::size_t RegisteredUsers::DigestHash::operator()(const Digest& d) const {
    std::size_t h;
    std::memcpy(&h, d.data(), sizeof h);
    return h;
}

void RegisteredUsers::LoadRegisteredUsers(const std::filesystem::path& file) {
    users_.clear();
    // Remembered outcomes belong to the old stored hashes.
    checked_.clear();
    IniDocument doc = IniDocument::Load(file);
    const int64_t count = std::min(doc.ReadInt(kSection, "count", 0), kLargestCount);
    for (int64_t i = 1; i <= count; ++i) {
        const std::string key = std::to_string(i);
        if (!doc.Has(kSection, key)) continue;
        users_.push_back(SplitEntry(doc.ReadString(kSection, key)));
    }
    // Built after every entry is read; emplace keeps the first entry of a repeated nickname.
    Reindex();
}

bool RegisteredUsers::Write(const std::filesystem::path& file, std::vector<treguser> users,
                            std::vector<std::pair<std::size_t, std::string>>* upgraded) {
    // users is a copy taken by value, so hashing changes only what is written, not the caller's
    // list.
    for (std::size_t i = 0; i < users.size(); ++i) {
        std::string& password = users[i].password;
        if (password.empty() || secrets::IsPasswordHash(password)) continue;
        std::string hash = secrets::HashPassword(password);
        // A failed hash returns empty; the entry is then written as it was.
        if (hash.empty()) continue;  // keep the plain value rather than lose it
        password = hash;
        // The index is the entry's position in the list as it was copied.
        if (upgraded) upgraded->emplace_back(i, std::move(hash));
    }
    // Other sections of the file stay as they are; a file that exists but
    // cannot be read is not replaced.
    std::optional<IniDocument> doc = IniDocument::TryLoad(file);
    // An unreadable existing file is left alone, and the caller learns the write failed.
    if (!doc) return false;
    doc->EraseSection(kSection);
    doc->WriteInt(kSection, "count", static_cast<int64_t>(users.size()));
    for (std::size_t i = 0; i < users.size(); ++i)
        doc->WriteString(kSection, std::to_string(i + 1), JoinEntry(users[i]));
    return doc->Save(file);
}

const treguser* RegisteredUsers::Find(std::string_view nickname) const {
    auto it = index_.find(std::string(nickname));
    // The pointer is into users_ and stops being valid when RegisterUser grows the vector.
    return it == index_.end() ? nullptr : &users_[it->second];
}

PasswordResult RegisteredUsers::CheckRegisteredUser(std::string_view nickname, std::string_view password) {
    const treguser* entry = Find(nickname);
    if (!entry) return PasswordResult::NotRegistered;
    // An empty password is rejected before any hashing, even for a registered nickname.
    if (password.empty()) return PasswordResult::Wrong;
    if (const bool* known = KnownResult(entry->password, password))
        return *known ? PasswordResult::Matches : PasswordResult::Wrong;
    const std::string stored = entry->password;
    const bool matches = secrets::VerifyPassword(stored, password);
    // Only hash checks are remembered, as plain comparisons are cheap.
    if (secrets::IsPasswordHash(stored)) Remember(stored, password, matches);
    return matches ? PasswordResult::Matches : PasswordResult::Wrong;
}

bool RegisteredUsers::NeedsSlowCheck(const std::string& stored, std::string_view password) const {
    // Repeats the early exits of CheckRegisteredUser, so a caller can hand only the cases needing
    // the hash to a worker and pass the outcome to Remember.
    return secrets::IsPasswordHash(stored) && !password.empty() && !KnownResult(stored, password);
}

void RegisteredUsers::Remember(const std::string& stored, std::string_view password, bool matches) {
    if (checked_.size() >= kRememberedChecks) checked_.clear();
    checked_[KeyOf(stored, password)] = matches;
}

bool RegisteredUsers::RegisterUser(treguser user) {
    if (Full()) return false;
    users_.push_back(std::move(user));
    // emplace does not overwrite, so a repeated nickname stays pointing at its earlier entry and
    // Find never returns the new one.
    index_.emplace(users_.back().nickname, users_.size() - 1);  // an earlier entry keeps the name
    return true;
}

void RegisteredUsers::UpgradePlain(std::size_t index, const std::string& plain, const std::string& hash) {
    // An index out of range, or a password changed since the write's copy, leaves the entry
    // untouched.
    if (index < users_.size() && users_[index].password == plain) users_[index].password = hash;
}

RegisteredUsers::Digest RegisteredUsers::KeyOf(const std::string& stored, std::string_view password) const {
    Digest digest{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, DigestKey(), crypto_generichash_KEYBYTES, digest.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(stored.data()), stored.size());
    const unsigned char zero = 0;
    // The zero byte between the stored value and the password marks where the stored value ends.
    crypto_generichash_update(&state, &zero, 1);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()), password.size());
    crypto_generichash_final(&state, digest.data(), digest.size());
    return digest;
}

const bool* RegisteredUsers::KnownResult(const std::string& stored, std::string_view password) const {
    // An empty map skips computing the digest.
    if (checked_.empty()) return nullptr;
    auto it = checked_.find(KeyOf(stored, password));
    return it == checked_.end() ? nullptr : &it->second;
}

void RegisteredUsers::Reindex() {
    index_.clear();
    for (std::size_t i = 0; i < users_.size(); ++i) index_.emplace(users_[i].nickname, i);
}

}  // namespace quorix::server
