// WHOIS, WHOAMI, FINGER, USERPRESENT, NICK, AVATAR, COLOR, CHANGESEX, STATE,
// GETDATETIME, SYNCDATETIME, GETSERVVER and the file-exchange relay.

#include "common/date_time.h"
#include "protocol/notices.h"
#include "protocol/payload.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "server/core/accounts/chat_services.h"
#include "server/core/channels/cut_to_frame.h"
#include "server/core/handlers/register_handlers.h"
#include "server/core/server_engine.h"
#include "server/core/version.h"
#include "server/core/userinfo/audience.h"
#include "server/core/userinfo/file_relay.h"
#include "server/core/userinfo/nick_change.h"
#include "server/core/userinfo/whois.h"

namespace quorix::server {

namespace {

using protocol::RequestCode;
using protocol::ServerCode;

// Wraps text in double quotes for log lines; quotes inside the text are left as they are.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

void SendWhoisInfo(Request& r, const std::string& payload) {
    r.server.SendToUser(r.user, protocol::PayloadWriter(ServerCode::WHOISINFO, payload.size()).Text(payload).Take());
}

void OnWhois(Request& r) {
    const std::string nickname = protocol::ParseWhois(r.payload);
    // WhoisPayload returns an empty string for an unknown nickname, and that empty result selects
    // the notice below.
    const std::string info = WhoisPayload(r.server.state(), nickname);
    // Activity is updated and the request logged whether or not the user was found.
    r.user.lastActivity = datetime::Now();
    r.server.protocol("User " + Quoted(r.user.nickname) + " send WHOIS request about user " + Quoted(nickname));
    if (info.empty()) r.server.SendNotice(r.user.connection, protocol::kNoticeUnknownUser);
    else SendWhoisInfo(r, info);
}

void OnWhoAmI(Request& r) {
    const std::string info = WhoisPayload(r.server.state(), r.user.nickname);
    r.user.lastActivity = datetime::Now();
    r.server.protocol("User " + Quoted(r.user.nickname) + " send WHOAMI request");
    // WHOAMI sends the payload even if it is empty, whereas WHOIS would send a notice instead.
    SendWhoisInfo(r, info);
}

void OnFinger(Request& r) {
    bool cut = false;
    // BuildFingerList reports through `cut` when it had to shorten the list; the list is still
    // sent either way.
    const std::string list =
        protocol::BuildFingerList(FingerRecords(r.server.state(), protocol::ParseFinger(r.payload)), &cut);
    if (cut) LogCutOnce(r.server, ServerCode::FINGERLIST, kListCut);
    r.server.SendToUser(r.user, list);
}

void OnUserPresent(Request& r) {
    const std::string nickname = protocol::ParseUserPresent(r.payload);
    const tuser* u = r.server.state().FindUserByNick(nickname);
    // An unknown user is reported before the self-check, so asking about oneself reaches the
    // second notice only while one's own nickname is registered.
    if (!u) return r.server.SendNotice(r.user.connection, protocol::kNoticeUnknownUser);
    if (nickname == r.user.nickname) return r.server.SendNotice(r.user.connection, protocol::kNoticeSelfPrivate);
    // The reply carries the found user's avatar and stored nickname, not the nickname as sent.
    r.server.SendToUser(r.user, protocol::BuildPresent({static_cast<uint8_t>(u->avatar), u->nickname}));
}

void OnNick(Request& r) { ChangeNickname(r.server, r.user, protocol::ParseNick(r.payload)); }

// AVATAR, COLOR and STATE: the audience gets nickname ¦ the payload as sent.
void TellAudience(Request& r, ServerCode code) {
    // The value is parsed into the user's record, but the audience receives the raw payload bytes
    // after the nickname field.
    SendToEach(r.server, ChangeAudience(r.server.state(), r.user),
               protocol::PayloadWriter(code).Field(r.user.nickname).Bytes(r.payload).Take());
}

void OnAvatar(Request& r) {
    r.user.avatar = protocol::ParseAvatar(r.payload);
    TellAudience(r, ServerCode::AVATARCHANGED);
    r.server.protocol("User " + Quoted(r.user.nickname) + " changed avatar");
}

void OnColor(Request& r) {
    // The colour is stored as the raw payload, without parsing.
    r.user.colour = std::string(r.payload);
    TellAudience(r, ServerCode::COLORCHANGED);
    r.server.protocol("User " + Quoted(r.user.nickname) + " changed color");
}

void OnChangeSex(Request& r) {
    // A sex change is only stored and logged; no one else is told.
    r.user.sex = protocol::ParseChangeSex(r.payload);
    r.server.protocol("User " + Quoted(r.user.nickname) + " changed sex");
}

// Maps the state codes 1 to 4 to words for the log; any other value yields an empty word, logged
// as "".
std::string_view StateWord(uint8_t state) {
    switch (state) {
        case 1: return "free";
        case 2: return "busy";
        case 3: return "gone";
        case 4: return "not working";
        default: return {};
    }
}

void OnState(Request& r) {
    r.user.state = protocol::ParseState(r.payload);
    TellAudience(r, ServerCode::STATECHANGED);
    // The stored state is narrowed to a byte for the lookup; a state of 2 logs "busy".
    r.server.protocol("User " + Quoted(r.user.nickname) + " changed state to: " +
                      Quoted(StateWord(static_cast<uint8_t>(r.user.state))));
}

void OnGetDateTime(Request& r) {
    r.server.SendToUser(r.user, protocol::BuildDateTime(datetime::FormatDateTime(datetime::Now())));
    r.server.protocol("User " + Quoted(r.user.nickname) + " send date&time information request");
}

void OnSyncDateTime(Request& r) {
    // Same formatted time as GETDATETIME, sent in a different frame.
    r.server.SendToUser(r.user, protocol::BuildSyncTime(datetime::FormatDateTime(datetime::Now())));
    r.server.protocol("User " + Quoted(r.user.nickname) + " send date&time synchonization request");
}

// GETSERVVER is answered without a log line.
void OnGetServVer(Request& r) { r.server.SendToUser(r.user, protocol::BuildServerVersion(ServerVersionText())); }

}  // namespace

void RegisterUserInfoHandlers(Dispatcher& dispatcher) {
    dispatcher.Register(protocol::CodeByte(RequestCode::WHOIS), OnWhois);
    dispatcher.Register(protocol::CodeByte(RequestCode::WHOAMI), OnWhoAmI);
    dispatcher.Register(protocol::CodeByte(RequestCode::FINGER), OnFinger);
    dispatcher.Register(protocol::CodeByte(RequestCode::USERPRESENT), OnUserPresent);
    dispatcher.Register(protocol::CodeByte(RequestCode::NICK), OnNick);
    dispatcher.Register(protocol::CodeByte(RequestCode::AVATAR), OnAvatar);
    dispatcher.Register(protocol::CodeByte(RequestCode::COLOR), OnColor);
    dispatcher.Register(protocol::CodeByte(RequestCode::CHANGESEX), OnChangeSex);
    dispatcher.Register(protocol::CodeByte(RequestCode::STATE), OnState);
    dispatcher.Register(protocol::CodeByte(RequestCode::GETDATETIME), OnGetDateTime);
    dispatcher.Register(protocol::CodeByte(RequestCode::SYNCDATETIME), OnSyncDateTime);
    dispatcher.Register(protocol::CodeByte(RequestCode::GETSERVVER), OnGetServVer);
    // The file-exchange relay handlers register on the same dispatcher, after all the others.
    RegisterRelayHandlers(dispatcher);
}

}  // namespace quorix::server
