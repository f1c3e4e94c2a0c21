#pragma once
// Runs the client with its windows.

#include "client/core/command_line.h"

namespace quorix::client {

int RunWindowedClient(int& argc, char** argv, const CommandLine& line);

}  // namespace quorix::client
