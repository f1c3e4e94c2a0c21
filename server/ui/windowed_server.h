#pragma once
// The server program with its windows.

#include "server/app/program_options.h"

namespace quorix::server {

// Creates the application, the engine and every window, runs the program
// until its main window closes and returns the exit code.
int RunWindowedServer(int argc, char** argv, const ProgramOptions& options);

}  // namespace quorix::server
