#pragma once
// What an administration command needs from the program around the engine:
// the log window, the program's close, and the local operator (message and
// input boxes). The windowed program and the headless program each supply
// one.

#include <string>
#include <string_view>

namespace quorix::server {

class ServerEngine;

class AdminHost {
public:
    virtual ~AdminHost() = default;
    // CLS: empties the console log window.
    virtual void ClearLogWindow() = 0;
    // DOWN: closes the program as closing the main window does. Called from
    // inside a command, so the close must happen after the command returns.
    virtual void CloseProgram() = 0;
    // Telnet MESS: shows the text to the local operator.
    virtual void ShowMessage(const std::string& text) = 0;
    // Telnet INP: asks the local operator; empty when nobody answers.
    virtual std::string AskInput(const std::string& caption, const std::string& prompt) = 0;
};

// One administration command's world: the engine it acts on and the host.
struct AdminContext {
    ServerEngine& server;
    AdminHost& host;
};

// An administration operation: the argument text in, the answer text out.
// Whether it also writes to the log window is part of each operation.
using AdminOperation = std::string (*)(AdminContext& cx, std::string_view argument);

}  // namespace quorix::server
