/*
 * Maps code bytes to their upper-case names through two tables indexed by code, each with an empty
 * entry for the unused code 0. Entries must follow the enum order. Each table is sized by its last
 * code plus one, so a name left off at the end reads as empty, the same as an unknown code.
 */
#include "protocol/codes.h"

#include <array>

namespace quorix::protocol {

namespace {

// Index = code; entry 0 is the unused code 0.
constexpr std::array<std::string_view, kLastRequestCode + 1> kRequestNames = {
    "",           "SFILE",       "LOGIN",      "JOIN",         "MSG",        "LEAVE",
    "PRIVAT",     "WHOIS",       "CLIST",      "TOPIC",        "NICK",       "OP",
    "DEOP",       "FINGER",      "KICK",       "AVATAR",       "PING",       "BROADCAST",
    "SRREQ",      "SROK",        "SRNO",       "SRFILES",      "RFILE",      "SREND",
    "SRBREAK",    "USERPRESENT", "COLOR",      "CHANINFO",     "GETDATETIME", "SYNCDATETIME",
    "GETMOBPROV", "SMS",         "GETSERVVER", "CHANGESEX",    "SAY",        "USERPONG",
    "SHORTCLIST", "STATE",       "WHOAMI",     "HISTORY",
};

constexpr std::array<std::string_view, kLastServerCode + 1> kServerNames = {
    "",           "INBROADCAST",   "INSRREQ",     "INSROK",       "INSRNO",
    "INSRFILES",  "INRFILE",       "INSFILE",     "CHANLIST",     "OPGIVEN",
    "NOTICE",     "WHOISINFO",     "OPTAKEN",     "KICKED",       "AVATARCHANGED",
    "NICKCHANGED", "MEMBERS",      "SERVERTEXT",  "CHANMSG",      "INPRIVAT",
    "LOGGEDIN",   "JOINED",        "TOPICCHANGED", "FINGERLIST",  "PONG",
    "INSREND",    "INSRBREAK",     "PRESENT",     "COLORCHANGED", "CHANDETAILS",
    "PARTED",     "DATETIME",      "SYNCTIME",    "MOBPROVLIST",  "SERVERVERSION",
    "QUIT",       "SERVERPING",    "SHORTLIST",   "STATECHANGED", "OFF",
    "RENAME",     "MEMBERSMORE",   "MEMBERJOINED", "CHANHISTORY",
};

}  // namespace

// kRequestNames has 40 entries, so 39 (HISTORY) is the last name; 40 and above give an empty view,
// and so does 0.
std::string_view RequestName(std::uint8_t code) {
    return code < kRequestNames.size() ? kRequestNames[code] : std::string_view();
}

// The same check on the 44 server entries: 43 gives CHANHISTORY and 44 gives empty.
std::string_view ServerMessageName(std::uint8_t code) {
    return code < kServerNames.size() ? kServerNames[code] : std::string_view();
}

}  // namespace quorix::protocol
