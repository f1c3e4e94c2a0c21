#pragma once
// Fixed texts of the telnet administration.

#include <string>
#include <string_view>

namespace quorix::server {

class ServerEngine;

// Sent at connect, before the password prompt.
inline constexpr const char* kTelnetBanner =
    "Welcome to Quorix Server telnet administration utility\r\n\r\nEnter password: ";
// Sent to a second connection while a session is open, before it is closed.
inline constexpr const char* kTelnetBusyText =
    "Quorix Server telnet administration is busy: another session is open.\r\n";
// INP's prompt ("Enter the answer"), Windows-1251.
inline constexpr const char* kInputPrompt = "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xEE\xF2\xE2\xE5\xF2";

// The greeting after a correct password.
std::string TelnetGreeting(ServerEngine& server);
// HELP, HLP and "?".
std::string TelnetHelpText();
// HELP <command> on telnet: the help of a command telnet runs, or error
// text 19 and the word.
std::string TelnetCommandHelp(std::string_view argument);

}  // namespace quorix::server
