// Every server message code handed to the parser directly, checked against
// the state it changes; short and garbled payloads change nothing harmful.

#include <gtest/gtest.h>

#include <functional>

#include "client_fixture.h"
#include "client/core/parser.h"
#include "protocol/server_messages.h"

namespace quorix::client {
namespace {

using test::CoreHarness;
using test::ReadFile;

// A core whose own nickname is "me", with channel "#lobby" open holding
// "me" and the operator "bob", and a private conversation with "ann".
struct ParserHarness : CoreHarness {
    // Feeds the client core server messages built with the protocol's Build functions and checks
    // what each one changes: client state, server log, channel and private conversations, log
    // files and sounds played. ParserHarness sets up a known starting state by sending messages
    // itself and records the state signals it listens to as strings in events. Cases pairs each
    // message builder with a check and serves two tests. One runs each message on a fresh harness;
    // the other sends truncated and garbled forms of each message to one harness. The remaining
    // tests cover the handler table, ignored input, the operator buttons and the nickname exchange
    // after notice 4.
    std::vector<std::string> events;

    // The configuration sets the nickname me. The constructor then joins #lobby, fills it with me
    // and the operator bob, loads a channel list and opens the conversation with ann through
    // PRESENT, all as real server messages.
    ParserHarness() : CoreHarness("[user]\nNickname=me\n") {
        ClientState& s = core->state();
        QObject::connect(&s, &ClientState::quitRequested, [this] { events.push_back("quit"); });
        QObject::connect(&s, &ClientState::fileOfferReceived,
                         [this](const std::string& n, int a, const std::vector<protocol::FileEntry>& files) {
                             // An offer is recorded as the nickname, the number after it, and
                             // name:size for each file, so a check compares one string.
                             std::string offer = "offer " + n + " " + std::to_string(a);
                             for (const auto& f : files) offer += " " + f.name + ":" + std::to_string(f.size);
                             events.push_back(offer);
                         });
        QObject::connect(&s, &ClientState::messageBoxRequested,
                         [this](const std::string&, const std::string& t) { events.push_back("box " + t); });
        QObject::connect(&s, &ClientState::fingerListReceived, [this](ListPurpose) { events.push_back("finger"); });
        QObject::connect(&s, &ClientState::broadcastReceived,
                         [this](const protocol::InBroadcast& m) { events.push_back("broadcast " + m.text); });
        core->HandleMessage(protocol::BuildJoined({"#lobby", "hi"}));
        // Member fields are operator flag, nickname, avatar, color and state, as the later cases
        // read them back.
        core->HandleMessage(protocol::BuildMembers({"#lobby", {{false, "me", 1, 0, 1}, {true, "bob", 2, 0xFF, 1}}}));
        core->HandleMessage(protocol::BuildChanList({{"lobby", "hi", false, 2}, {"team", "", true, 1}}));
        core->HandleMessage(protocol::BuildPresent({4, "ann"}));
        // Sounds from the setup messages are cleared so that checks see only what the message
        // under test played.
        sounds.played.clear();
    }
    ChannelConversation& lobby() { return *Channel("#lobby"); }
    bool Signalled(const std::string& s) const {
        return std::find(events.begin(), events.end(), s) != events.end();
    }
};

struct ParserCase {
    const char* name;
    // Builds the message bytes when called; check then runs on the harness that received them.
    std::function<std::string()> message;
    std::function<void(ParserHarness&)> check;
};

const std::vector<ParserCase>& Cases() {
    using namespace protocol;
    // A function-local static builds the table once, and both table-driven tests share it.
    static const std::vector<ParserCase> cases = {
        {"INBROADCAST", [] { return BuildInBroadcast({1, 2, "ann", "Ann A", "a@x", 3, "meeting"}); },
         [](ParserHarness& h) {
             EXPECT_TRUE(h.Signalled("broadcast meeting"));
             EXPECT_EQ(h.core->state().broadcasts.back().sender, "ann");
             EXPECT_TRUE(h.sounds.Played("newmsg.wav"));
             // Every stamp in these checks reads 14.01.2006 10:20:30. The broadcast log puts the
             // sender and full name on the stamp line, the text after an empty line, then a line
             // of 80 dashes.
             EXPECT_EQ(ReadFile(h.core->folders().logs / "(broadcast)_in.log"),
                       "[14.01.2006 10:20:30] ann (Ann A) > \r\n\r\nmeeting\r\n" + std::string(80, '-') + "\r\n");
         }},
        {"INSRREQ", [] { return BuildInSrReq({"ann", 9}); },
         [](ParserHarness& h) { EXPECT_TRUE(h.Signalled("offer ann 9")); }},
        {"INSRREQ_files", [] { return BuildInSrReq({"ann", 9, {{"a.txt", 3}, {"b", 0}}}); },
         [](ParserHarness& h) { EXPECT_TRUE(h.Signalled("offer ann 9 a.txt:3 b:0")); }},
        {"INSRNO", [] { return BuildInSrNo("ann"); },
         [](ParserHarness& h) {
             EXPECT_TRUE(h.Signalled("box Files exchange request between user \"ann\" NOT accepted"));
         }},
        {"INSRFILES", [] { return BuildInSrFiles({"ann", {{"a.txt", 3}, {"b.txt", 0}}}); },
         [](ParserHarness& h) {
             // A file list puts the exchange with ann into receiving mode with both files queued.
             const FileExchange& x = h.core->state().FindPrivate("ann")->exchange();
             EXPECT_EQ(x.mode(), FileExchange::Mode::Receiving);
             EXPECT_EQ(x.incoming().size(), 2u);
         }},
        {"INRFILE while idle", [] { return BuildInRFile({"ann", 1}); },
         [](ParserHarness& h) { EXPECT_TRUE(h.core->state().FindPrivate("ann")->exchange().idle()); }},
        {"INSREND", [] { return BuildInSrEnd("ann"); },
         [](ParserHarness& h) { EXPECT_EQ(h.core->state().FindPrivate("ann")->lines().lines().back().plain, "All files recieved"); }},
        {"INSRBREAK", [] { return BuildInSrBreak("ann"); },
         [](ParserHarness& h) { EXPECT_EQ(h.core->state().FindPrivate("ann")->lines().lines().back().plain, "Files exchange breaked"); }},
        {"CHANLIST", [] { return BuildChanList({{"zeta", "z", false, 1}, {"alpha", "a", true, 4}}); },
         [](ParserHarness& h) {
             const auto& rows = h.core->state().channelList.rows();
             ASSERT_EQ(rows.size(), 2u);
             // Sorted by caption: "#" comes before "&".
             EXPECT_EQ(rows[0].caption, "#zeta");
             EXPECT_EQ(rows[1].caption, "&alpha");
             EXPECT_EQ(rows[1].members, 4);
             EXPECT_EQ(rows[1].topic, "a");
             EXPECT_TRUE(h.LogHas("Channels list updated"));
         }},
        {"OPGIVEN own, twice", [] { return BuildOpGiven({"", "#lobby", "me"}) ; },
         [](ParserHarness& h) {
             // The same grant is sent a second time: operatorChannels must still hold #lobby once,
             // ended by a \x08 byte, and the member list shows @me.
             h.core->HandleMessage(BuildOpGiven({"", "#lobby", "me"}));
             EXPECT_EQ(h.core->user().operatorChannels, "#lobby\x08");
             EXPECT_TRUE(h.lobby().HasItem("@me"));
             EXPECT_EQ(h.lobby().ownNickCaption, "@me");
             EXPECT_TRUE(h.lobby().operatorButtons);
             EXPECT_TRUE(h.LogHas("Get channel #lobby operator status"));
             EXPECT_EQ(h.lobby().FindUser("me")->displayName, "@me");
         }},
        {"NOTICE", [] { return BuildNotice(2); },
         [](ParserHarness& h) {
             const LogRow& row = h.core->state().serverLog.rows().back();
             // The notice number is padded to four digits, and the row gets the error icon and
             // sound.
             EXPECT_EQ(row.text, "Error #0002: Invalid channel name");
             EXPECT_EQ(row.icon, kIconError);
             EXPECT_TRUE(h.sounds.Played("error.wav"));
         }},
        {"WHOISINFO", [] {
             return BuildWhoisInfo({"ann", 2, "Ann A", "a@x", "www.x", "#lobby", "", "10.0.0.9", "pc9",
                                    "14.01.2006 9:00:00", "13.01.2006 10:20:00"});
         },
         [](ParserHarness& h) {
             const auto texts = h.LogTexts();
             // The WHOIS block fills the last 16 log lines, and sex 2 reads Female. The idle time
             // runs from 13.01.2006 10:20:00 to 14.01.2006 10:20:30, one day and thirty seconds,
             // so it shows as 1:00:00:30.
             const std::vector<std::string> tail(texts.end() - 16, texts.end());
             const std::vector<std::string> expected = {
                 "WHOIS info", std::string(39, '='), "Nickname - \"ann\"", "Real name - \"Ann A\"",
                 "Sex: Female", "e-mail - a@x", "Web-site - www.x", "", "Channels - #lobby",
                 "Operator - ", "", "IP address - 10.0.0.9", "remote host - \"pc9\"",
                 std::string(39, '='), "Connected to server - 14.01.2006 9:00:00", "Not worked - 1:00:00:30"};
             EXPECT_EQ(tail, expected);
             EXPECT_EQ(h.core->state().FindPrivate("ann")->fullName, "Ann A");
             EXPECT_EQ(h.core->state().FindPrivate("ann")->sex, 2);
         }},
        {"OPTAKEN other", [] { return BuildOpTaken({"me", "#lobby", "bob"}); },
         [](ParserHarness& h) {
             // Taking operator status from bob drops the @ from the item and from the display
             // name.
             EXPECT_TRUE(h.lobby().HasItem("bob"));
             EXPECT_FALSE(h.lobby().HasItem("@bob"));
             EXPECT_EQ(h.lobby().FindUser("bob")->displayName, "bob");
         }},
        {"KICKED other", [] { return BuildKicked({"me", "@bob", "#lobby", "-"}); },
         [](ParserHarness& h) { EXPECT_FALSE(h.lobby().HasItem("@bob")); }},
        {"KICKED own", [] { return BuildKicked({"bob", "me", "#lobby", "flood"}); },
         [](ParserHarness& h) {
             // Being kicked closes the channel and leaves kickedFlag false; the reason follows the
             // kick line in the log.
             EXPECT_EQ(h.Channel("#lobby"), nullptr);
             EXPECT_FALSE(h.core->state().kickedFlag);
             const auto texts = h.LogTexts();
             EXPECT_EQ(texts[texts.size() - 2], "Kicked from #lobby channel by \"bob\"");
             EXPECT_EQ(texts.back(), "Reason: \"flood\"");
         }},
        {"AVATARCHANGED own", [] { return BuildAvatarChanged({"me", 42}); },
         [](ParserHarness& h) {
             EXPECT_EQ(h.core->user().avatar, 42);
             EXPECT_EQ(h.lobby().FindUser("me")->avatar, 42);
             EXPECT_TRUE(h.LogHas("Avatar changed"));
         }},
        {"NICKCHANGED own", [] { return BuildNickChanged({"me", "me2"}); },
         [](ParserHarness& h) {
             // Renaming oneself updates the user record, the member item and the channel's own
             // caption.
             EXPECT_EQ(h.core->user().nickname, "me2");
             EXPECT_TRUE(h.LogHas("Nickname changed to \"me2\""));
             EXPECT_TRUE(h.lobby().HasItem("me2"));
             EXPECT_EQ(h.lobby().ownNickCaption, "me2");
         }},
        {"NICKCHANGED operator", [] { return BuildNickChanged({"bob", "rob"}); },
         [](ParserHarness& h) {
             // An operator keeps the @ after a rename.
             EXPECT_TRUE(h.lobby().HasItem("@rob"));
             EXPECT_EQ(h.lobby().FindUser("rob")->displayName, "@rob");
         }},
        {"MEMBERS empty", [] { return BuildMembers({"#lobby", {}}); },
         [](ParserHarness& h) {
             // An empty member list clears the channel and sets its count in the channel list to
             // 0.
             EXPECT_TRUE(h.lobby().items().empty());
             EXPECT_TRUE(h.lobby().users().empty());
             EXPECT_EQ(h.core->state().channelList.Find("#lobby")->members, 0);
         }},
        {"MEMBERSMORE", [] { return BuildMembersMore({"#lobby", {{false, "cat", 3, 0x00FF00, 2}, {true, "dan", 4, 0, 1}}}); },
         [](ParserHarness& h) {
             // MEMBERSMORE adds to the existing list. Items put operators with @ first, then the
             // others by name, and the count becomes 4.
             EXPECT_EQ(h.lobby().items(), (std::vector<std::string>{"@bob", "@dan", "cat", "me"}));
             EXPECT_EQ(h.lobby().users().size(), 4u);
             EXPECT_EQ(h.lobby().FindUser("cat")->color, 0x00FF00u);
             EXPECT_EQ(h.core->state().channelList.Find("#lobby")->members, 4);
         }},
        {"MEMBERJOINED", [] { return BuildMemberJoined({"#lobby", {false, "cat", 3, 0xFF, 2}}); },
         [](ParserHarness& h) {
             // A new member raises the count from 2 to 3 and adds a joined line to the channel.
             EXPECT_TRUE(h.lobby().HasItem("cat"));
             EXPECT_EQ(h.lobby().FindUser("cat")->state, 2);
             EXPECT_EQ(h.lobby().lines().lines().back().plain, "[14.01.2006 10:20:30] *** User \"cat\" joined to channel");
             EXPECT_EQ(h.core->state().channelList.Find("#lobby")->members, 3);
         }},
        {"MEMBERJOINED of a listed member replaces its record", [] { return BuildMemberJoined({"#lobby", {false, "bob", 7, 0, 3}}); },
         [](ParserHarness& h) {
             // Joining again as a non-operator replaces bob's record: the @ is gone, the avatar is
             // 7, and there are still 2 users.
             EXPECT_EQ(h.lobby().items(), (std::vector<std::string>{"bob", "me"}));
             EXPECT_EQ(h.lobby().users().size(), 2u);
             EXPECT_EQ(h.lobby().FindUser("bob")->avatar, 7);
             EXPECT_EQ(h.lobby().FindUser("bob")->displayName, "bob");
         }},
        {"KICKED other leaves the table too", [] { return BuildKicked({"me", "bob", "#lobby", "-"}); },
         [](ParserHarness& h) {
             // Kicking by the plain nickname also removes the user record, leaving only me.
             EXPECT_EQ(h.lobby().FindUser("bob"), nullptr);
             EXPECT_EQ(h.lobby().users().size(), 1u);
         }},
        {"SERVERTEXT welcome", [] { return BuildServerText("Welcome to Quorix!\r\nHave fun"); },
         [](ParserHarness& h) {
             const auto& rows = h.core->state().serverLog.rows();
             // The text is split at CRLF into one info row per line, and only the first row
             // carries a date.
             EXPECT_EQ(rows[rows.size() - 2].text, "Welcome to Quorix!");
             EXPECT_EQ(rows[rows.size() - 2].icon, kIconInfo);
             EXPECT_EQ(rows.back().text, "Have fun");
             EXPECT_EQ(rows.back().date, "");
         }},
        {"SERVERTEXT join", [] { return BuildJoinAnnouncement("#lobby", "cat"); },
         [](ParserHarness& h) {
             // A join announcement sent as server text lands in the channel just as MEMBERJOINED
             // does.
             EXPECT_EQ(h.lobby().lines().lines().back().plain, "[14.01.2006 10:20:30] *** User \"cat\" joined to channel");
         }},
        {"CHANMSG", [] { return BuildChanMsg("#lobby", "bob", "yo"); },
         [](ParserHarness& h) { EXPECT_EQ(h.lobby().lines().lines().back().plain, "[14.01.2006 10:20:30] bob> yo"); }},
        {"INPRIVAT new peer", [] { return BuildInPrivat({"cat", 7, "psst"}); },
         [](ParserHarness& h) {
             // A private message from an unknown nickname opens a conversation with the sender's
             // avatar, marked unread.
             PrivateConversation* pc = h.core->state().FindPrivate("cat");
             ASSERT_NE(pc, nullptr);
             EXPECT_EQ(pc->avatar, 7);
             EXPECT_TRUE(pc->unread);
             EXPECT_TRUE(h.sounds.Played("private.wav"));
         }},
        {"LOGGEDIN", [] { return BuildLoggedIn(); },
         [](ParserHarness& h) { EXPECT_EQ(h.core->state().phase, Phase::LoggedIn); }},
        {"JOINED", [] { return BuildJoined({"&team", "secret"}); },
         [](ParserHarness& h) {
             ASSERT_NE(h.Channel("&team"), nullptr);
             EXPECT_EQ(h.Channel("&team")->topic(), "secret");
             EXPECT_TRUE(h.LogHas("Joined to &team"));
             EXPECT_TRUE(h.sounds.Played("join.wav"));
         }},
        {"TOPICCHANGED", [] { return BuildTopicChanged({"bob", "#lobby", "new topic"}); },
         [](ParserHarness& h) {
             EXPECT_EQ(h.lobby().topic(), "new topic");
             EXPECT_EQ(h.core->state().channelList.Find("#lobby")->topic, "new topic");
         }},
        {"FINGERLIST", [] {
             return BuildFingerList({{"ann", "A", "", "", 1, {}, false}, {"me", "", "", "", 0, {}, false},
                                     {"bob", "B", "", "", 2, {"lobby"}, true}});
         },
         [](ParserHarness& h) {
             // Of the three entries, the one for the own nickname me is left out; the rest keep
             // their order, so bob is second.
             ASSERT_EQ(h.core->state().fingerTable.size(), 2u);
             EXPECT_EQ(h.core->state().fingerTable[1].nickname, "bob");
             EXPECT_TRUE(h.Signalled("finger"));
         }},
        {"PONG", [] { return BuildPong(); },
         [](ParserHarness& h) { EXPECT_EQ(h.LogTexts().back(), "PONG!"); }},
        {"PRESENT", [] { return BuildPresent({11, "dan"}); },
         [](ParserHarness& h) { EXPECT_EQ(h.core->state().FindPrivate("dan")->avatar, 11); }},
        {"COLORCHANGED", [] { return BuildColorChanged({"bob", 0x00AA11}); },
         [](ParserHarness& h) { EXPECT_EQ(h.lobby().FindUser("bob")->color, 0x00AA11u); }},
        {"CHANDETAILS", [] {
             return BuildChanDetails({"#lobby", "38731,5", "bob", {"a", "b", "c", "d", "e", "f", "g"}});
         },
         [](ParserHarness& h) {
             const auto texts = h.LogTexts();
             // Seven users are listed six to a line, each followed by a comma, and the last line
             // ends with a period; the value 38731,5 is shown as 14.01.2006 12:00:00.
             const std::vector<std::string> tail(texts.end() - 7, texts.end());
             const std::vector<std::string> expected = {
                 "Information about #lobby channel:", "Created: 14.01.2006 12:00:00",
                 "Channel creator: \"bob\"", "Connected users: 7", "Users list:",
                 "a, b, c, d, e, f,", "g."};
             EXPECT_EQ(tail, expected);
         }},
        {"PARTED", [] { return BuildParted({"#lobby", "@bob"}); },
         [](ParserHarness& h) {
             // The parting nickname carries an @ and still removes the operator's record; the
             // lobby count falls to 1.
             EXPECT_FALSE(h.lobby().HasItem("@bob"));
             EXPECT_EQ(h.lobby().FindUser("bob"), nullptr);
             EXPECT_EQ(h.core->state().channelList.Find("#lobby")->members, 1);
         }},
        {"DATETIME", [] { return BuildDateTime("14.01.2006 10:20:30"); },
         [](ParserHarness& h) { EXPECT_EQ(h.LogTexts().back(), "Server date & time: 10:20:30  14.01.2006, Saturday"); }},
        {"SYNCTIME", [] { return BuildSyncTime("14.01.2006 10:20:30"); },
         [](ParserHarness& h) {
             // With a server time of 10:20:30 the clock is set and the log reports completion.
             EXPECT_TRUE(h.clockSet);
             EXPECT_EQ(h.LogTexts().back(), "Synchronization with Server date & time completed");
         }},
        {"SYNCTIME before three", [] { return BuildSyncTime("14.01.2006 2:10:00"); },
         [](ParserHarness& h) {
             // A server time of 2:10 is not applied, and the log says so.
             EXPECT_FALSE(h.clockSet);
             EXPECT_EQ(h.LogTexts().back(), "Synchronization with Server date & time not completed");
         }},
        {"MOBPROVLIST", [] { return BuildMobProvList({{"MTS123456789", "Mobile"}, {"B", "Bee"}}); },
         [](ParserHarness& h) {
             ASSERT_EQ(h.core->user().mobileProviders.size(), 2u);
             // A 12-character provider code is kept as its first 8 characters.
             EXPECT_EQ(h.core->user().mobileProviders[0].code, "MTS12345");
         }},
        {"SERVERVERSION", [] { return BuildServerVersion(); },
         [](ParserHarness& h) { EXPECT_EQ(h.LogTexts().back(), "Quorix Server. Version 2.1.0.0 from 16.01.2006"); }},
        {"QUIT", [] { return BuildQuit("ann"); },
         [](ParserHarness& h) {
             PrivateConversation* pc = h.core->state().FindPrivate("ann");
             // A disconnecting peer's conversation hides its input and records the disconnection.
             EXPECT_FALSE(pc->inputVisible);
             EXPECT_EQ(pc->lines().lines().back().plain, "*** User \"ann\" disconnected from Quorix");
         }},
        {"QUIT member", [] { return BuildQuit("bob"); },
         [](ParserHarness& h) {
             // A member who quits leaves the lobby, which drops its count to 1.
             EXPECT_EQ(h.lobby().FindUser("bob"), nullptr);
             EXPECT_EQ(h.core->state().channelList.Find("#lobby")->members, 1);
         }},
        {"SERVERPING", [] { return BuildServerPing(); },
         [](ParserHarness& h) {
             const auto& rows = h.core->state().serverLog.rows();
             // A server ping logs the ping and then an answer row marked with the own icon.
             EXPECT_EQ(rows[rows.size() - 2].text, "Server PING!");
             EXPECT_EQ(rows.back().text, "Answer PONG!");
             EXPECT_EQ(rows.back().icon, kIconOwn);
         }},
        {"SHORTLIST", [] { return BuildShortList({{"lobby", false, 3}, {"team", true, 1}}); },
         [](ParserHarness& h) {
             const auto& rows = h.core->state().serverLog.rows();
             ASSERT_GE(rows.size(), 4u);
             // The short list takes four rows: a title, a #-prefixed public and a &-prefixed
             // private channel with their member counts, and a summary.
             EXPECT_EQ(rows[rows.size() - 4].text, "Channels list:");
             EXPECT_EQ(rows[rows.size() - 3].text, "#lobby - 3");
             EXPECT_EQ(rows[rows.size() - 2].text, "&team - 1");
             EXPECT_EQ(rows.back().text, "Summary - 2 channel(s)");
         }},
        {"STATECHANGED", [] { return BuildStateChanged({"bob", 3}); },
         [](ParserHarness& h) { EXPECT_EQ(h.lobby().FindUser("bob")->state, 3); }},
        {"OFF", [] { return BuildOff(); },
         [](ParserHarness& h) {
             EXPECT_EQ(h.LogTexts().back(), "Get OFF command from server");
             // OFF logs the command and emits quitRequested.
             EXPECT_TRUE(h.Signalled("quit"));
         }},
        {"RENAME", [] { return BuildRename("newme"); },
         [](ParserHarness& h) {
             EXPECT_EQ(h.core->user().nickname, "newme");
             // RENAME sets the nickname and logs it in the form of the /nick command.
             EXPECT_EQ(h.LogTexts().back(), "<command> /nick newme");
         }},
    };
    return cases;
}

// A clock the system would not set is reported as not synchronised.
TEST(Parser, SyncTimeRefusedBySystemIsNotCompleted) {
    ParserHarness h;
    // With clockRefused set, the clock is not set even for a time after three, and the sync is
    // reported as not completed.
    h.clockRefused = true;
    h.core->HandleMessage(protocol::BuildSyncTime("14.01.2006 10:20:30"));
    EXPECT_FALSE(h.clockSet);
    EXPECT_EQ(h.LogTexts().back(), "Synchronization with Server date & time not completed");
}

TEST(Parser, HandlesEveryServerMessage) {
    for (const ParserCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh harness, so no case sees another's changes; SCOPED_TRACE names
        // the failing case.
        ParserHarness h;
        h.core->HandleMessage(c.message());
        c.check(h);
    }
}

TEST(Parser, EveryCodeHasAHandler) {
    ParserHarness h;
    // A Parser over the harness core is built only to query its handler table: every code from 1
    // to kLastServerCode needs a handler, while 0 and the code after the last have none.
    Parser parser(*h.core);
    for (int code = 1; code <= protocol::kLastServerCode; ++code)
        EXPECT_TRUE(parser.Handles(static_cast<std::uint8_t>(code))) << code;
    EXPECT_FALSE(parser.Handles(0));
    EXPECT_FALSE(parser.Handles(protocol::kLastServerCode + 1));
}

TEST(Parser, UnknownCodesAndEmptyMessagesAreIgnored) {
    ParserHarness h;
    // Nothing may be logged for an empty message, a code past the last one, or a lone 0xFF byte.
    const std::size_t rows = h.core->state().serverLog.rows().size();
    h.core->HandleMessage("");
    h.core->HandleMessage(std::string(1, static_cast<char>(protocol::kLastServerCode + 1)) + "whatever");
    h.core->HandleMessage(std::string(1, '\xFF'));
    EXPECT_EQ(h.core->state().serverLog.rows().size(), rows);
}

TEST(Parser, TruncatedPayloadsNeverCrash) {
    // Every prefix of every message of the table, for every code.
    for (const ParserCase& c : Cases()) {
        const std::string full = c.message();
        // No assertions: the test passes when no input crashes the core. One harness serves each
        // case, so state left by earlier malformed messages carries into later ones.
        ParserHarness h;
        for (std::size_t n = 1; n <= full.size(); ++n) h.core->HandleMessage(full.substr(0, n));
        for (int code = 1; code <= 40; ++code) {
            std::string garbled = full;
            // Replacing the first byte sends this payload under every code from 1 to 40. A lone
            // code byte, and a code followed by five \x08 bytes, the byte that ends entries in
            // operatorChannels, test payloads with nothing in them.
            garbled[0] = static_cast<char>(code);
            h.core->HandleMessage(garbled);
            h.core->HandleMessage(std::string(1, static_cast<char>(code)));
            h.core->HandleMessage(std::string(1, static_cast<char>(code)) + std::string(5, '\x08'));
        }
    }
}

TEST(Parser, OperatorEventsToggleTheOwnOperatorButtons) {
    ParserHarness h;
    // A grant and then a removal of the own status: the buttons follow, the channel leaves
    // operatorChannels, and the caption loses its @.
    h.core->HandleMessage(protocol::BuildOpGiven({"bob", "#lobby", "me"}));
    EXPECT_TRUE(h.lobby().operatorButtons);
    h.core->HandleMessage(protocol::BuildOpTaken({"bob", "#lobby", "me"}));
    EXPECT_FALSE(h.lobby().operatorButtons);
    EXPECT_EQ(h.core->user().operatorChannels, "");
    EXPECT_EQ(h.lobby().ownNickCaption, "me");
    EXPECT_TRUE(h.LogHas("Lost channel #lobby operator status"));
}

TEST(Parser, NoticeFourExchangesNicknamesAtMostTwice) {
    // Notice 4 switches to the alternate nickname, then back to the first, and stops there: a
    // third notice keeps the nickname and only shows the error.
    CoreHarness h("[user]\nNickname=first\nAlternate=second\n");
    h.core->HandleMessage(protocol::BuildNotice(4));
    EXPECT_EQ(h.core->user().nickname, "second");
    h.core->HandleMessage(protocol::BuildNotice(4));
    EXPECT_EQ(h.core->user().nickname, "first");
    h.core->HandleMessage(protocol::BuildNotice(4));
    EXPECT_EQ(h.core->user().nickname, "first") << "bounded: no third exchange";
    EXPECT_EQ(h.LogTexts().back(), "Error #0004: User nick already exists");
}

TEST(Parser, NoticeFourWithoutAlternateOnlyShowsTheError) {
    // Without an alternate, notice 4 leaves the nickname as it is.
    CoreHarness h("[user]\nNickname=first\n");
    h.core->HandleMessage(protocol::BuildNotice(4));
    EXPECT_EQ(h.core->user().nickname, "first");
    EXPECT_EQ(h.LogTexts().back(), "Error #0004: User nick already exists");
}

}  // namespace
}  // namespace quorix::client
