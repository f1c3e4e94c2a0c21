#pragma once
// The numbers that keep one hostile or broken client from hurting the
// others: how much work one connection gets, how fast its requests are
// taken, how often a password may be guessed, how long a nickname may be,
// and how the listener behaves when the process runs out of descriptors.
// Kept together so they can be read, and tuned, side by side.

#include "protocol/nickname.h"

#include <chrono>
#include <cstddef>

namespace quorix::server::limits {

using std::chrono::milliseconds;

// --- requests of one logged-in connection ------------------------------------

// A connection may send this many requests at once, then kRequestsPerSecond
// on average (a token bucket, as chat servers usually pace their clients).
// A person typing, or a client joining its favourite channels at login,
// stays far below both.
inline constexpr double kRequestBurst = 50;
inline constexpr double kRequestsPerSecond = 20;
// Requests that arrived but wait for the rate: beyond this many (or this
// many bytes) the connection is closed as a flood.
inline constexpr std::size_t kMostWaitingRequests = 500;
inline constexpr std::size_t kMostWaitingBytes = 1u << 20;
// Requests of one connection handled in one pass of the event loop; the
// rest wait for the next pass so every other connection is served first.
inline constexpr int kRequestsPerPass = 16;
// Answers waiting to be sent above this: the connection's requests are not
// taken (and its socket not read) until they drop below kResumeReadingBelow.
inline constexpr std::size_t kPauseReadingAbove = 256 * 1024;
inline constexpr std::size_t kResumeReadingBelow = 64 * 1024;
// How often connections that wait (for the rate or for their answers to
// leave) are looked at again.
inline constexpr milliseconds kPacerTick{5};

// --- password guessing ---------------------------------------------------------

// Wrong LOGIN passwords one connection may send; the next closes it.
inline constexpr int kWrongPasswordsPerConnection = 3;
// After a wrong password for a nickname from an address, the next check of
// that pair waits kGuessDelayFirst, doubled for each further wrong one up
// to kGuessDelayLongest; the pair is forgotten after kGuessForgetAfter
// without attempts. The same holds for the telnet password per address.
inline constexpr milliseconds kGuessDelayFirst{500};
inline constexpr milliseconds kGuessDelayLongest{60000};
inline constexpr milliseconds kGuessForgetAfter{15 * 60000};
// Pairs remembered at most; the oldest give way.
inline constexpr std::size_t kMostGuessers = 4096;

// --- nicknames ---------------------------------------------------------------------

// The longest nickname taken at login or by NICK, in bytes (the client's
// nickname boxes hold no more).
inline constexpr std::size_t kLongestNickname = protocol::kLongestNickname;

// --- accepting connections -----------------------------------------------------------

// When the process has no descriptor left for a new connection, the
// listener is left alone this long before it is tried again.
inline constexpr milliseconds kAcceptPause{250};

// --- telnet administration -------------------------------------------------------------

// A telnet session that has not given the right password within this time
// is closed, so a silent peer cannot hold the only session.
inline constexpr milliseconds kTelnetLoginTime{60000};

}  // namespace quorix::server::limits
