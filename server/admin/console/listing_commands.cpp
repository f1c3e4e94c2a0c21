/*
 * Builds the ULIST, CLIST and WHOIS answers from the engine's state, writes each to the log window
 * and returns the same text. Values that came from a client pass through ShownSafely before they
 * join the text.
 */
#include "server/admin/console/listing_commands.h"

#include "common/unicode_text.h"
#include "common/date_time.h"
#include "server/core/error_texts.h"
#include "server/core/server_engine.h"
#include "server/core/userinfo/whois.h"

namespace quorix::server {

namespace {

// Values from clients (nicknames, topics, host names) go to the log and to
// terminals: shown escaped.
std::string Quoted(std::string_view text) { return "\"" + ShownSafely(text) + "\""; }

// "12 (global - 40)": this connection's count and, in brackets, `global`.
std::string WithGlobal(long long current, long long global) {
    return std::to_string(current) + " (global - " + std::to_string(global) + ")";
}

}  // namespace

std::string ListUsers(AdminContext& cx, std::string_view) {
    const ServerState& state = cx.server.state();
    std::string text = "List of linked users";
    for (const auto& u : state.users()) {
        text += "\r\n  nick: " + Quoted(u->nickname) + ", IP: " + Quoted(u->address) +
                ", host: " + (u->hostName.empty() ? std::string("???") : Quoted(u->hostName)) +
                ", port: " + Quoted(std::to_string(u->port));
    }
    // The summary takes userCount() from the state, not the number of lines written above.
    text += "\r\nSummary: " + std::to_string(state.userCount()) + " user(s)";
    cx.server.protocolLines(text);
    return text;
}

std::string ListChannels(AdminContext& cx, std::string_view) {
    const ServerState& state = cx.server.state();
    std::string text = "List of created channels:";
    for (const auto& c : state.channels()) {
        // Topics are converted from UTF-8 to Windows-1251 before quoting, and an empty topic shows
        // none.
        text += "\r\n  channel: " + Quoted(c->prefixedName()) +
                ", topic: " + (c->topic.empty() ? std::string("none") : Quoted(text::Utf8To1251Counted(c->topic).text));
        // The key itself is never written: "abc" shows as "***", and a channel without a key has
        // no key field.
        if (!c->key.empty()) text += ", key: " + Quoted(std::string(c->key.size(), '*'));
        text += ", users: " + std::to_string(c->members.size());
    }
    text += "\r\nSummary: " + std::to_string(state.channelCount()) + " channels";
    cx.server.protocolLines(text);
    return text;
}

std::string WhoisBlock(const tuser& u, double now) {
    // The 41 dashes go through the same helper with an empty label, giving separator lines.
    const std::string dashes(41, '-');
    std::string t = "WHOIS info:";
    auto line = [&t](std::string_view label, const std::string& value) {
        t += "\r\n";
        t += label;
        t += ShownSafely(value);
    };
    line("           Nickname - ", u.nickname);
    line("         IP address - ", u.address);
    line("        remote host - ", u.hostName);
    line(" remote port number - ", std::to_string(u.port));
    line("", dashes);
    line("          real name - ", u.realName);
    line("             e-mail - ", u.email);
    line("           WEB-site - ", u.www);
    line("             Avatar - ", std::to_string(u.avatar));
    line("", dashes);
    line("Channels - ", ChannelListText(u, false));
    line("Operator - ", ChannelListText(u, true));
    line("", dashes);
    // Message counts show the session figure and, as global, the session count plus the stored
    // total: 5 this session and 20 before give "5 (global - 25)".
    line("           Messages - ", WithGlobal(u.sessionMessages, u.sessionMessages + u.totalMessages));
    line("   Private messages - ", WithGlobal(u.sessionPrivates, u.sessionPrivates + u.totalPrivates));
    line(" Broadcast messages - ", WithGlobal(u.sessionBroadcasts, u.sessionBroadcasts + u.totalBroadcasts));
    line("         SMS sended - ", WithGlobal(u.sessionSms, u.sessionSms + u.totalSms));
    // The traffic lines take their global figure as stored, without adding the session's count to
    // it.
    line("         In traffic - ", WithGlobal(u.bytesSent, u.totalInTraffic) + " byte(s)");
    line("        Out traffic - ", WithGlobal(u.bytesReceived, u.totalOutTraffic) + " byte(s)");
    line("Connected to server - ", datetime::FormatDateTime(u.loginTime));
    // Both durations count back from the same `now`, which the caller takes once.
    line("         Not worked - ", datetime::FormatUptime(now - u.lastActivity));
    line(" Total connect time - ", datetime::FormatUptime(now - u.loginTime));
    return t;
}

std::string WhoisText(AdminContext& cx, std::string_view nick) {
    const tuser* u = cx.server.state().FindUserByNick(nick);
    // The nick is looked up as given. When no user has it, the answer is the unknown-user error
    // text followed by the quoted nick.
    std::string text = u ? WhoisBlock(*u, datetime::Now()) : ErrorText(kErrorUnknownUser) + " " + Quoted(nick);
    cx.server.protocol(text, false);
    return text;
}

}  // namespace quorix::server
