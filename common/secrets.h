#pragma once
// Password hashes and protection of stored secrets.

#include <filesystem>
#include <string>
#include <string_view>

namespace quorix::secrets {

// A salted one-way hash of `password` in a self-describing text form
// (it starts with "$argon2id$"). Costs a few milliseconds (interactive limits
// are too slow for a chat server's event loop: see kHashOpsLimit).
// Empty only when the hash could not be made (out of memory).
std::string HashPassword(std::string_view password);

// True when `stored` is in the hash form made by HashPassword.
bool IsPasswordHash(std::string_view stored);

// Checks `password` against `stored`: a hash is verified, any other value is
// an older plain password and compared as it stands.
bool VerifyPassword(std::string_view stored, std::string_view password);

// Per-user protection of secrets kept in settings files: authenticated
// encryption with a key in the user's configuration folder (created on first
// use with mode 0600). The protected form is text: "QXP1:" + base64.
class Protector {
public:
    // Key file location; default: $XDG_CONFIG_HOME/quorix/secret.key (or
    // ~/.config/quorix/secret.key).
    explicit Protector(std::filesystem::path keyFile = DefaultKeyFile());
    ~Protector();  // wipes the key from memory
    Protector(const Protector&) = default;
    Protector& operator=(const Protector&) = default;
    static std::filesystem::path DefaultKeyFile();

    // When no key can be read or made, the value is returned as it stands
    // (and reads back as plain text).
    std::string Protect(std::string_view plain);
    // A value that cannot be unprotected (not in the protected form, or made
    // with another key) is taken as plain text and returned unchanged.
    std::string Unprotect(std::string_view stored);
    static bool IsProtected(std::string_view stored);

private:
    // Loads the key; with `create`, makes the key file when it is missing.
    // A key file of the wrong size is never replaced.
    bool EnsureKey(bool create);
    std::filesystem::path keyFile_;
    std::string key_;
};

}  // namespace quorix::secrets
