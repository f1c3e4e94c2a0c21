// Rendering of chat lines, private lines and channel events: stamps, nick
// colours, smileys, event texts, logs and sounds.

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "client/core/chat_log.h"
#include "client/core/renderer.h"
#include "common/text.h"
#include "client/core/smileys.h"
#include "client/core/stamp.h"
#include "protocol/server_messages.h"

namespace quorix::client {
namespace {

using test::CoreHarness;
using test::FixedNow;
using test::ReadFile;

// BuildStamp takes the date switch, then the time switch, then the moment. Date and time share one
// pair of brackets, and the stamp ends in a space so it can be glued to the line. With both
// switches off the stamp is empty, and the line then carries no prefix at all.
TEST(Stamp, FollowsTheDateAndTimeOptions) {
    EXPECT_EQ(BuildStamp(true, true, FixedNow()), "[14.01.2006 10:20:30] ");
    EXPECT_EQ(BuildStamp(false, true, FixedNow()), "[10:20:30] ");
    EXPECT_EQ(BuildStamp(true, false, FixedNow()), "[14.01.2006] ");
    EXPECT_EQ(BuildStamp(false, false, FixedNow()), "");
}

// Expected markup for smiley number n: a "smiley:n" picture at a fixed 19 by 19 size. The cases
// below can then name the table entry they expect instead of spelling out the tag.
std::string Img(int n) { return "<img src=\"smiley:" + std::to_string(n) + "\" width=\"19\" height=\"19\">"; }

// One input text and the exact HTML it must give. The link cases further down reuse it.
struct SmileyCase {
    const char* text;
    std::string html;
};

// Codes are tried in table order, so where two codes could start at one place the earlier entry
// wins. ":))" gives picture 15, not picture 1 followed by ")". ":-D" and ":-d" both give 3, while
// ":D" is its own entry 22. Word codes match only in their upper or lower-case form, never mixed
// case. Text outside codes is HTML-escaped.
TEST(Smileys, CodesBecomePicturesInTableOrder) {
    const SmileyCase cases[] = {
        {"hi :-) there", "hi " + Img(1) + " there"},
        {":-):-)", Img(1) + Img(1)},
        {"a :)) b :-)", "a " + Img(15) + " b " + Img(1)},
        {":-D", Img(3)},
        {":-d", Img(3)},                          // lower-case form
        {"<LOVE> <love> <Love>", Img(7) + " " + Img(7) + " &lt;Love&gt;"},  // mixed case stays text
        {";-\"", Img(8)},
        {":D", Img(22)},
        {">:-0", Img(20)},                        // ">:(" is not here; ">:-0" starts the same place
        {"x-.", Img(4)},
        {"<QUESTION>?", Img(35) + "?"},
        {"8-)", Img(29)},
        {"no codes & <b>", "no codes &amp; &lt;b&gt;"},
    };
    // Each case starts from an empty string because AppendTextWithSmileys appends to the buffer it
    // is handed.
    for (const SmileyCase& c : cases) {
        std::string html;
        AppendTextWithSmileys(html, c.text, true);
        EXPECT_EQ(html, c.html) << c.text;
    }
    // With the last argument false no code is replaced, and the text comes through as written.
    std::string off;
    AppendTextWithSmileys(off, "hi :-)", false);
    EXPECT_EQ(off, "hi :-)");
}

// The table is addressed from 1. An index past the last entry gives an empty string rather than
// failing, which is how 35 is shown to be the last code.
TEST(Smileys, TableHasThirtyFiveCodes) {
    EXPECT_EQ(SmileyCode(1), ":-)");
    EXPECT_EQ(SmileyCode(8), ";-\"");
    EXPECT_EQ(SmileyCode(35), "<QUESTION>");
    EXPECT_EQ(SmileyCode(36), "");
}

// A chat line is the stamp, a space, the bold nick in the sender's colour followed by an escaped
// ">", a space, and then the text with smileys. The stamp already ends in a space, which gives the
// double space after it.
TEST(Renderer, ChatLineHtml) {
    EXPECT_EQ(RenderChatHtml("[10:20:30] ", "bob", WindowsRgb(255, 0, 0), "hi :-) all", true),
              "[10:20:30]  <b><font color=\"#ff0000\">bob&gt;</font></b> hi " + Img(1) + " all");
    // Both stamps off: the line starts with one space.
    EXPECT_EQ(RenderChatHtml("", "bob", kNavy, "x", true), " <b><font color=\"#000080\">bob&gt;</font></b> x");
    // 1251 text comes out as UTF-8; CR LF as a line break.
    EXPECT_EQ(RenderChatHtml("", "\xC8", kNavy, "a\r\nb", true),
              " <b><font color=\"#000080\">\xD0\x98&gt;</font></b> a<br>b");
}

// Addresses in chat text become links the view opens; the text around them
// keeps its smileys, a sentence's closing mark stays outside.
TEST(Renderer, LinksInChatText) {
    const SmileyCase cases[] = {
        {"see http://example.com/a?b=1&c=2.", "see <a href=\"http://example.com/a?b=1&amp;c=2\">http://example.com/a?b=1&amp;c=2</a>."},
        {"(www.example.org) :-)", "(<a href=\"http://www.example.org\">www.example.org</a>) " + Img(1)},
        {"HTTPS://x.ru/8-)", "<a href=\"HTTPS://x.ru/8-\">HTTPS://x.ru/8-</a>)"},
        {"\xD1\x81\xD0\xBC. http://\xD0\xBF\xD1\x80.\xD1\x80\xD1\x84/", "\xD1\x81\xD0\xBC. <a href=\"http://\xD0\xBF\xD1\x80.\xD1\x80\xD1\x84/\">http://\xD0\xBF\xD1\x80.\xD1\x80\xD1\x84/</a>"},
        {"mailto:a@b.c", "<a href=\"mailto:a@b.c\">mailto:a@b.c</a>"},
        {"nowww.x http:// x", "nowww.x http:// x"},
        {"a\"http://q\"", "a&quot;<a href=\"http://q\">http://q</a>&quot;"},
    };
    // Links come from the same AppendTextWithSmileys call, with smileys switched on.
    for (const SmileyCase& c : cases) {
        std::string html;
        AppendTextWithSmileys(html, c.text, true);
        EXPECT_EQ(html, c.html) << c.text;
    }
}

// Each "#", "&", "/" and ":" shown becomes "_", while spaces and 1251 letters are kept. ".log" is
// appended.
TEST(ChatLog, FileNameKeepsLettersAndSpaces) {
    EXPECT_EQ(ChatLogFileName("#my chan"), "_my chan.log");
    EXPECT_EQ(ChatLogFileName("&a/b:c"), "_a_b_c.log");
    EXPECT_EQ(ChatLogFileName("\xCA\xE0\xED\xE0\xEB"), "\xCA\xE0\xED\xE0\xEB.log");
}

// A core with one open channel "#lobby" holding bob (red) and the own user.
struct ChannelHarness : CoreHarness {
    // The options text goes under [options], so a test can flip settings through the constructor.
    // The join comes first, then the member list, which gives bob his red colour. The recorded
    // sounds are cleared so a test sees only what its own message played.
    explicit ChannelHarness(const std::string& options = {})
        : CoreHarness("[user]\nNickname=me\n[options]\n" + options) {
        core->HandleMessage(protocol::BuildJoined({"#lobby", "hi"}));
        core->HandleMessage(protocol::BuildMembers(
            {"#lobby", {{false, "me", 1, 0, 1}, {true, "bob", 2, WindowsRgb(255, 0, 0), 1}}}));
        sounds.played.clear();
    }
    // Reads the channel's view history. The log name "_lobby.log" follows ChatLogFileName, which
    // turns "#" into "_".
    const ChatLine& LastLine() { return Channel("#lobby")->lines().lines().back(); }
    std::size_t LineCount() { return Channel("#lobby")->lines().lines().size(); }
    std::string ChannelLog() { return ReadFile(core->folders().logs / "_lobby.log"); }
};

// The same line exists in three forms. The HTML keeps the stamp's double space and the markup. The
// plain text has one space and the raw smiley code. The log holds the plain text ending in CR LF.
TEST(ChannelLines, ChatLineFromAMemberUsesItsColourAndIsLogged) {
    ChannelHarness h;
    h.core->HandleMessage(protocol::BuildChanMsg("#lobby", "bob", "hello :-)"));
    EXPECT_EQ(h.LastLine().html, "[14.01.2006 10:20:30]  <b><font color=\"#ff0000\">bob&gt;</font></b> hello " + Img(1));
    EXPECT_EQ(h.LastLine().plain, "[14.01.2006 10:20:30] bob> hello :-)");
    EXPECT_EQ(h.ChannelLog(), "[14.01.2006 10:20:30] bob> hello :-)\r\n");
    EXPECT_TRUE(h.Channel("#lobby")->unread) << "a line from someone else marks the channel";
    EXPECT_TRUE(h.sounds.Played("chat.wav"));
}

// A sender missing from the member list is drawn navy (#000080). Unread is reset first so the
// second check sees only the effect of the own line, which must leave it false.
TEST(ChannelLines, UnknownSenderIsNavyAndOwnLinesAreNotActivity) {
    ChannelHarness h;
    h.core->HandleMessage(protocol::BuildChanMsg("#lobby", "ghost", "boo"));
    EXPECT_NE(h.LastLine().html.find("#000080"), std::string::npos);
    h.Channel("#lobby")->unread = false;
    h.core->HandleMessage(protocol::BuildChanMsg("#lobby", "me", "mine"));
    EXPECT_FALSE(h.Channel("#lobby")->unread);
}

// DisableEmotions=1 makes the view keep the smiley code as text: no picture is produced.
TEST(ChannelLines, EmotionsOffKeepsCodesAsText) {
    ChannelHarness h("DisableEmotions=1\n");
    h.core->HandleMessage(protocol::BuildChanMsg("#lobby", "bob", ":-)"));
    EXPECT_EQ(h.LastLine().html.find("<img"), std::string::npos);
}

// The filter matches regardless of case ("DARN" for "darn") and puts "<censored>" in the plain
// line, which is the form the log gets. A separate sound plays for it.
TEST(ChannelLines, BadWordsAreFilteredBeforeLogAndView) {
    ChannelHarness h("BadWordsFilter=1\n");
    h.core->user().badWords.SetWords({"darn"});
    h.core->HandleMessage(protocol::BuildChanMsg("#lobby", "bob", "oh DARN it"));
    EXPECT_EQ(h.LastLine().plain, "[14.01.2006 10:20:30] bob> oh <censored> it");
    EXPECT_TRUE(h.sounds.Played("badword.wav"));
}

// With no window for "#other", no log file is created for it either.
TEST(ChannelLines, LineForAChannelWithoutWindowIsDropped) {
    ChannelHarness h;
    h.core->HandleMessage(protocol::BuildChanMsg("#other", "bob", "x"));
    EXPECT_FALSE(std::filesystem::exists(h.core->folders().logs / "_other.log"));
}

// One server message and what the view must show for it.
struct EventCase {
    std::string message;  // server message
    std::string text;     // event text drawn
    std::string colour;
    const char* sound;
};

// Each event has its own text, its own colour for the bold event text, and its own sound. Where
// the acting field is empty, "SERVER" is shown. A kick reason of "-" reads "No reason", while any
// other reason is quoted. Events are logged like chat lines.
TEST(ChannelLines, EventTextsColoursAndSounds) {
    const EventCase cases[] = {
        {protocol::BuildJoinAnnouncement("#lobby", "ann"), "*** User \"ann\" joined to channel", "#008000", "join.wav"},
        {protocol::BuildParted({"#lobby", "bob"}), "*** User \"bob\" leave from channel", "#800000", "leave.wav"},
        {protocol::BuildTopicChanged({"", "#lobby", "news"}), "*** \"SERVER\" changed channel topic to \"news\"", "#008080", "status.wav"},
        {protocol::BuildNickChanged({"bob", "rob"}), "*** User \"bob\" renamed to \"rob\"", "#808000", "status.wav"},
        {protocol::BuildAvatarChanged({"bob", 5}), "*** User \"bob\" changed avatar", "#808000", "status.wav"},
        {protocol::BuildQuit("bob"), "*** User \"bob\" disconnected from Quorix", "#000000", "status.wav"},
        {protocol::BuildOpGiven({"", "#lobby", "me"}), "*** \"SERVER\" give channel operator status to user \"me\"", "#0000ff", "status.wav"},
        {protocol::BuildOpTaken({"bob", "#lobby", "bob"}), "*** \"bob\" take channel operator status from user \"bob\"", "#ff0000", "status.wav"},
        {protocol::BuildKicked({"", "bob", "#lobby", "-"}), "*** \"bob\" kicked from channel by \"SERVER\". Reason - No reason", "#ff0000", "status.wav"},
        {protocol::BuildKicked({"me", "bob", "#lobby", "spam"}), "*** \"bob\" kicked from channel by \"me\". Reason - \"spam\"", "#ff0000", "status.wav"},
        {protocol::BuildColorChanged({"bob", 0x123456}), "*** User \"bob\" changed color", "#800080", "status.wav"},
    };
    // Each case gets a fresh harness, so the log file holds only that event's line.
    for (const EventCase& c : cases) {
        ChannelHarness h;
        h.core->HandleMessage(c.message);
        const ChatLine& line = h.LastLine();
        EXPECT_EQ(line.plain, "[14.01.2006 10:20:30] " + c.text) << c.text;
        EXPECT_NE(line.html.find("<b><font color=\"" + c.colour + "\">"), std::string::npos) << c.text;
        EXPECT_TRUE(h.sounds.Played(c.sound)) << c.text;
        EXPECT_EQ(h.ChannelLog(), line.plain + "\r\n");
    }
}

// A user may be called like an event word; what he says is still a chat
// line in the view and the log, never an event with his words as its fields.
TEST(ChannelLines, SenderNamedLikeAnEventWordSpeaksChatLines) {
    // Each word is used as a sender whose text is the own nick "me". Read as an event, that would
    // target the own user, which is why operatorButtons must stay false.
    const char* const words[] = {"KICK", "TOPIC", "JOINED", "LEAVED", "NICK", "AVATAR",
                                 "DISCONNECTED", "OP", "DEOP", "COLOR"};
    for (const char* word : words) {
        ChannelHarness h;
        h.core->HandleMessage(protocol::BuildChanMsg("#lobby", word, "me"));
        EXPECT_EQ(h.LastLine().plain, std::string("[14.01.2006 10:20:30] ") + word + "> me") << word;
        EXPECT_EQ(h.LastLine().html.find("***"), std::string::npos) << word;
        EXPECT_EQ(h.ChannelLog(), h.LastLine().plain + "\r\n") << word;
        EXPECT_FALSE(h.Channel("#lobby")->operatorButtons) << word;
    }
}

// Channel and nicknames in Cyrillic (1251 on the wire): the typed line keeps
// each field whole, the view shows UTF-8, the log keeps 1251.
TEST(ChannelLines, CyrillicChannelAndNicknamesInEventsAndChat) {
    // 1251 bytes, as they arrive on the wire.
    const std::string channel = "#\xCA\xE0\xED\xE0\xEB";  // #Канал
    const std::string anna = "\xC0\xED\xED\xE0";            // Анна
    // A plain CoreHarness is used, since the channel here is not "#lobby".
    CoreHarness h("[user]\nNickname=me\n");
    h.core->HandleMessage(protocol::BuildJoined({channel, "t"}));
    h.core->HandleMessage(protocol::BuildMembers({channel, {{false, "me", 1, 0, 1}, {false, anna, 2, 0, 1}}}));
    // A 1251 word as chat text. The kick that follows has reason "-", and then a user named "KICK"
    // says Anna's name.
    h.core->HandleMessage(protocol::BuildChanMsg(channel, anna, "\xEF\xF0\xE8\xE2\xE5\xF2"));
    h.core->HandleMessage(protocol::BuildKicked({"me", anna, channel, "-"}));
    h.core->HandleMessage(protocol::BuildChanMsg(channel, "KICK", anna));
    const auto& lines = h.Channel(channel)->lines().lines();
    // Only the last three lines are checked, because joining may add lines before them.
    ASSERT_GE(lines.size(), 3u);
    const std::size_t n = lines.size();
    // Lines are held in UTF-8; the log keeps 1251 where 1251 holds a line.
    const std::string annaUtf8 = text::Cp1251ToUtf8(anna);
    // The view holds UTF-8 even though every field arrived as 1251.
    EXPECT_EQ(lines[n - 3].plain, "[14.01.2006 10:20:30] " + annaUtf8 + "> \u043F\u0440\u0438\u0432\u0435\u0442");
    EXPECT_NE(lines[n - 3].html.find("\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0&gt;"), std::string::npos);
    EXPECT_EQ(lines[n - 2].plain, "[14.01.2006 10:20:30] *** \"" + annaUtf8 +
                                      "\" kicked from channel by \"me\". Reason - No reason");
    EXPECT_EQ(lines[n - 1].plain, "[14.01.2006 10:20:30] KICK> " + annaUtf8);
    // ChatLogPath builds the file from the Cyrillic channel name. The whole log must equal the
    // three plain lines converted back to 1251.
    EXPECT_EQ(ReadFile(ChatLogPath(h.core->folders().logs, channel)),
              text::Utf8ToCp1251(lines[n - 3].plain + "\r\n" + lines[n - 2].plain + "\r\n" + lines[n - 1].plain + "\r\n"));
}

// The server announces joins in a channel; any other server text there is
// its own chat line, not an event.
TEST(ChannelLines, ServerTextInAChannelIsAnEventOnlyForJoins) {
    // A join announcement naming "KICK" is still a join event.
    ChannelHarness h;
    h.core->HandleMessage(protocol::BuildJoinAnnouncement("#lobby", "KICK"));
    EXPECT_EQ(h.LastLine().plain, "[14.01.2006 10:20:30] *** User \"KICK\" joined to channel");
    // A SERVERTEXT message built by hand: the code byte, then fields, each ending in \x08. Only
    // the field after the channel is shown, as a chat line from "SERVER".
    h.core->HandleMessage(std::string(1, char(protocol::CodeByte(protocol::ServerCode::SERVERTEXT))) +
                          "#lobby\x08KICK\x08x\x08");
    EXPECT_EQ(h.LastLine().plain, "[14.01.2006 10:20:30] SERVER> KICK");
}

// msgJoin=0 hides the join: the line count and the sounds stay unchanged, yet the log still gets
// the line.
TEST(ChannelLines, HiddenEventIsLoggedButNotDrawnOrHeard) {
    ChannelHarness h("msgJoin=0\n");
    const std::size_t before = h.LineCount();
    h.core->HandleMessage(protocol::BuildJoinAnnouncement("#lobby", "ann"));
    EXPECT_EQ(h.LineCount(), before);
    EXPECT_TRUE(h.sounds.played.empty());
    EXPECT_EQ(h.ChannelLog(), "[14.01.2006 10:20:30] *** User \"ann\" joined to channel\r\n");
}

// PlaySounds=0 and the per-sound join_play=0 each silence the join sound. Two harnesses are needed
// because options are fixed at construction.
TEST(ChannelLines, SoundsFollowTheirSwitches) {
    ChannelHarness h("PlaySounds=0\n");
    h.core->HandleMessage(protocol::BuildJoinAnnouncement("#lobby", "ann"));
    EXPECT_TRUE(h.sounds.played.empty());
    ChannelHarness g("[sounds]\njoin_play=0\n");
    g.core->HandleMessage(protocol::BuildJoinAnnouncement("#lobby", "ann"));
    EXPECT_TRUE(g.sounds.played.empty());
}

TEST(ChannelLines, ViewKeepsACappedHistory) {
    ChannelHarness h("LogChannels=0\n");
    for (std::size_t i = 0; i < kMaxChatLines + 50; ++i)
        h.core->HandleMessage(protocol::BuildChanMsg("#lobby", "bob", "line " + std::to_string(i)));
    EXPECT_EQ(h.LineCount(), kMaxChatLines);
    EXPECT_EQ(h.Channel("#lobby")->lines().lines().front().plain,
              "[14.01.2006 10:20:30] bob> line 50");
}

// Logging in first lets the incoming private line open a conversation. Incoming nicks are maroon
// and own sent lines are blue. Both directions go into one log named after the other user, with no
// "_" since the name holds nothing to replace.
TEST(PrivateLines, IncomingMaroonOutgoingBlueBothLogged) {
    CoreHarness h("[user]\nNickname=me\n");
    h.core->HandleMessage(protocol::BuildLoggedIn());
    h.core->HandleMessage(protocol::BuildInPrivat({"ann", 3, "hi :-D"}));
    PrivateConversation* pc = h.core->state().FindPrivate("ann");
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->lines().lines().back().html,
              "[14.01.2006 10:20:30]  <b><font color=\"#800000\">ann&gt;</font></b> hi " + Img(3));
    h.core->SendPrivateText("ann", "back :-)");
    EXPECT_EQ(pc->lines().lines().back().html,
              "[14.01.2006 10:20:30]  <b><font color=\"#0000ff\">me&gt;</font></b> back " + Img(1));
    EXPECT_EQ(ReadFile(h.core->folders().logs / "ann.log"),
              "[14.01.2006 10:20:30] ann> hi :-D\r\n[14.01.2006 10:20:30] me> back :-)\r\n");
}

}  // namespace
}  // namespace quorix::client
