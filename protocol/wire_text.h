#pragma once
// Text fields between the form a program holds and the form a connection
// speaks. Both programs hold names (nicknames, channel names, keys, the
// fields of LOGIN and FINGER) and their own texts in Windows-1251, which
// every name can be held in exactly, and what people write (messages,
// topics, kick reasons, file names, SMS texts) in UTF-8, which holds every
// script. A connection speaks Windows-1251 in every field, as clients of
// 2.1.0.x always have, or UTF-8 in every field when the client asked for
// Unicode text at login and the server took it.
//
// The conversion walks a message by a layout per message code, so that raw
// bytes (avatars, colours, states) and file data are never touched, and each
// message is converted once per connection kind, never per recipient.

#include "protocol/codes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::protocol {

enum class TextWire : std::uint8_t { Cp1251, Utf8 };

// A name from a UTF-8 connection that Windows-1251 cannot hold is held as
// this byte followed by its closest 1251 form: a control byte, so it matches
// no nickname or channel the server took, and name rules refuse it.
inline constexpr char kUnholdableName = 0x01;

// Room for a message held before conversion: a 1251 text of a whole frame
// grows up to three times in UTF-8; each connection's form is cut to a frame.
inline constexpr std::size_t kMaxHeldMessageSize = 4 * 65535;

struct WireOutcome {
    bool cut = false;             // a text or a list was cut to fit a frame
    bool unholdableName = false;  // from the wire: a name 1251 cannot hold
    bool repaired = false;        // from the wire: invalid UTF-8 was replaced
};

// A server message (code byte + payload) in the held form, as a connection
// of `wire` receives it. When the wire form would not fit in a frame the
// text is cut (whole characters) or a list keeps its whole records; a
// member list goes on in MEMBERSMORE messages when `moreMembers` (the client
// keeps its lists from changes). Empty only for an empty message or one
// with nothing cuttable that does not fit.
// `room`: the bytes each message may take (less than a frame when the caller
// appends to it).
std::vector<std::string> ServerMessageToWire(std::string_view held, TextWire wire, bool moreMembers,
                                             WireOutcome* outcome = nullptr, std::size_t room = 65535);
// The same when one message is wanted: the first of them.
std::string ServerMessageToWireOne(std::string_view held, TextWire wire, WireOutcome* outcome = nullptr);
// A server message as received on a connection of `wire`, in the held form.
std::string ServerMessageFromWire(std::string_view wire, TextWire wireKind, WireOutcome* outcome = nullptr);

// A request (code byte + payload) in the held form, as a connection of
// `wire` carries it; a text that would not fit in a frame is cut.
std::string RequestToWire(std::string_view held, TextWire wire, WireOutcome* outcome = nullptr);
// A request as received on a connection of `wire`, in the held form. May be
// longer than a frame (a 1251 text grows in UTF-8).
std::string RequestFromWire(std::string_view wire, TextWire wireKind, WireOutcome* outcome = nullptr);

// Whether the message needs no conversion at all: no byte above 0x7F.
bool IsAscii(std::string_view message);

}  // namespace quorix::protocol
