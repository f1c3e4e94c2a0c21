#pragma once
// Removes telnet command sequences from received bytes. The server does not
// negotiate options, but common telnet clients announce theirs (for example
// DO SUPPRESS-GO-AHEAD when switched to character mode); left in place those
// bytes would land in the line buffer and spoil the password line. IAC IAC
// stays as one data byte 255. Sequences may be split across chunks.

#include <string>
#include <string_view>

namespace quorix::server {

class TelnetInputFilter {
public:
    std::string Filter(std::string_view chunk);
    void Reset() { state_ = State::Data; }

private:
    enum class State { Data, Command, Option, Subnegotiation, SubnegotiationCommand };
    State state_ = State::Data;
};

}  // namespace quorix::server
