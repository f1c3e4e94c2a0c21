// The channel window's actions as rules: what each button sends for a
// given own-nick caption and selected item, read by a capture server.

#include <gtest/gtest.h>

#include "client/core/client_core.h"
#include "client/tools/channel_actions.h"
#include "client/tools/dialog_rules.h"
#include "protocol/frame.h"
#include "protocol/notices.h"
#include "protocol/server_messages.h"
#include "protocol/requests.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// A core logged in against a capture server, with a "#room" window open, so each action's requests
// can be read with Take.
struct Harness {
    Capture capture;
    TempFolder dir;
    std::unique_ptr<ClientCore> core;
    ChannelConversation* channel = nullptr;
    Harness() {
        App();
        // client.ini points the only server at the capture port, with "me" as the nickname.
        WriteBytes(dir.path() / "client.ini", "[servers]\r\ncount=1\r\n1=127.0.0.1 x\r\n[network]\r\nHost=1\r\nPort=" +
                                                  std::to_string(capture.port()) +
                                                  "\r\n[user]\r\nNickname=me\r\n[options]\r\nHideAfterSuccess=0\r\n");
        CoreOptions options;
        options.programDir = dir.path();
        options.keyFile = dir.path() / "key";
        core = std::make_unique<ClientCore>(options);
        core->Start();
        core->Connect();
        // Waits only for the socket to open, not for LOGGEDIN. Taking the login request next
        // leaves Take with only the requests an action makes.
        WaitFor([this] { return core->SocketOpen(); });
        capture.Take();  // the login request
        channel = core->OpenChannelWindow("#room", "old topic");
    }
    // The own-nick caption with an "@" is what marks us as an operator in this channel for the
    // action rules.
    void Operator(bool op) { channel->ownNickCaption = (op ? "@" : "") + core->user().nickname; }
};

TEST(ChannelActions, OperatorButtonsSendOnlyWhatTheirRulesAllow) {
    Harness h;
    struct Case {
        bool op;
        const char* action;
        const char* item;
        std::string sent;  // empty: nothing
    };
    // An op goes only to another nick without "@" while we are operator, and a deop only to
    // another "@" nick. A kick sends the nick with its "@" kept, and never for our own.
    const Case cases[] = {
        {true, "op", "bob", protocol::BuildOp({"bob", "room"})},
        {true, "op", "@bob", ""},     // already an operator
        {true, "op", "me", ""},       // oneself
        {false, "op", "bob", ""},     // not an operator here
        {true, "deop", "@bob", protocol::BuildDeop({"bob", "room"})},
        {true, "deop", "bob", ""},
        {true, "deop", "@me", ""},
        {true, "kick", "@bob", protocol::BuildKick({"@bob", "room", "bye"})},  // keeps his "@"
        {true, "kick", "bob", protocol::BuildKick({"bob", "room", "bye"})},
        {true, "kick", "@me", ""},
        {false, "kick", "bob", ""},
    };
    for (const Case& c : cases) {
        h.Operator(c.op);
        const std::string action = c.action;
        bool done = false;
        if (action == "op") done = GiveOperatorStatus(*h.core, *h.channel, c.item);
        if (action == "deop") done = TakeOperatorStatus(*h.core, *h.channel, c.item);
        if (action == "kick") done = KickUser(*h.core, *h.channel, c.item, "bye");
        // Take returns the requests since the last Take, so each case sees only its own.
        const auto sent = h.capture.Take();
        EXPECT_EQ(done, !c.sent.empty()) << c.action << " " << c.item << " op=" << c.op;
        if (c.sent.empty()) EXPECT_TRUE(sent.empty()) << c.action << " " << c.item;
        else EXPECT_EQ(sent, std::vector<std::string>{c.sent}) << c.action << " " << c.item;
    }
}

// A new nickname is ours only when the server answers NICKCHANGED; a refusal
// (taken, registered to someone else) leaves the old one in use and stored.
TEST(ChannelActions, NewNicknameIsAdoptedOnlyOnTheServersConfirmation) {
    Harness h;
    const std::string anna = "\xC0\xED\xED\xE0";  // Анна
    // For each refusal notice the NICK request still goes out, but the nickname stays "me" and the
    // new name is never written to client.ini.
    for (const int refusal : {protocol::kNoticeNickDuplicate, protocol::kNoticeBadPassword}) {
        EXPECT_TRUE(ChangeOwnNickname(*h.core, anna));
        EXPECT_EQ(h.capture.Take(), std::vector<std::string>{protocol::BuildNick(anna)});
        h.core->HandleMessage(protocol::BuildNotice(refusal));
        EXPECT_EQ(h.core->user().nickname, "me") << refusal;
        EXPECT_EQ(ReadBytes(h.dir.path() / "client.ini").find(anna), std::string::npos) << refusal;
    }
    EXPECT_TRUE(ChangeOwnNickname(*h.core, anna));
    // NICKCHANGED from "me" to the new name adopts it, renames the window's caption and saves it
    // under Nickname in client.ini.
    h.core->HandleMessage(protocol::BuildNickChanged({"me", anna}));
    EXPECT_EQ(h.core->user().nickname, anna);
    EXPECT_EQ(h.channel->ownNickCaption, anna);
    EXPECT_NE(ReadBytes(h.dir.path() / "client.ini").find("Nickname=" + anna), std::string::npos);
}

TEST(ChannelActions, TopicProfileAndCreatedChannel) {
    Harness h;
    // The button sends for anyone; the topic panel only for an operator.
    EXPECT_FALSE(ChangeTopic(*h.core, *h.channel, "old topic", false));  // unchanged
    EXPECT_TRUE(ChangeTopic(*h.core, *h.channel, "new", false));
    EXPECT_EQ(h.capture.Take(), std::vector<std::string>{protocol::BuildTopic({"room", "new"})});
    // With its last argument true, as the topic panel calls it, the change is refused while we are
    // not an operator.
    EXPECT_FALSE(ChangeTopic(*h.core, *h.channel, "panel", true));
    h.Operator(true);
    h.core->user().presence = kAway;
    EXPECT_TRUE(ChangeTopic(*h.core, *h.channel, "panel", true));
    // Several requests can arrive here, the presence change among them, so only the last is
    // checked as the TOPIC.
    const auto sent = h.capture.Take();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), protocol::BuildTopic({"room", "panel"}));
    EXPECT_EQ(h.core->user().presence, kFree);  // back to free first

    // An empty name or the current one is refused. "me2" is sent, but as above it is not adopted
    // without confirmation.
    EXPECT_FALSE(ChangeOwnNickname(*h.core, ""));
    EXPECT_FALSE(ChangeOwnNickname(*h.core, "me"));
    EXPECT_TRUE(ChangeOwnNickname(*h.core, "me2"));
    EXPECT_EQ(h.core->user().nickname, "me") << "not ours before the server confirms it";
    EXPECT_TRUE(ChangeOwnAvatar(*h.core, 42));
    // Repeating the current avatar or sex is refused, so only the first of each pair sends.
    EXPECT_FALSE(ChangeOwnAvatar(*h.core, 42));
    EXPECT_FALSE(ChangeOwnAvatar(*h.core, -1));  // Ok with no row chosen
    EXPECT_TRUE(ChangeOwnSex(*h.core, 2));
    EXPECT_FALSE(ChangeOwnSex(*h.core, 2));
    ChangeOwnColor(*h.core, 0x0000FF);  // Windows red
    EXPECT_EQ(h.capture.Take(), (std::vector<std::string>{protocol::BuildNick("me2"), protocol::BuildAvatar(42),
                                                          protocol::BuildChangeSex(2), protocol::BuildColor(0x0000FF)}));

    // Create channel: favourite added and saved when asked for.
    EXPECT_FALSE(JoinCreatedChannel(*h.core, {}));
    // The dialog's second field becomes the JOIN's third, the password; the true asks for a
    // favourite, found at 1 and saved to the favourites file.
    EXPECT_TRUE(JoinCreatedChannel(*h.core, {"club", "pw", "", true}));
    EXPECT_EQ(h.core->user().favorites.Find("club"), 1);
    EXPECT_TRUE(std::filesystem::exists(h.core->folders().favoritesFile()));
    // A secret channel needs a key, and "&vault" is sent without its "&".
    EXPECT_FALSE(JoinSecretChannel(*h.core, "&vault", ""));
    EXPECT_TRUE(JoinSecretChannel(*h.core, "&vault", "k"));
    EXPECT_EQ(h.capture.Take(), (std::vector<std::string>{protocol::BuildJoin({"club", "", "pw"}),
                                                          protocol::BuildJoin({"vault", "", "k"})}));

    // A "#" typed before the name in the dialog is the channel's prefix.
    EXPECT_TRUE(JoinCreatedChannel(*h.core, {"#Lobby", "", "", true}));
    // The "#" is dropped both from the JOIN and from the stored favourite, so "Lobby" is found and
    // "#Lobby" is not.
    EXPECT_TRUE(JoinCreatedChannel(*h.core, {"#den", "pw", "", false}));
    EXPECT_EQ(h.capture.Take(), (std::vector<std::string>{protocol::BuildJoin({"Lobby", "", ""}),
                                                          protocol::BuildJoin({"den", "", "pw"})}));
    EXPECT_GE(h.core->user().favorites.Find("Lobby"), 1);
    EXPECT_LT(h.core->user().favorites.Find("#Lobby"), 0);
}

}  // namespace
}  // namespace quorix::client::uitest
