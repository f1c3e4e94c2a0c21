#pragma once
// The registered nicknames (users.dat): a nickname with a password is
// registered at its first login and protected afterwards. Passwords are
// stored as salted hashes; a plain value from an older file is accepted and
// stored hashed at the next write.

#include "server/core/records.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorix::server {

enum class PasswordResult { NotRegistered, Matches, Wrong };

class RegisteredUsers {
public:
    // A missing file reads as an empty list. Every entry of the file is kept
    // (none is dropped, so a rewrite loses nothing), even beyond the capacity.
    void LoadRegisteredUsers(const std::filesystem::path& file);
    // users.dat text for `users`: section "users", `count`, then "1".."count".
    // Plain passwords are hashed first; `upgraded` gets (index, hash) of each.
    static bool Write(const std::filesystem::path& file, std::vector<treguser> users,
                      std::vector<std::pair<std::size_t, std::string>>* upgraded);

    int count() const { return static_cast<int>(users_.size()); }
    const std::vector<treguser>& users() const { return users_; }
    bool Full() const { return count() >= kMaxRegisteredUsers; }
    // First entry with exactly this nickname, or null.
    const treguser* Find(std::string_view nickname) const;

    // The check of a login or NICK, on the calling thread. Hash checks are
    // remembered (see KnownResult), so repeating one costs nothing.
    PasswordResult CheckRegisteredUser(std::string_view nickname, std::string_view password);
    // Whether checking `password` against `stored` needs the slow hash
    // (neither a plain value nor a remembered result).
    bool NeedsSlowCheck(const std::string& stored, std::string_view password) const;
    // A remembered result of a hash check; called with the result of a check
    // that ran elsewhere.
    void Remember(const std::string& stored, std::string_view password, bool matches);

    // Appends an entry with an already hashed password. False when the list
    // is full.
    bool RegisterUser(treguser user);
    // Replaces a plain password that a write stored hashed, if it is still
    // the same value.
    void UpgradePlain(std::size_t index, const std::string& plain, const std::string& hash);

private:
    using Digest = std::array<unsigned char, 16>;
    struct DigestHash {
        std::size_t operator()(const Digest& d) const;
    };
    Digest KeyOf(const std::string& stored, std::string_view password) const;
    const bool* KnownResult(const std::string& stored, std::string_view password) const;
    void Reindex();

    std::vector<treguser> users_;
    std::unordered_map<std::string, std::size_t> index_;  // nickname -> first entry
    // Keyed digests of (stored hash, password) already checked, with the
    // outcome. Bounded; emptied when full and at every load.
    std::unordered_map<Digest, bool, DigestHash> checked_;
};

}  // namespace quorix::server
