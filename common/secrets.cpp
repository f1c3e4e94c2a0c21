#include "common/secrets.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sodium.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "common/atomic_file.h"

namespace quorix::secrets {
namespace fs = std::filesystem;
namespace {

// Argon2id limits: about 2 ms per hash or check on a small server, so a
// login burst does not stall the event loop, yet far above a plain digest.
constexpr unsigned long long kHashOpsLimit = 2;
constexpr size_t kHashMemLimit = 4u << 20;  // bytes
constexpr std::string_view kHashPrefix = "$argon2id$";

constexpr std::string_view kProtectedPrefix = "QXP1:";
constexpr int kBase64Variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;  // no '=' in INI values
constexpr size_t kKeySize = crypto_secretbox_KEYBYTES;

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;  // thread-safe once
    return ready;
}

// Creates the missing folders of `folder` readable by the owner only.
void CreatePrivateFolders(const fs::path& folder) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        ::mkdir(partial.c_str(), 0700);  // existing folders are left as they are
    }
}

std::string RandomBytes(size_t count) {
    std::string bytes(count, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

// Puts `key` at `file` only if no key is there yet: the new key is written
// completely under a temporary name first, then hard-linked into place, so a
// concurrent first use never sees half a key or replaces the other's key.
bool CreateKeyFile(const fs::path& file, const std::string& key) {
    CreatePrivateFolders(file.parent_path());
    fs::path temp = file;
    temp += ".new-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
              ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    const bool linked = ok && (::link(temp.c_str(), file.c_str()) == 0 || errno == EEXIST);
    ::unlink(temp.c_str());
    return linked;
}

}  // namespace

std::string HashPassword(std::string_view password) {
    char hash[crypto_pwhash_STRBYTES];
    if (!SodiumReady() ||
        crypto_pwhash_str_alg(hash, password.data(), password.size(), kHashOpsLimit,
                              kHashMemLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return hash;
}

bool IsPasswordHash(std::string_view stored) { return stored.starts_with(kHashPrefix); }

bool VerifyPassword(std::string_view stored, std::string_view password) {
    if (IsPasswordHash(stored)) {
        const std::string hash(stored);  // the check wants a terminated string
        return SodiumReady() &&
               crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    }
    // An older plain value: compare without an early exit on the first
    // differing byte.
    return stored.size() == password.size() &&
           (stored.empty() || sodium_memcmp(stored.data(), password.data(), stored.size()) == 0);
}

Protector::Protector(fs::path keyFile) : keyFile_(std::move(keyFile)) {}

Protector::~Protector() {
    if (!key_.empty()) sodium_memzero(key_.data(), key_.size());
}

fs::path Protector::DefaultKeyFile() {
    fs::path base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".config";
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        base = fs::path(pw->pw_dir) / ".config";
    }
    return base / "quorix" / "secret.key";
}

bool Protector::EnsureKey(bool create) {
    if (key_.size() == kKeySize) return true;
    if (!SodiumReady()) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (std::optional<std::string> stored = ReadWholeFile(keyFile_)) {
            // A damaged key file is left alone: replacing it would make every
            // value protected with it unreadable for good.
            if (stored->size() != kKeySize) return false;
            key_ = std::move(*stored);
            return true;
        }
        std::error_code ec;
        if (!create || fs::exists(keyFile_, ec)) return false;
        std::string fresh = RandomBytes(kKeySize);
        const bool created = CreateKeyFile(keyFile_, fresh);
        sodium_memzero(fresh.data(), fresh.size());
        if (!created) return false;
        // Read back whichever key won a race with another process.
    }
    return false;
}

std::string Protector::Protect(std::string_view plain) {
    if (!EnsureKey(true)) return std::string(plain);  // no key: kept as plain text
    std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), out,
                          reinterpret_cast<const unsigned char*>(key_.data()));
    std::string encoded(sodium_base64_encoded_len(box.size(), kBase64Variant), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), out, box.size(), kBase64Variant);
    encoded.resize(encoded.size() - 1);  // terminating zero
    return std::string(kProtectedPrefix) + encoded;
}

std::string Protector::Unprotect(std::string_view stored) {
    if (!IsProtected(stored) || !EnsureKey(false)) return std::string(stored);
    const std::string_view encoded = stored.substr(kProtectedPrefix.size());
    std::string box(encoded.size(), '\0');  // decoding never grows
    size_t boxSize = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(box.data()), box.size(), encoded.data(),
                          encoded.size(), nullptr, &boxSize, nullptr, kBase64Variant) != 0 ||
        boxSize < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::string(stored);
    const auto* in = reinterpret_cast<const unsigned char*>(box.data());
    const size_t cipherSize = boxSize - crypto_secretbox_NONCEBYTES;
    std::string plain(cipherSize - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   in + crypto_secretbox_NONCEBYTES, cipherSize, in,
                                   reinterpret_cast<const unsigned char*>(key_.data())) != 0)
        return std::string(stored);  // another key, or altered
    return plain;
}

bool Protector::IsProtected(std::string_view stored) { return stored.starts_with(kProtectedPrefix); }

}  // namespace quorix::secrets
