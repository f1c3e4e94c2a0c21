/*
 * Builds the console's help and banner texts, and the HELP and ABOUT operations that write those
 * texts to the log window and return them. The quick help is a fixed list kept apart from the
 * command table. The help of one command is made from the table entry's syntax and about texts,
 * found through FindAdminCommand.
 */
#include "server/admin/console/help_texts.h"

#include "common/text.h"
#include "server/admin/console/console_table.h"
#include "server/core/error_texts.h"
#include "server/core/server_engine.h"
#include "server/core/version.h"

namespace quorix::server {

std::string ConsoleHelpText() {
    // These lines are written out by hand and not read from the command table, so a command added
    // to the table gets no line here until one is added.
    static const char* const kLines[] = {
        "  HELP      - this info",
        "  START     - start server",
        "  STOP      - stop server",
        "  ULIST     - show list & quick info about linked users",
        "  DOWN      - stop server and close it",
        "  WHOIS     - show complete info about linked user",
        "  CLS       - clear log window",
        "  ABOUT     - show copyrights & version info",
        "  CLIST     - show list & quick info about created channels",
        "  RESTART   - restart server",
        "  VARS      - show list of server system variables",
        "  GETVAR    - show system variable",
        "  SETVAR    - set value to the system variable",
        "  STORECONF - save server configuration to disk",
        "  LOADCONF  - load server configuration from disk",
        "  STAT      - show statistics of server",
        "  OP        - give operator status to selected user",
        "  DEOP      - take operator status for the selected user",
        "  KICK      - kick user from channel",
        "  KILL      - kill and disconnect selected user",
        "  TOPIC     - change topic in the selected channel",
        "  INFO      - show info about selected channel",
        "  VERSERV   - return version of Quorix server",
        "  DELCHAN   - delete selected channel",
        "  SAY       - send message to selected channel",
        "  JOIN      - join user to selected channel",
        "  PING      - ping selected user",
        "  CERT      - show the TLS certificate; CERT RELOAD reads it again",
        "  KILLALL   - kill and disconnect all users",
    };
    std::string text = "Quick Help. For detalized help type: HELP <command>";
    // Each line is put after a CR LF, so the text has no line end at its close.
    for (const char* line : kLines) text += std::string("\r\n") + line;
    return text;
}

std::string BannerText() {
    // The text ends with CR LF twice, leaving an empty line after the banner.
    return "Welcome to -=Quorix=- Server\r\n" + VersionLine() +
           "\r\n"
           "\r\n"
           "for help type \"HELP\" and hit <Enter>\r\n"
           "Good luck!\r\n\r\n";
}

std::string CommandHelpText(std::string_view syntax, std::string_view about) {
    std::string text = std::string(syntax) + "\r\n  " + std::string(about);
    // For example, "KICK <nick> <channel> [<reason>]" gets this extra line and "KILL <nick>" does
    // not.
    if (syntax.find("<channel>") != std::string_view::npos)
        text += "\r\n  <channel> may be written with or without its # or & prefix";
    return text;
}

std::string CommandHelpText(const AdminCommand& command) { return CommandHelpText(command.syntax, command.about); }

std::string CommandHelpOrError(std::string_view argument) {
    // The word is trimmed and upper-cased before the lookup and is shown that way in the error:
    // the argument "foo" answers with the error text and "FOO" in quotes.
    const std::string word = text::ToUpper1251(text::Trim(argument));
    if (const AdminCommand* command = FindAdminCommand(word)) return CommandHelpText(*command);
    return ErrorText(kErrorUnknownParameter) + " \"" + word + "\"";
}

std::string ShowHelp(AdminContext& cx, std::string_view argument) {
    // An argument of only spaces counts as none and gives the quick help.
    std::string text = text::Trim(argument).empty() ? ConsoleHelpText() : CommandHelpOrError(argument);
    cx.server.protocol(text, false);
    return text;
}

std::string ShowBanner(AdminContext& cx, std::string_view) {
    std::string text = BannerText();
    cx.server.protocol(text, false);
    return text;
}

}  // namespace quorix::server
