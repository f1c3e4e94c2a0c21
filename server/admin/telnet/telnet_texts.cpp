#include "server/admin/telnet/telnet_texts.h"

#include "common/date_time.h"
#include "server/core/server_engine.h"
#include "server/core/version.h"

namespace quorix::server {

std::string TelnetGreeting(ServerEngine& server) {
    const std::string rule(55, '=');
    const ServerSettings& s = server.settings();
    return "Welcome to -=Quorix=- Server\r\n"
           "V" + VersionLine().substr(1) + "\r\n" +
           rule + "\r\n" +
           "Server name - " + s.name + ", started at " + datetime::FormatDateTime(server.stats.serverStartTime) + "\r\n" +
           "Administrator - " + s.admin + "\r\n" +
           "E-Mail: " + s.email + " WWW: " + s.url + "\r\n" +
           rule + "\r\n" +
           "Connected users - " + std::to_string(server.state().userCount()) +
           ", channels - " + std::to_string(server.state().channelCount()) + "\r\n\r\n" +
           "For help type \"HELP\" and hit <Enter>\r\n"
           "Good luck!\r\n";
}

std::string TelnetHelpText() {
    static const char* const kLines[] = {
        "  HELP,HLP,? - this info",
        "  START      - start server",
        "  STOP       - stop server",
        "  RESTART    - restart server",
        "  DOWN       - stop server and close it",
        "  ULIST      - show list & quick info about linked users",
        "  CLIST      - show list & quick info about created channels",
        "  WHOIS      - show complete info about linked user",
        "  VARS       - show list of server system variables",
        "  GETVAR     - get value of the system variable",
        "  SETVAR     - set value to the system variable",
        "  STORECONF  - save server configuration to disk",
        "  LOADCONF   - load server configuration from disk",
        "  STAT       - show statistics of the server",
        "  OP         - give operator status to selected user",
        "  DEOP       - take operator status for the selected user",
        "  KICK       - kick user from channel",
        "  KILL       - kill and disconnect selected user",
        "  KILLALL    - kill and disconnect all users",
        "  TOPIC      - change topic in the selected channel",
        "  INFO       - show info about selected channel",
        "  VERSERV    - return version of Quorix server",
        "  DELCHAN    - delete selected channel",
        "  SAY        - send message to selected channel",
        "  JOIN       - join user to selected channel",
        "  PING       - ping selected user",
        "  CERT       - show the TLS certificate; CERT RELOAD reads it again",
        nullptr,  // the rule above EXIT
        "  EXIT       - close Telnet session",
    };
    std::string text = "Quick Help. For detalized help type: HELP <command>\r\n\r\n";
    for (const char* line : kLines) text += (line ? std::string(line) : std::string(44, '-')) + "\r\n";
    return text;
}

}  // namespace quorix::server
