/*
 * Tests password hashing and the Protector that encrypts stored values with a key file. Hashes
 * must be salted, must verify only the exact password, and must still accept an older plain value
 * compared byte for byte. Protector output must carry its prefix, fit an INI value, and decode
 * again with a new Protector on the same key file. Anything it cannot decode comes back unchanged,
 * and a damaged or missing key file is neither replaced nor created by reading.
 */
#include "common/secrets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/atomic_file.h"
#include "temp_folder.h"

namespace quorix::secrets {
namespace {

TEST(PasswordHash, VerifiesOnlyTheRightPassword) {
    const std::string hash = HashPassword("\xEF\xE0\xF0\xEE\xEB\xFC");
    ASSERT_TRUE(IsPasswordHash(hash)) << hash;
    EXPECT_NE(hash, HashPassword("\xEF\xE0\xF0\xEE\xEB\xFC")) << "hashes must be salted";
    EXPECT_TRUE(VerifyPassword(hash, "\xEF\xE0\xF0\xEE\xEB\xFC"));
    EXPECT_FALSE(VerifyPassword(hash, "\xCF\xE0\xF0\xEE\xEB\xFC"));
    EXPECT_FALSE(VerifyPassword(hash, ""));
    EXPECT_FALSE(VerifyPassword(hash, hash)) << "the hash itself is no password";

    // The last character is set to whichever of A or B it is not, so the hash is sure to differ
    // before it is checked.
    std::string damaged = hash;
    damaged.back() = damaged.back() == 'A' ? 'B' : 'A';
    EXPECT_FALSE(VerifyPassword(damaged, "\xEF\xE0\xF0\xEE\xEB\xFC"));
}

TEST(PasswordHash, EmptyPasswordHashes) {
    const std::string hash = HashPassword("");
    EXPECT_TRUE(VerifyPassword(hash, ""));
    EXPECT_FALSE(VerifyPassword(hash, " "));
}

TEST(PasswordHash, OlderPlainValueComparedAsItStands) {
    EXPECT_FALSE(IsPasswordHash("secret"));
    EXPECT_TRUE(VerifyPassword("secret", "secret"));
    EXPECT_FALSE(VerifyPassword("secret", "Secret"));
    EXPECT_FALSE(VerifyPassword("secret", "secret "));
    EXPECT_FALSE(VerifyPassword("secret", ""));
}

// The key file lies two folders deep in a fresh temp folder, so the Protector must create those
// folders itself; KeyFileIsPrivate checks the rights of the folder it makes.
class ProtectorTest : public ::testing::Test {
protected:
    quorix::testing::TempFolder temp;
    std::filesystem::path keyFile = temp / "config/quorix/secret.key";
};

TEST_F(ProtectorTest, RoundTrip) {
    Protector protector(keyFile);
    for (const char* plain : {"", "secret", "\xEF\xE0\xF0\xEE\xEB\xFC \xA8", "a=b;[c]"}) {
        const std::string stored = protector.Protect(plain);
        EXPECT_TRUE(Protector::IsProtected(stored)) << stored;
        EXPECT_EQ(stored.find_first_of("=;\r\n "), std::string::npos) << "must fit an INI value";
        EXPECT_EQ(protector.Unprotect(stored), plain);
        // A second Protector on the same file must read the key written by the first, so a stored
        // value stays readable by a later run.
        EXPECT_EQ(Protector(keyFile).Unprotect(stored), plain) << "key must persist";
    }
    EXPECT_NE(protector.Protect("same"), protector.Protect("same")) << "nonce must be random";
}

TEST_F(ProtectorTest, KeyFileIsPrivate) {
    Protector(keyFile).Protect("x");
    struct stat st{};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    ASSERT_EQ(::stat(keyFile.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ProtectorTest, UnreadableValuesTakenAsPlain) {
    Protector protector(keyFile);
    const std::string foreign = Protector(temp / "other.key").Protect("secret");
    std::string altered = protector.Protect("secret");
    altered.back() = altered.back() == 'A' ? 'B' : 'A';
    // Each input fails in a different way: no prefix, the prefix with nothing after it, text that
    // is not base64, a short payload, another key's output, and altered output.
    for (const std::string& stored : {std::string("old plain password"), std::string("QXP1:"),
                                     std::string("QXP1:not base64!"), std::string("QXP1:AAAA"),
                                     foreign, altered})
        EXPECT_EQ(protector.Unprotect(stored), stored);
}

TEST_F(ProtectorTest, DamagedKeyFileIsNotReplaced) {
    ASSERT_TRUE(WriteFileAtomically(keyFile, "short"));
    Protector protector(keyFile);
    // A key file of the wrong size makes Protect return the plain text, and the file keeps its
    // content.
    EXPECT_EQ(protector.Protect("secret"), "secret");
    EXPECT_EQ(ReadWholeFile(keyFile), "short");
}

TEST_F(ProtectorTest, ReadingDoesNotCreateKey) {
    const std::string stored = Protector(temp / "a.key").Protect("x");
    EXPECT_EQ(Protector(keyFile).Unprotect(stored), stored);
    EXPECT_FALSE(std::filesystem::exists(keyFile));
}

TEST(ProtectorDefault, FollowsConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because the pointer from getenv may not survive setenv; it is put back
    // afterwards so later tests see the old setting.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/some/config", 1);
    EXPECT_EQ(Protector::DefaultKeyFile(), "/some/config/quorix/secret.key");
    if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace quorix::secrets
