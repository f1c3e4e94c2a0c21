// The file-exchange relay: each request goes on to the named peer with the
// sender's nickname in front; SFILE data bytes pass unchanged.

#include "channel_wire.h"
#include "chat_fixture.h"

#include "protocol/payload.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "server/core/userinfo/file_relay.h"

namespace quorix::testing {
namespace {

// Uses the chat fixture unchanged, with no extra state.
class RelayTest : public ChatServerTest {};

// Builds a raw client message from a request code and its payload, for requests that have no
// builder.
std::string Request(uint8_t code, const std::string& payload) { return Msg(code, payload); }

TEST_F(RelayTest, EachRequestReachesThePeerWithTheSendersName) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    struct Case {
        uint8_t request;
        std::string payload;
        uint8_t relayed;
        std::string relayedPayload;
        std::string log;  // empty: none
    };
    const std::string sep(1, kSep);
    // In each row the first field, the recipient's nickname, is replaced by the sender's, and the
    // code changes. For example, request 19 with "bob" reaches bob as code 3 with "ann". Rows with
    // an empty log string expect no log line.
    const std::vector<Case> cases = {
        {18, "bob" + sep + "\x08", 2, "ann" + sep + "\x08",
         "User \"ann\" send request for files exchange to user \"bob\""},
        {19, "bob", 3, "ann", "Files exchange request between user \"ann\" and user \"bob\" accepted"},
        {20, "bob", 4, "ann", "Files exchange request between user \"ann\" and user \"bob\" NOT accepted"},
        {21, "bob" + sep + "a.txt" + sep + "12" + sep + "b" + sep + "0" + sep, 5,
         "ann" + sep + "a.txt" + sep + "12" + sep + "b" + sep + "0" + sep, ""},
        {22, "bob" + sep + "3", 6, "ann" + sep + "3", ""},
        {23, "bob", 25, "ann", "Files exchange between user \"ann\" and user \"bob\" finalized"},
        {24, "bob", 26, "ann", "Files exchange breaked by user \"ann\""},
    };
    for (const Case& k : cases) {
        ann->Send(Request(k.request, k.payload));
        EXPECT_EQ(bob->Next(), Msg(k.relayed, k.relayedPayload)) << int(k.request);
        if (!k.log.empty()) {
            EXPECT_EQ(LogLinesWith(k.log), 1) << k.log;
        }
    }
    EXPECT_TRUE(ann->Drain().empty()) << "the sender gets nothing back";
}

// The files of an offer reach a client that asked for them at login; any
// other client gets the offer as the plain protocol has it.
TEST_F(RelayTest, OfferedFilesGoOnlyToClientsThatAskedForThem) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    auto cy = Connect();
    protocol::LoginRequest login;
    login.nickname = "cy";
    // Cy's version carries the file-offers feature. Code 20 marks the end of its login.
    login.version = protocol::VersionWithFeatures(protocol::kFeatureFileOffers);
    cy->Send(protocol::BuildLogin(login));
    ASSERT_FALSE(cy->NextWithCode(20).empty());
    const std::vector<protocol::FileEntry> files = {{"a.txt", 12}, {"b", 0}};
    const struct {
        TestClient* peer;
        const char* nick;
        std::vector<protocol::FileEntry> relayed;
    } cases[] = {{bob.get(), "bob", {}}, {cy.get(), "cy", files}};
    // The same offer goes to both peers. Bob, who lacks the feature, gets it with an empty file
    // list, and cy gets the files.
    for (const auto& c : cases) {
        ann->Send(protocol::BuildSrReq({c.nick, 7, files}));
        EXPECT_EQ(c.peer->NextWithCode(2), protocol::BuildInSrReq({"ann", 7, c.relayed})) << c.nick;
    }
    // With no files, the relayed offer is only the sender, a separator and the offer number 7 as a
    // single byte.
    EXPECT_EQ(protocol::BuildInSrReq({"ann", 7, {}}), Msg(2, "ann" + std::string(1, kSep) + "\x07"));
}

TEST_F(RelayTest, SFileDataPassesUnchanged) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    // The data holds separator bytes, a zero byte and 0xFF, so the relay must take its length from
    // the count field and not split on separators.
    const std::string data = std::string("a\x08{\x7B\x00\xFF", 6) + "\x08\x08";
    // The count "0008" has leading zeros and is relayed as "8". The "7" after the data is passed
    // on too, followed by a separator.
    ann->Send(Request(1, "bob" + std::string(1, kSep) + "0008" + kSep + data + "7"));
    EXPECT_EQ(bob->Next(), Msg(7, "ann" + std::string(1, kSep) + "8" + kSep + data + "7" + kSep));

    // A 10000-byte body made only of separators shows that the count still governs for a large
    // payload.
    ann->Send(protocol::BuildSFile({"bob", std::string(10000, '\x08'), 2}));
    const std::string big = bob->Next();
    EXPECT_EQ(big, Msg(7, "ann" + std::string(1, kSep) + "10000" + kSep + std::string(10000, '\x08') + "2" + kSep));
}

TEST_F(RelayTest, BadSFileRequestsAreDroppedAndTheStreamGoesOn) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    const std::string sep(1, kSep);
    // The bad payloads are: a count longer than the data, a count that is not a number, a negative
    // count, no count at all, and an empty payload. The PING afterwards is still answered, so the
    // connection stays open and frames stay in step.
    for (const std::string& payload : std::vector<std::string>{"bob" + sep + "9" + sep + "short",
                                                               "bob" + sep + "x" + sep + "data",
                                                               "bob" + sep + "-1" + sep + "d", "bob", ""}) {
        ann->Send(Request(1, payload));
    }
    ann->Send(protocol::BuildPing());
    EXPECT_EQ(ann->Next(), protocol::BuildPong());
    EXPECT_TRUE(bob->Drain().empty());
}

TEST_F(RelayTest, RequestsToAnAbsentPeerAreDropped) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    // "Bob" does not match bob, so neither side receives anything.
    ann->Send(protocol::BuildSrOk("Bob"));  // names compare with case
    ann->Send(protocol::BuildSFile({"nobody", "xyz", 1}));
    EXPECT_TRUE(bob->Drain().empty());
    EXPECT_TRUE(ann->Drain().empty());
}

TEST(SFileRelay, NumbersAreWrittenAgainInDecimal) {
    struct Case {
        std::string payload;
        bool relayed;
        std::string expected;
    };
    const std::string sep(1, kSep);
    // The count loses its leading zeros ("003" becomes "3"), and a zero count is allowed. Text
    // between the counted data and the next separator is kept, like "12" in the first row;
    // anything after that separator is dropped, as in the third row. A count larger than the data,
    // or an empty count, yields nothing.
    const std::vector<Case> cases = {
        {"p" + sep + "003" + sep + "abc12", true, "\x07" "s" + sep + "3" + sep + "abc12" + sep},
        {"p" + sep + "0" + sep + "x", true, "\x07" "s" + sep + "0" + sep + "x" + sep},
        {"p" + sep + "2" + sep + "ab" + sep + "9" + sep + "more", true, "\x07" "s" + sep + "2" + sep + "ab" + sep},
        {"p" + sep + "4" + sep + "abc", false, ""},
        {"p" + sep + "" + sep + "abc", false, ""},
    };
    for (const Case& k : cases) {
        std::string recipient;
        std::optional<std::string> message = server::BuildInSFileFrom("s", k.payload, recipient);
        EXPECT_EQ(message.has_value(), k.relayed) << k.payload;
        if (message) {
            EXPECT_EQ(*message, k.expected);
        }
        // The recipient is filled in even when no message is built.
        EXPECT_EQ(recipient, "p");
    }
}

}  // namespace
}  // namespace quorix::testing
