#pragma once
// The hot key when another program (a second client on the same desktop,
// as a rule) holds it: said once in the client log, never in a box that
// would stop every start, and kept for the Options window's line beside the
// hot-key setting.

#include <string>

namespace quorix::client {

class ClientCore;

// The outcome of registering the hot key number `index`.
void NoteHotKey(ClientCore& core, int index, bool registered);
// "Ctrl+Alt+Z is taken by another program"; empty while the hot key is ours.
std::string HotKeyTakenText(ClientCore& core);

}  // namespace quorix::client
