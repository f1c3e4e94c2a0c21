/*
 * Produces the answers of the STAT command as text with CR LF line breaks. ShowStatistics reads
 * its argument and picks one of five actions: the summary, the per-command table, the per-user
 * list, a flush or a clear. It then logs the answer and returns it. The reports read the engine's
 * request statistics, dashboard, traffic counters and connected users. FLUSH and CLEAR go through
 * the statistics actions, which also reset figures on the dashboard.
 */
#include "server/admin/statistics_view/stat_command.h"

#include "common/date_time.h"
#include "common/text.h"
#include "server/admin/statistics_view/statistics_actions.h"
#include "server/core/accounts/chat_services.h"
#include "server/core/error_texts.h"
#include "server/core/server_engine.h"

#include <cinttypes>
#include <cstdio>

namespace quorix::server {

namespace {

// A figure pair is printed as "current (total)"; for example, 5 and 120 give "5 (120)".
std::string CurrentAndTotal(const RequestCounter& c) {
    return std::to_string(c.currentCount) + " (" + std::to_string(c.totalCount) + ")";
}

std::string CurrentAndTotal(long long current, long long total) {
    return std::to_string(current) + " (" + std::to_string(total) + ")";
}

std::string Summary(ServerEngine& server) {
    const RequestStatistics& stats = server.services().requestStatistics;
    const Dashboard& board = server.dashboard();
    // While the server runs, the start time and up time are computed live; otherwise the
    // dashboard's stored texts are shown.
    const bool running = server.serverRunning();
    const std::string rule(44, '-');
    const std::string lines[] = {
        "               Started - " + (running ? datetime::FormatDateTime(server.stats.serverStartTime) : board.started),
        "               Up time - " +
            (running ? datetime::FormatUptime(datetime::Now() - server.stats.serverStartTime) : board.upTime),
        "       Users connected - " + std::to_string(server.state().userCount()),
        "      Channels created - " + std::to_string(server.state().channelCount()),
        rule,
        "                   SMS - " + CurrentAndTotal(stats.entry("SMS")),
        "              Messages - " + CurrentAndTotal(stats.entry("MSG")),
        "              Privates - " + CurrentAndTotal(stats.entry("PRIVAT")),
        "    Broadcast messages - " + CurrentAndTotal(stats.entry("BROADCAST")),
        " Input traffic (bytes) - " + std::to_string(server.stats.bytesReceivedTotal),
        "Output traffic (bytes) - " + std::to_string(server.stats.bytesSentTotal),
        rule,
        "      Most active user - " + board.mostActiveUser,
        "   Most active channel - " + board.mostActiveChannel,
        "  Most popular channel - " + board.mostPopularChannel,
        "   Max users connected - " + std::to_string(server.stats.maxUsers),
    };
    // A CR LF goes before each line, so an empty line follows the heading and the text ends
    // without a break.
    std::string text = "Statistics of Quorix Server:\r\n";
    for (const std::string& line : lines) text += "\r\n" + line;
    return text;
}

// GETSERVVER, STATE and WHOAMI are counted but not listed here.
bool ListedByStatCmd(std::string_view name) {
    return name != "GETSERVVER" && name != "STATE" && name != "WHOAMI";
}

std::string Commands(ServerEngine& server) {
    std::string text = "Statistics of Quorix commands:\r\n";
    for (const RequestCounter& c : server.services().requestStatistics.entries()) {
        if (!ListedByStatCmd(c.name)) continue;
        std::string label(c.name);
        // The name is padded with spaces, or cut, to exactly 13 characters so the figures line up;
        // "MSG" gets ten spaces.
        label.resize(13, ' ');
        // Even four 64-bit figures at their widest, with the fixed words, need well under 160
        // bytes.
        char figures[160];
        std::snprintf(figures, sizeof figures, "- %10" PRId64 " TOTAL - %9" PRId64 " SIZE - %9" PRId64
                      " TOTAL SIZE - %9" PRId64, c.currentCount, c.totalCount, c.currentSize, c.totalSize);
        text += "\r\n" + label + figures;
    }
    return text;
}

std::string Users(ServerEngine& server) {
    const ServerState& state = server.state();
    // With nobody online, only this one line is the answer.
    if (state.userCount() == 0) return "No users connected";
    std::string text = "Statistics of Quorix users:\r\n\r\n";
    for (const auto& u : state.users()) {
        text += "  nick: \"" + u->nickname + "\", messages: " + CurrentAndTotal(u->sessionMessages, u->totalMessages) +
                ", privates: " + CurrentAndTotal(u->sessionPrivates, u->totalPrivates) +
                ", broadcast: " + CurrentAndTotal(u->sessionBroadcasts, u->totalBroadcasts) +
                ", sms: " + CurrentAndTotal(u->sessionSms, u->totalSms) + "\r\n";
    }
    return text + "\r\nSummary: " + std::to_string(state.userCount()) + " user(s)";
}

}  // namespace

std::string ShowStatistics(AdminContext& cx, std::string_view argument) {
    // Surrounding spaces are dropped and case is ignored, so " cmd " selects CMD.
    const std::string what = text::ToUpper1251(text::Trim(argument));
    std::string answer;
    if (what.empty()) {
        answer = Summary(cx.server);
    } else if (what == "CMD") {
        answer = Commands(cx.server);
    } else if (what == "USR") {
        answer = Users(cx.server);
    } else if (what == "FLUSH") {
        switch (RefreshStatistics(cx.server)) {
            case FlushResult::Saved: answer = "Statistics flushed and saved to disk"; break;
            case FlushResult::NotStarted: answer = "Statistics not flushed: the server has not been started"; break;
            case FlushResult::NotWritten:
                answer = "Statistics flushed, but not saved: cannot write file \"" +
                         cx.server.DataFile("commands.stat").string() + "\"";
                break;
        }
    } else if (what == "CLEAR") {
        ClearStatistics(cx.server);
        answer = "Statistics cleared";
    } else {
        // Any other argument gives the unknown-parameter error, which is logged and returned like
        // every other answer.
        answer = ErrorText(kErrorUnknownParameter);
    }
    cx.server.protocol(answer, false);
    return answer;
}

}  // namespace quorix::server
