/*
 * Strips telnet command sequences from received bytes with a small state machine. Its state lives
 * in the object between calls, so a sequence split across chunks is still removed, and only IAC
 * IAC yields a data byte.
 */
#include "server/admin/telnet/telnet_input_filter.h"

namespace quorix::server {

namespace {
constexpr unsigned char kIac = 255;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;
constexpr unsigned char kWill = 251;  // WILL, WONT, DO, DONT: 251..254
}  // namespace

std::string TelnetInputFilter::Filter(std::string_view chunk) {
    std::string out;
    out.reserve(chunk.size());
    for (char c : chunk) {
        const auto b = static_cast<unsigned char>(c);
        switch (state_) {
            case State::Data:
                if (b == kIac) state_ = State::Command;
                else out += c;
                break;
            case State::Command:
                if (b == kIac) {
                    out += c;
                    state_ = State::Data;
                } else if (b >= kWill) {
                    state_ = State::Option;
                } else if (b == kSb) {
                    state_ = State::Subnegotiation;
                } else {
                    state_ = State::Data;  // a two-byte command (NOP, AYT ...)
                }
                break;
            case State::Option:
                state_ = State::Data;
                break;
            case State::Subnegotiation:
                // Everything inside a subnegotiation is dropped until IAC SE; an IAC followed by
                // any other byte returns to skipping.
                if (b == kIac) state_ = State::SubnegotiationCommand;
                break;
            case State::SubnegotiationCommand:
                state_ = b == kSe ? State::Data : State::Subnegotiation;
                break;
        }
    }
    return out;
}

}  // namespace quorix::server
