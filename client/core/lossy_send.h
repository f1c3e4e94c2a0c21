#pragma once
// A text typed to send on a connection that speaks Windows-1251 (a server
// that did not take Unicode text) loses every character 1251 has nothing
// close for: each becomes "?". The first Enter on such a text holds it back
// so the window can say how many characters would be lost; Enter again on
// the same text sends it as it will arrive. Close forms (é as e) go without
// a word: they read as meant.

#include <cstddef>
#include <string>
#include <string_view>

#include "protocol/wire_text.h"

namespace quorix::client {

class LossySendGuard {
public:
    // The characters `text` would lose on its way to `target` when it is to
    // be held back now; 0 when it may go (a UTF-8 connection, nothing lost,
    // or the same text to the same target was held back just before).
    std::size_t HoldBack(std::string_view target, std::string_view text, protocol::TextWire wire);

private:
    std::string heldTarget_, heldText_;
};

}  // namespace quorix::client
