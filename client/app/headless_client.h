#pragma once
// The client without windows: server-window and channel lines go to
// standard output, typed commands come from standard input.

#include <QCoreApplication>

#include "client/core/command_line.h"

namespace quorix::client {

int RunHeadlessClient(QCoreApplication& app, const CommandLine& line);

}  // namespace quorix::client
