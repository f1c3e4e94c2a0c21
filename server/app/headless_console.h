#pragma once

#include "server/app/program_options.h"

class QCoreApplication;

namespace quorix::server {

// Runs the engine without windows until SIGTERM, SIGINT or DOWN.
int RunHeadlessServer(QCoreApplication& app, const ProgramOptions& options);

}  // namespace quorix::server
