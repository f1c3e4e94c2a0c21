/*
 * Holds back one send per target and text pair. The first lossy call remembers the pair and
 * returns the count; a repeat of the same pair clears it and returns 0, and so does any call that
 * loses nothing.
 */
#include "client/core/lossy_send.h"

#include "common/unicode_text.h"

namespace quorix::client {

std::size_t LossySendGuard::HoldBack(std::string_view target, std::string_view text, protocol::TextWire wire) {
    const std::size_t lost = wire == protocol::TextWire::Cp1251 ? text::Utf8To1251Counted(text).lost : 0;
    const bool askedBefore = lost > 0 && target == heldTarget_ && text == heldText_;
    if (lost == 0 || askedBefore) {
        heldTarget_.clear();
        heldText_.clear();
        return 0;
    }
    heldTarget_ = target;
    heldText_ = text;
    return lost;
}

}  // namespace quorix::client
