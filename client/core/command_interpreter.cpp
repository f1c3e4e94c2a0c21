/*
 * Runs the commands typed in the server window. Run echoes the line to the server log and matches
 * its upper-cased first word against a table of command words. It then records the line in the
 * history unless the line carries a channel key, and calls the matching handler. Handlers check
 * their arguments and either log a numbered error or send a request, built with the protocol
 * builders, through ClientCore. Typed names are converted to 1251 before they go out, while free
 * text such as topics, messages and kick reasons is passed on as typed.
 */
#include "client/core/command_interpreter.h"

#include "client/core/client_core.h"
#include "client/core/join_command.h"
#include "common/text.h"
#include "common/unicode_text.h"
#include "protocol/notices.h"
#include "protocol/requests.h"

namespace quorix::client {

namespace {

using namespace protocol;

// "/cmd rest of line" -> "rest of line" (empty without a space).
std::string_view AfterFirstSpace(std::string_view line) {
    // Everything after the first space is kept, further spaces included: "/SAY a b c" gives "a b
    // c".
    const auto space = line.find(' ');
    return space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
}

// Without a space, find gives npos and the whole text is the word.
std::string_view FirstWord(std::string_view text) { return text.substr(0, text.find(' ')); }

// A line no longer than count gives empty, so a bare "/OP" yields no user and no channel.
std::string_view DropChars(std::string_view line, std::size_t count) {
    return line.size() > count ? line.substr(count) : std::string_view();
}

// A name typed in a command line, in the held form: names are 1251, and a
// character 1251 lacks becomes "?", which no name holds.
std::string Name(std::string_view typed) { return text::Utf8ToCp1251(typed); }

}  // namespace

// Matching order and kind of every command word.
struct CommandInterpreter::Command {
    // An upper-case command word; entries with exact set to false match any word that starts with
    // it.
    std::string_view word;
    bool exact;
    void (*run)(CommandInterpreter& self, ClientCore& core, std::string_view line);
};

void CommandInterpreter::Run(std::string_view input) {
    if (input.empty()) return;
    // Leading and trailing blanks go, and an all-blank line does nothing, not even the echo row.
    const std::string_view line = text::Trim(input);
    if (line.empty()) return;
    // The server window's rows are 1251: the line in its closest form.
    core_.Protocol(core_.texts().Message(msg::kCommand) + " " + text::Utf8To1251Counted(MaskJoinKey(line)).text, true,
                   kIconOwn);

    // Entries are tried in order and the first match wins; prefix entries also catch longer words,
    // so "/NICKNAME bob" runs as /NICK with the nickname "bob".
    static const Command kCommands[] = {
        {"/START", true, [](auto&, ClientCore& c, std::string_view) {
             // When already connected, only an error row is written and no second connection is
             // made.
             if (c.SocketOpen()) return c.LogError(kNoticeClientStarted);
             // A manual start sets the count of nickname exchanges back to zero before connecting.
             c.ResetNickExchanges();
             c.client_connect();
         }},
        {"/STOP", true, [](auto&, ClientCore& c, std::string_view) { c.CloseConnection(); }},
        {"/CLS", true, [](auto&, ClientCore& c, std::string_view) { c.state().ClearLog(); }},
        {"/EXIT", true, [](auto&, ClientCore& c, std::string_view) {
             // The connection is closed before the client quits.
             c.CloseConnection();
             c.Quit();
         }},
        {"/PING", true, [](auto&, ClientCore& c, std::string_view) { c.SendPing(); }},
        {"/JOIN", false, [](auto& self, ClientCore&, std::string_view l) { self.JoinChannel(l); }},
        {"/PRIVATE", false, [](auto&, ClientCore& c, std::string_view l) {
             c.UserSaySomething();
             c.SendCommand(BuildUserPresent(Name(AfterFirstSpace(l))));
         }},
        {"/NICK", false, [](auto&, ClientCore& c, std::string_view l) {
             const std::string_view nick = AfterFirstSpace(l);
             // Every client must be able to show a nickname: one 1251 cannot
             // hold is refused here, as the server would.
             if (!text::CanHold1251(nick))
                 return c.Protocol(FillTemplate(c.texts().Own(client_text::kNickNotHoldable),
                                                text::Utf8To1251Counted(nick).text),
                                   true, kIconError);
             c.UserSaySomething();
             c.SendCommand(BuildNick(Name(nick)));
         }},
        {"/OP", false, [](auto& self, ClientCore&, std::string_view l) { self.Operator(DropChars(l, 4), true); }},
        {"/DEOP", false, [](auto& self, ClientCore&, std::string_view l) { self.Operator(DropChars(l, 6), false); }},
        {"/TOPIC", false, [](auto& self, ClientCore&, std::string_view l) { self.Topic(l); }},
        {"/AVATAR", false, [](auto& self, ClientCore&, std::string_view l) { self.Avatar(AfterFirstSpace(l)); }},
        {"/INFO", false, [](auto&, ClientCore& c, std::string_view l) {
             // A bare "/INFO" has nothing after a space and gets the channel-expected error.
             const std::string_view channel = AfterFirstSpace(l);
             if (channel.empty()) return c.LogError(kNoticeChannelNameExpected);
             c.SendCommand(BuildChanInfo(Name(channel)));
         }},
        {"/COLOR", false, [](auto& self, ClientCore&, std::string_view l) { self.Colour(AfterFirstSpace(l)); }},
        {"/GETDATETIME", false, [](auto&, ClientCore& c, std::string_view) { c.SendCommand(BuildGetDateTime()); }},
        {"/SYNCDATETIME", false, [](auto&, ClientCore& c, std::string_view) { c.SendCommand(BuildSyncDateTime()); }},
        {"/WHOIS", false, [](auto&, ClientCore& c, std::string_view l) { c.SendCommand(BuildWhois(Name(DropChars(l, 7)))); }},
        {"/VER", true, [](auto&, ClientCore& c, std::string_view) {
             c.Protocol("Quorix Client. " + FillTemplate(c.texts().Message(msg::kVersion), kClientVersion, "16.01.2006"),
                        false, kNoIcon);
         }},
        {"/VERSERV", true, [](auto&, ClientCore& c, std::string_view) { c.SendCommand(BuildGetServVer()); }},
        {"/SEX", true, [](auto& self, ClientCore&, std::string_view l) { self.Sex(AfterFirstSpace(l)); }},
        {"/SAY", true, [](auto& self, ClientCore&, std::string_view l) { self.Say(l); }},
        {"/LEAVE", true, [](auto& self, ClientCore&, std::string_view l) { self.Leave(AfterFirstSpace(l)); }},
        {"/CLIST", true, [](auto&, ClientCore& c, std::string_view) { c.SendCommand(BuildShortCList()); }},
        {"/KICK", false, [](auto& self, ClientCore&, std::string_view l) { self.Kick(DropChars(l, 5)); }},
        {"/WHOAMI", false, [](auto&, ClientCore& c, std::string_view) { c.SendCommand(BuildWhoAmI()); }},
        {"/UPDATE", false, [](auto&, ClientCore& c, std::string_view) { c.UpdateChannels(); }},
        {"/HELP", true, [](auto& self, ClientCore&, std::string_view l) { self.Help(AfterFirstSpace(l)); }},
    };

    // Only the command word is upper-cased, so "/join #Chat" matches /JOIN and the channel keeps
    // its case.
    const std::string word = text::ToUpperAscii(FirstWord(line));
    for (const Command& command : kCommands) {
        const bool match = command.exact ? word == command.word : word.starts_with(command.word);
        if (!match) continue;
        // A line that carries a channel key is not kept.
        if (ParseJoinCommand(line).key.empty()) core_.history().Add(line);
        command.run(*this, core_, line);
        return;
    }
    // When no word matched, an error row is written and the error sound plays; the line is not
    // added to the history.
    core_.LogError(kNoticeUnknownCommand);
    core_.PlaySound(SoundEvent::Error);
}

void CommandInterpreter::JoinChannel(std::string_view line) {
    const JoinValues v = ParseJoinCommand(line);
    // "#" or "&" typed before the name is its prefix; the key alone decides
    // which kind of channel it is, so "#x $key=k" is the channel "&x".
    const TypedChannel channel = SplitTypedChannel(v.channel);
    const std::string name = Name(channel.name);
    const std::string key = Name(v.key);
    // The window caption is "#name" for a channel without a key and "&name" for one with a key.
    const std::string full = (key.empty() ? "#" : "&") + name;
    // The checks run in this order, so an open channel reports "already joined" before any check
    // of its name's length or validity.
    if (core_.state().FindChannel(full)) return core_.LogError(kNoticeAlreadyJoined);
    if (name.size() > kMaxChannelNameLength) return core_.LogError(kNoticeChannelNameLength);
    // A channel every client can show: its name must be 1251.
    if (!ValidChannelName(name) || !text::CanHold1251(channel.name)) return core_.LogError(kNoticeInvalidChannel);
    if (name.empty()) return core_.LogError(kNoticeChannelNameExpected);
    // A typed "&" prefix without a key is refused, since only a key makes a channel keyed.
    if (channel.prefix == '&' && key.empty()) return core_.LogError(kNoticeKeyRequired);
    // Without an open socket, a request that passed every check is dropped with no row.
    if (!core_.SocketOpen()) return;
    core_.UserSaySomething();
    core_.SendCommand(BuildJoin({name, v.topic, key}));
    // The key is stored under the caption that JOINED will carry, so the window can take it later
    // through AdoptJoinKey.
    core_.RememberJoinKey(full, key);
    core_.Protocol(FillTemplate(core_.texts().Message(msg::kJoining), full), true, kNoIcon);
}

void CommandInterpreter::Operator(std::string_view rest, bool give) {
    // "/OP alice #room" gives the user "alice" and the channel "#room"; the channel is everything
    // after the user's first space.
    rest = text::Trim(rest);
    const std::string_view user = FirstWord(rest);
    const std::string_view channel = AfterFirstSpace(rest);
    if (channel.empty()) return core_.LogError(kNoticeChannelNameExpected);
    core_.UserSaySomething();
    const OperatorRequest request{Name(user), Name(channel)};
    core_.SendCommand(give ? BuildOp(request) : BuildDeop(request));
}

void CommandInterpreter::Topic(std::string_view line) {
    // "/TOPIC room New topic" gives the channel "room" and the topic "New topic".
    const std::string_view rest = AfterFirstSpace(line);
    const std::string_view channel = FirstWord(rest);
    const std::string_view topic = AfterFirstSpace(rest);
    if (channel.empty()) return core_.LogError(kNoticeChannelNameExpected);
    if (topic.empty()) return core_.LogError(kNoticeTopicExpected);
    core_.UserSaySomething();
    core_.SendCommand(BuildTopic({Name(channel), std::string(topic)}));
}

void CommandInterpreter::Avatar(std::string_view value) {
    if (value.empty()) return core_.LogError(kNoticeAvatarRequired);
    // Only 0 to 198 inclusive passes, which also fits the byte that BuildAvatar takes.
    long long number = 0;
    // A value that is not a number is refused like one out of range.
    if (!text::ParseInt(value, number) || number < 0 || number > 198)
        return core_.LogError(kNoticeAvatarRange);
    core_.UserSaySomething();
    core_.SendCommand(BuildAvatar(static_cast<std::uint8_t>(number)));
}

void CommandInterpreter::Colour(std::string_view value) {
    if (value.empty()) return core_.LogError(kNoticeColourExpected);
    std::uint64_t colour = 0;
    // Only decimal digits are accepted, with no sign or spaces, so "16711680" passes and
    // "0xFF0000" does not.
    for (char c : value) {
        if (c < '0' || c > '9') return core_.LogError(kNoticeInvalidColour);
        colour = colour * 10 + static_cast<std::uint64_t>(c - '0');
        // Beyond 32 bits it is no colour.
        if (colour > 0xFFFFFFFFull) return core_.LogError(kNoticeInvalidColour);
    }
    // The user's record keeps all 32 bits while the request carries the low 24: 4294967295 is
    // stored and 16777215 is sent.
    core_.user().color = static_cast<std::uint32_t>(colour);
    // Every channel window redraws its user list so that the new colour shows.
    for (const auto& ch : core_.state().channels())
        emit core_.state().windowChanged(WindowKind::Channel, ch->caption(), Change::Users);
    core_.UserSaySomething();
    core_.SendCommand(BuildColor(static_cast<std::uint32_t>(colour) & 0xFFFFFFu));
    // The settings are saved whatever SendCommand returned.
    core_.SaveSettings();
}

void CommandInterpreter::Sex(std::string_view value) {
    // Words or digits are accepted in any case: "female", "FEMALE" and "2" all give 2.
    const std::string upper = text::ToUpperAscii(value);
    if (upper.empty()) return core_.LogError(kNoticeSexExpected);
    std::uint8_t sex;
    if (upper == "UNKNOWN" || upper == "0") sex = 0;
    else if (upper == "MALE" || upper == "1") sex = 1;
    else if (upper == "FEMALE" || upper == "2") sex = 2;
    else return core_.LogError(kNoticeUnknownSex);
    core_.user().sex = sex;
    core_.UserSaySomething();
    core_.SendCommand(BuildChangeSex(sex));
    // Channel windows redraw the user's own nickname after the sex changes.
    for (const auto& ch : core_.state().channels())
        emit core_.state().windowChanged(WindowKind::Channel, ch->caption(), Change::OwnNick);
    core_.SaveSettings();
}

void CommandInterpreter::Say(std::string_view line) {
    // "/SAY room hello there" gives the channel "room" and the message "hello there"; only a
    // missing message is refused here.
    const std::string_view rest = AfterFirstSpace(line);
    const std::string_view channel = FirstWord(rest);
    const std::string_view message = AfterFirstSpace(rest);
    if (message.empty()) return core_.LogError(kNoticeMessageExpected);
    core_.UserSaySomething();
    core_.SendCommand(BuildSay(Name(channel), message));
}

void CommandInterpreter::Leave(std::string_view channel) {
    // Windows are compared by name, not by caption, against the typed name in 1251; the first
    // window that matches is closed.
    for (const auto& ch : core_.state().channels())
        if (ch->name() == Name(channel)) {
            core_.CloseChannelWindow(ch->caption());
            return;
        }
    // When no window has that name, the invalid-channel error is logged.
    core_.LogError(kNoticeInvalidChannel);
}

void CommandInterpreter::Kick(std::string_view rest) {
    // "/KICK bob room spam more" gives the user "bob", the channel "room" and the reason "spam"
    // (its first word only); without a reason, "-" is sent.
    rest = text::Trim(rest);
    const std::string_view user = FirstWord(rest);
    const std::string_view afterUser = AfterFirstSpace(rest);
    const std::string_view channel = FirstWord(afterUser);
    const std::string_view reason = FirstWord(AfterFirstSpace(afterUser));
    if (user.empty()) return core_.LogError(kNoticeUnknownUser);
    if (channel.empty()) return core_.LogError(kNoticeChannelNameExpected);
    core_.UserSaySomething();
    core_.SendCommand(BuildKick({Name(user), Name(channel),
                                 reason.empty() ? std::string("-") : std::string(reason)}));
}

void CommandInterpreter::Help(std::string_view word) {
    const LanguageTable& t = core_.texts();
    if (word.empty()) {
        // Without a word, help rows 1 to 12 are shown, then every second row from 24 to 44 (24, 26
        // and so on), eleven rows in all.
        for (int key = 1; key <= 12; ++key) core_.Protocol(t.Help(key), false, kNoIcon);
        for (int key = 24; key <= 44; key += 2) core_.Protocol(t.Help(key), false, kNoIcon);
        return;
    }
    // The syntax row of each command word; the even rows between them are the overview rows shown
    // when no word is given.
    static const std::pair<std::string_view, int> kSyntax[] = {
        {"HELP", 13},    {"CLS", 14},     {"JOIN", 15},  {"NICK", 16},  {"PING", 17},
        {"PRIVATE", 18}, {"START", 19},   {"STOP", 20},  {"WHOIS", 21}, {"EXIT", 22},
        {"VER", 23},     {"TOPIC", 25},   {"AVATAR", 27}, {"OP", 29},   {"DEOP", 31},
        {"INFO", 33},    {"COLOR", 35},   {"SAY", 37},   {"LEAVE", 39}, {"GETDATETIME", 41},
        {"SYNCDATETIME", 43}, {"KICK", 45},
    };
    const std::string upper = text::ToUpperAscii(word);
    for (const auto& [name, key] : kSyntax) {
        if (upper != name) continue;
        // Help row 0 heads every syntax listing.
        core_.Protocol(t.Help(0), false, kNoIcon);
        std::string_view syntax = t.Help(key);
        // The syntax text is split at each "%#" into separate rows, so "A%#B" prints "A" and then
        // "B".
        while (!syntax.empty()) {
            const auto mark = syntax.find("%#");
            core_.Protocol(syntax.substr(0, mark), false, kNoIcon);
            syntax = mark == std::string_view::npos ? std::string_view() : syntax.substr(mark + 2);
        }
        return;
    }
    // A word that names no command gets the unknown-parameter error.
    core_.LogError(kNoticeUnknownParameter);
}

}  // namespace quorix::client
