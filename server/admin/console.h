#pragma once
// The console command language: one typed line in, the answer out. The
// console line of the main window, standard input of the headless server and
// the telnet administration all run commands through here.

#include <string>
#include <string_view>

namespace quorix::server {

class ServerEngine;

struct ConsoleResult {
    std::string answer;   // text for the operator (may be empty)
    bool quit = false;    // DOWN: the program should close
};

ConsoleResult ExecuteConsoleLine(ServerEngine& server, std::string_view line);

}  // namespace quorix::server
