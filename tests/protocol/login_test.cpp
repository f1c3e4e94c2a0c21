// LOGIN as the server takes it in: fields of short, garbled or overlong
// payloads, the colour bytes kept as sent, the size the traffic count starts
// from, and the client version check.
#include "protocol/requests.h"

#include <gtest/gtest.h>

#include <string>

namespace quorix::protocol {
namespace {

using namespace std::string_literals;

TEST(ReadLogin, FieldsColourBytesAndSize) {
    struct Case {
        const char* name;
        std::string payload;
        ReceivedLogin expected;
    };
    // The sex byte is read raw right after the nickname's separator and has no separator of its
    // own, so "\b" there reads as 8. After the password's separator come the avatar byte and up to
    // three colour bytes, high byte first, with missing bytes read as 0. Every byte from the
    // colour on is kept in colourBytes, and a payload cut short leaves later fields empty or zero
    // instead of failing.
    const Case cases[] = {
        {"empty payload", "", {LoginRequest{"", "", 0, "", "", "", "", "", 0, 0}, "", 0}},
        {"version alone, no separator", "2.1.0.0", {LoginRequest{"2.1.0.0", "", 0, "", "", "", "", "", 0, 0}, "", 0}},
        {"version and its separator", "2.1.0.0\b", {LoginRequest{"2.1.0.0", "", 0, "", "", "", "", "", 0, 0}, "", 0}},
        {"nickname without a separator", "2.1.0.0\bann",
         {LoginRequest{"2.1.0.0", "ann", 0, "", "", "", "", "", 0, 0}, "", 3}},
        {"cut after the sex byte", "2.1.0.0\bann\b\x02",
         {LoginRequest{"2.1.0.0", "ann", 2, "", "", "", "", "", 0, 0}, "", 5}},
        {"sex byte that is a separator", "2.1.0.0\bann\b\balt\b",
         {LoginRequest{"2.1.0.0", "ann", 8, "alt", "", "", "", "", 0, 0}, "", 9}},
        {"cut inside the e-mail", "2.1.0.0\bann\b\x01" "alt\bAnn\ba@",
         {LoginRequest{"2.1.0.0", "ann", 1, "alt", "Ann", "a@", "", "", 0, 0}, "", 15}},
        {"whole, three colour bytes", "2.1.0.0\bann\b\x02" "alt\bAnn\ba@b\bw\bpw\b\x09\xC0\xFF\xEE",
         {LoginRequest{"2.1.0.0", "ann", 2, "alt", "Ann", "a@b", "w", "pw", 9, 0xC0FFEE}, "\xC0\xFF\xEE", 26}},
        {"avatar and colour that are separators", "2.1.0.0\bann\b\x00\b\b\b\b\b\b\b\b\b"s,
         {LoginRequest{"2.1.0.0", "ann", 0, "", "", "", "", "", 8, 0x080808}, "\b\b\b", 14}},
        {"two colour bytes: missing low byte reads 0", "2.1.0.0\bann\b\x00\b\b\b\b\b\x05\x12\x34"s,
         {LoginRequest{"2.1.0.0", "ann", 0, "", "", "", "", "", 5, 0x123400}, "\x12\x34", 13}},
        {"extra bytes behind the colour are kept with it", "2.1.0.0\bann\b\x00\b\b\b\b\b\x05\x01\x02\x03{\x00\x01\x10"s,
         {LoginRequest{"2.1.0.0", "ann", 0, "", "", "", "", "", 5, 0x010203}, "\x01\x02\x03{\x00\x01\x10"s, 18}},
        {"no avatar and no colour", "2.1.0.0\bann\b\x00\b\b\b\bpw\b"s,
         {LoginRequest{"2.1.0.0", "ann", 0, "", "", "", "", "pw", 0, 0}, "", 12}},
        {"empty version field", "\bann", {LoginRequest{"", "ann", 0, "", "", "", "", "", 0, 0}, "", 3}},
    };
    for (const Case& c : cases) {
        const ReceivedLogin got = ReadLogin(c.payload);
        EXPECT_EQ(got.fields, c.expected.fields) << c.name;
        EXPECT_EQ(got.colourBytes, c.expected.colourBytes) << c.name;
        EXPECT_EQ(got.sizeAfterVersion, c.expected.sizeAfterVersion) << c.name;
        // ParseLogin must give exactly the fields part of ReadLogin for every payload.
        EXPECT_EQ(ParseLogin(c.payload), got.fields) << c.name;
    }
}

// A user entry made without a connection gets what a login of the same
// fields would have brought.
TEST(ReadLogin, LoginOfMatchesWhatTheBuiltPayloadReads) {
    // A default request, one with avatar 199 and full contact fields, and one with a non-ASCII
    // nickname whose avatar and colour equal the separator byte.
    const LoginRequest requests[] = {
        {},
        LoginRequest{"2.1.0.0", "Server", 0, "", "Voror", "admin@example.org", "http://example.org", "", 199, 0x303030},
        LoginRequest{"2.1.0.7", "\xC8\xE2\xE0\xED", 2, "alt", "Real", "e", "w", "secret", 8, 0x080808},
    };
    for (const LoginRequest& request : requests) {
        const std::string message = BuildLogin(request);
        ASSERT_FALSE(message.empty());
        // The built message's first byte is its code, so the payload starts at index 1. The
        // equality covers the colour bytes and starting size as well as the fields.
        EXPECT_EQ(LoginOf(request), ReadLogin(std::string_view(message).substr(1))) << request.nickname;
    }
}

TEST(ClientVersion, PartsAndCompatibility) {
    struct Case {
        std::string version;
        bool numeric;
        bool compatible;
        std::string shown;
    };
    // A version is numeric only with four parts of plain digits. Leading zeros pass, but a sign, a
    // space, a letter or an empty part fails. The fourth part takes at most nine digits, so
    // "1234567890" fails although it would fit in 32 bits. Compatible also needs the first three
    // parts to be 2, 1, 0. shown joins the first four parts as sent with dots, so "" shows "..."
    // and "2.1.0" shows "2.1.0.".
    const Case cases[] = {
        {"2.1.0.0", true, true, "2.1.0.0"},
        {"2.1.0.7", true, true, "2.1.0.7"},
        {"2.1.0.123456789", true, true, "2.1.0.123456789"},
        {"02.01.00.00", true, true, "02.01.00.00"},
        {"2.1.0.0.5", true, true, "2.1.0.0"},  // a fifth part is neither checked nor shown
        {"2.1.1.0", true, false, "2.1.1.0"},
        {"2.0.0.0", true, false, "2.0.0.0"},
        {"3.1.0.0", true, false, "3.1.0.0"},
        {"2.1.0", false, false, "2.1.0."},
        {"2.1.0.", false, false, "2.1.0."},
        {"", false, false, "..."},
        {"2.x.0.0", false, false, "2.x.0.0"},
        {"2.1.0.x", false, false, "2.1.0.x"},  // the free part must still be a number
        {"2.1.0.-1", false, false, "2.1.0.-1"},
        {"2.1.0.+1", false, false, "2.1.0.+1"},
        {"2.1.0. 1", false, false, "2.1.0. 1"},
        {"2.1.0.1234567890", false, false, "2.1.0.1234567890"},  // ten digits
        {"2.1.0.99999999999999999999", false, false, "2.1.0.99999999999999999999"},
    };
    for (const Case& c : cases) {
        const ClientVersion v = ParseClientVersion(c.version);
        EXPECT_EQ(v.numeric, c.numeric) << c.version;
        EXPECT_EQ(v.Compatible(), c.compatible) << c.version;
        EXPECT_EQ(v.shown, c.shown) << c.version;
    }
    // parts holds the numeric values; a nine-digit fourth part fits.
    const ClientVersion v = ParseClientVersion("2.1.0.987654321");

    EXPECT_EQ(v.parts[0], 2u);
    EXPECT_EQ(v.parts[1], 1u);
    EXPECT_EQ(v.parts[2], 0u);
    EXPECT_EQ(v.parts[3], 987654321u);
}

// Only a compatible version with the bit set asks for member-list changes;
// the build numbers plain clients send never do.
TEST(ClientVersion, FeatureBitsInTheFreePart) {
    struct Case {
        std::string version;
        bool memberChanges;
    };
    // The member-changes flag is the 65536 value in the fourth part. 65535 lacks it, while 65537
    // and 589824 (9 × 65536) have it, so build numbers below 65536 never turn a feature on.
    const Case cases[] = {
        {"2.1.0.0", false},
        {"2.1.0.7", false},
        {"2.1.0.65535", false},
        {"2.1.0.65536", true},
        {"2.1.0.65537", true},
        {"2.1.0.589824", true},
        {"2.1.1.65536", false},  // not compatible at all
        {VersionWithFeatures(kFeatureMemberChanges), true},
        {VersionWithFeatures(0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseClientVersion(c.version).Has(kFeatureMemberChanges), c.memberChanges) << c.version;
    // VersionWithFeatures places the flags in the fourth part of the client version, so member
    // changes alone give 65536 there.
    EXPECT_EQ(VersionWithFeatures(kFeatureMemberChanges), "2.1.0.65536");
    // Flags combined with | both read back, and the next check shows that one flag does not imply
    // the other.
    const ClientVersion both = ParseClientVersion(VersionWithFeatures(kFeatureMemberChanges | kFeatureFileOffers));
    EXPECT_TRUE(both.Has(kFeatureMemberChanges) && both.Has(kFeatureFileOffers));
    EXPECT_FALSE(ParseClientVersion(VersionWithFeatures(kFeatureMemberChanges)).Has(kFeatureFileOffers));
    // With no flags the result is the plain client version string.
    EXPECT_EQ(VersionWithFeatures(0), kClientVersion);
}

}  // namespace
}  // namespace quorix::protocol
