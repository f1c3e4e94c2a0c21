#pragma once
// Message codes: the first byte of every message. Requests go from client to
// server, server messages the other way; both sets start at 1.

#include <cstdint>
#include <string_view>

namespace quorix::protocol {

enum class RequestCode : std::uint8_t {
    SFILE = 1,
    LOGIN = 2,
    JOIN = 3,
    MSG = 4,
    LEAVE = 5,
    PRIVAT = 6,
    WHOIS = 7,
    CLIST = 8,
    TOPIC = 9,
    NICK = 10,
    OP = 11,
    DEOP = 12,
    FINGER = 13,
    KICK = 14,
    AVATAR = 15,
    PING = 16,
    BROADCAST = 17,
    SRREQ = 18,
    SROK = 19,
    SRNO = 20,
    SRFILES = 21,
    RFILE = 22,
    SREND = 23,
    SRBREAK = 24,
    USERPRESENT = 25,
    COLOR = 26,
    CHANINFO = 27,
    GETDATETIME = 28,
    SYNCDATETIME = 29,
    GETMOBPROV = 30,
    SMS = 31,
    GETSERVVER = 32,
    CHANGESEX = 33,
    SAY = 34,
    USERPONG = 35,
    SHORTCLIST = 36,
    STATE = 37,
    WHOAMI = 38,
    // Only from clients that asked for history at login (kFeatureHistory).
    HISTORY = 39,
};

enum class ServerCode : std::uint8_t {
    INBROADCAST = 1,
    INSRREQ = 2,
    INSROK = 3,
    INSRNO = 4,
    INSRFILES = 5,
    INRFILE = 6,
    INSFILE = 7,
    CHANLIST = 8,
    OPGIVEN = 9,
    NOTICE = 10,
    WHOISINFO = 11,
    OPTAKEN = 12,
    KICKED = 13,
    AVATARCHANGED = 14,
    NICKCHANGED = 15,
    MEMBERS = 16,
    SERVERTEXT = 17,
    CHANMSG = 18,
    INPRIVAT = 19,
    LOGGEDIN = 20,
    JOINED = 21,
    TOPICCHANGED = 22,
    FINGERLIST = 23,
    PONG = 24,
    INSREND = 25,
    INSRBREAK = 26,
    PRESENT = 27,
    COLORCHANGED = 28,
    CHANDETAILS = 29,
    PARTED = 30,
    DATETIME = 31,
    SYNCTIME = 32,
    MOBPROVLIST = 33,
    SERVERVERSION = 34,
    QUIT = 35,
    SERVERPING = 36,
    SHORTLIST = 37,
    STATECHANGED = 38,
    OFF = 39,
    RENAME = 40,
    // Only for clients that asked at login to keep member lists from
    // changes (kFeatureMemberChanges, requests.h); no other client gets them.
    MEMBERSMORE = 41,
    MEMBERJOINED = 42,
    // Only for clients that asked for history at login (kFeatureHistory).
    CHANHISTORY = 43,
};

inline constexpr std::uint8_t kLastRequestCode = static_cast<std::uint8_t>(RequestCode::HISTORY);
inline constexpr std::uint8_t kLastServerCode = static_cast<std::uint8_t>(ServerCode::CHANHISTORY);

constexpr std::uint8_t CodeByte(RequestCode code) { return static_cast<std::uint8_t>(code); }
constexpr std::uint8_t CodeByte(ServerCode code) { return static_cast<std::uint8_t>(code); }

// Upper-case name of a code ("MSG", "CHANMSG"); empty for an unknown code.
std::string_view RequestName(std::uint8_t code);
std::string_view ServerMessageName(std::uint8_t code);

}  // namespace quorix::protocol
