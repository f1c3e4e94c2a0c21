#pragma once
// Runs the client with its windows.

#include <memory>

#include "client/core/command_line.h"

namespace quorix::client {

class ClientCore;
class TMainForm;

int RunWindowedClient(int& argc, char** argv, const CommandLine& line);

// Loads everything the windows read (client.ini, language, colour scheme,
// lists, folders), then builds the main window with its menus, tray, hot
// key and dialogs from those values and shows it at its stored placement.
// The program and the window tests both start through here, so a window
// never sees a default where a stored value exists.
std::unique_ptr<TMainForm> StartWindows(ClientCore& core, const CommandLine& line);

}  // namespace quorix::client
