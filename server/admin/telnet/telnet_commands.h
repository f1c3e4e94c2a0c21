#pragma once
// The telnet command table: commands shared with the console, matched as
// whole upper-cased words, each with its log line and answer form. EXIT,
// DOWN, HELP, MESS and INP belong to the session and are handled there.

#include "server/admin/console/admin_host.h"

#include <string>
#include <string_view>

namespace quorix::server {

struct TelnetCommand {
    std::string_view word;
    bool logArgument;   // the log line shows " " + argument after the word
    bool appendCrLf;    // the answer gets CR LF at its end
    AdminOperation operation;
};

const TelnetCommand* FindTelnetCommand(std::string_view word);

// The command word of a line: the text before its first space, upper-cased
// and stripped of blanks and control characters at both ends; and the
// argument after that space (case and spaces kept).
struct TelnetLine {
    std::string word;
    std::string argument;
};
TelnetLine SplitTelnetLine(std::string_view line);

}  // namespace quorix::server
