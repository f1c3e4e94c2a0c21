// Lists that outgrow a frame: refused by default, or cut after the last whole
// record that fits when the caller asks for that.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "protocol/frame.h"
#include "protocol/server_messages.h"

namespace quorix::protocol {
namespace {

// Each name is "user", the decimal index and 40 'x', so it is at least 45 bytes long and differs
// for every index; Name(7) is 45 bytes and Name(2999) is 48.
std::string Name(int i) { return "user" + std::to_string(i) + std::string(40, 'x'); }

// Pairs one list message's builder with a record counter, so every list kind goes through the same
// checks below.
struct ListCase {
    const char* name;
    // Builds a list of `count` records.
    std::function<std::string(int count, bool* truncated)> build;
    // Number of records in a parsed payload.
    std::function<std::size_t(std::string_view payload)> records;
};

// Every builder derives each record only from its index, so build(k) holds the same first k
// records as build(n) for any larger n. The comparison against a rebuilt shorter list relies on
// this.
const ListCase kCases[] = {
    {"CHANLIST",
     [](int count, bool* truncated) {
         std::vector<ChanListEntry> channels;
         for (int i = 0; i < count; ++i) channels.push_back({Name(i), "topic", i % 2 == 0, i});
         return BuildChanList(channels, truncated);
     },
     [](std::string_view payload) { return ParseChanList(payload).size(); }},
    {"SHORTLIST",
     [](int count, bool* truncated) {
         std::vector<ShortListEntry> channels;
         for (int i = 0; i < count; ++i) channels.push_back({Name(i), true, i});
         return BuildShortList(channels, truncated);
     },
     [](std::string_view payload) { return ParseShortList(payload).size(); }},
    {"MEMBERS",
     [](int count, bool* truncated) {
         Members message{"#lobby", {}};
         // Members whose raw number and colour are 8 and 0x080808 carry the separator byte 0x08 as
         // data, so a cut that split on that byte would miscount records.
         for (int i = 0; i < count; ++i) message.members.push_back({i % 3 == 0, Name(i), 8, 0x080808, 8});
         return BuildMembers(message, truncated);
     },
     [](std::string_view payload) { return ParseMembers(payload).members.size(); }},
    {"CHANDETAILS",
     [](int count, bool* truncated) {
         ChanDetails message{"#lobby", "38734.5", "ann", {}};
         for (int i = 0; i < count; ++i) message.members.push_back(Name(i));
         return BuildChanDetails(message, truncated);
     },
     [](std::string_view payload) { return ParseChanDetails(payload).members.size(); }},
    {"FINGERLIST",
     [](int count, bool* truncated) {
         std::vector<FingerEntry> users;
         for (int i = 0; i < count; ++i) users.push_back({Name(i), "Real", "e@x", "", i, {"lobby", "team"}, i % 2 == 1});
         return BuildFingerList(users, truncated);
     },
     [](std::string_view payload) { return ParseFingerList(payload).size(); }},
};

TEST(ListLimit, OversizedListIsRefusedOrCutAtAWholeRecord) {
    // 3000 records of at least 45 name bytes each come to over 135000 bytes, which the test takes
    // to be beyond kMaxMessageSize.
    constexpr int kTooMany = 3000;  // every record is over 40 bytes
    for (const ListCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // With no flag to report through, an oversized list is refused as an empty string rather
        // than cut.
        EXPECT_EQ(c.build(kTooMany, nullptr), "");

        // Passing a flag asks the builder to cut and report that it did; starting the flag at
        // false makes the next check fail if the builder never sets it.
        bool truncated = false;
        const std::string cut = c.build(kTooMany, &truncated);
        EXPECT_TRUE(truncated);
        ASSERT_FALSE(cut.empty());
        ASSERT_LE(cut.size(), kMaxMessageSize);
        // The first byte is the message code; the parsers take only the payload after it.
        const std::size_t kept = c.records(std::string_view(cut).substr(1));
        ASSERT_GT(kept, 0u);
        ASSERT_LT(kept, static_cast<std::size_t>(kTooMany));
        // Exactly the first `kept` records, and one more would not have fitted.
        EXPECT_EQ(cut, c.build(static_cast<int>(kept), nullptr));
        // One record more, built whole, is refused, so the cut kept as many records as a frame
        // holds.
        EXPECT_EQ(c.build(static_cast<int>(kept) + 1, nullptr), "");
    }
}

// Ten records fit in a frame. The flag starts true so a builder that leaves it untouched fails the
// first check.
TEST(ListLimit, ListThatFitsIsNotCut) {
    for (const ListCase& c : kCases) {
        bool truncated = true;
        const std::string whole = c.build(10, &truncated);
        EXPECT_FALSE(truncated) << c.name;
        EXPECT_EQ(whole, c.build(10, nullptr)) << c.name;
        EXPECT_EQ(c.records(std::string_view(whole).substr(1)), 10u) << c.name;
    }
}

// A list longer than a frame goes whole in parts: MEMBERS first, then
// MEMBERSMORE, each a frame at most, every record once and in order.
TEST(ListLimit, MemberListPartsCarryEveryRecordOnce) {
    // Each case gives how many members to make, the padding added to each name, and how many
    // frames the split must yield.
    struct Case {
        int count;
        std::size_t nameSize;
        std::size_t parts;
    };
    // Zero members still give one frame: a MEMBERS that carries only the channel. The two largest
    // cases need several frames.
    const Case cases[] = {{0, 4, 1}, {1, 4, 1}, {10, 40, 1}, {3000, 40, 3}, {4999, 12, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Members whole{"#lobby", {}};
        for (int i = 0; i < c.count; ++i)
            whole.members.push_back({i % 7 == 0, std::to_string(i) + std::string(c.nameSize, 'n'), 8, 0x080808, 3});
        const std::vector<std::string> parts = BuildMemberListParts(whole);
        ASSERT_EQ(parts.size(), c.parts);
        Members joined{"#lobby", {}};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            ASSERT_LE(parts[i].size(), kMaxMessageSize);
            EXPECT_EQ(static_cast<uint8_t>(parts[i][0]), CodeByte(i == 0 ? ServerCode::MEMBERS : ServerCode::MEMBERSMORE));
            const Members part = ParseMembers(std::string_view(parts[i]).substr(1));
            EXPECT_EQ(part.channel, "#lobby");
            // Only the first part may be empty, as in the zero-member case; every continuation
            // part must carry at least one record.
            if (i > 0) {
                EXPECT_FALSE(part.members.empty());
            }
            joined.members.insert(joined.members.end(), part.members.begin(), part.members.end());
        }
        EXPECT_EQ(joined, whole);
        // When no split is needed, the single part must match the plain MEMBERS builder byte for
        // byte.
        if (c.parts == 1) {
            EXPECT_EQ(parts[0], BuildMembers(whole));
        }
    }
    // A record that fits no frame is left out; the rest still go.
    const Members odd{"#lobby", {{false, "a", 1, 0, 1}, {false, std::string(kMaxMessageSize, 'x'), 1, 0, 1},
                                 {false, "b", 1, 0, 1}}};
    // The middle record's name alone fills a whole frame, so that record is dropped while "a" and
    // "b" share one frame.
    const std::vector<std::string> parts = BuildMemberListParts(odd);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(ParseMembers(std::string_view(parts[0]).substr(1)).members.size(), 2u);
    // A channel name that fills a frame leaves no room for any record, so no parts are made at
    // all.
    EXPECT_TRUE(BuildMemberListParts({std::string(kMaxMessageSize, '#'), {{false, "a", 1, 0, 1}}}).empty());
}

// These builders take no cut flag, and each oversized input yields an empty string. The last check
// shows that a CHANMSG with channel "#a" and sender "b" costs 7 bytes besides its text.
TEST(ListLimit, OtherBuildersRefuseInsteadOfCutting) {
    const std::string text(kMaxMessageSize, 'x');
    EXPECT_EQ(BuildChanMsg("#lobby", "ann", text), "");
    EXPECT_EQ(BuildBroadcast({0, text, {"ann"}}), "");
    EXPECT_EQ(BuildSFile({"bob", text, 1}), "");
    EXPECT_EQ(BuildMobProvList(std::vector<MobileProvider>(256)), "");
    // The largest CHANMSG that still fits.
    EXPECT_EQ(BuildChanMsg("#a", "b", std::string(kMaxMessageSize - 7, 'x')).size(), kMaxMessageSize);
}

}  // namespace
}  // namespace quorix::protocol
