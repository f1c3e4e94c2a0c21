#include "client/core/login_request.h"

#include "common/unicode_text.h"
#include "protocol/requests.h"

namespace quorix::client {

std::string BuildLoginRequest(const ClientSettings& user) {
    protocol::LoginRequest login;
    login.nickname = user.nickname;
    login.sex = user.sex;
    login.altNickname = user.alternate;
    // LOGIN is always 1251. The settings keep these 1251 where 1251 holds
    // them, else UTF-8: personal texts go in their closest 1251 form, the
    // password as kept, so that its bytes (and the server's hash) never vary.
    auto closest = [](const std::string& kept) { return text::Utf8To1251Counted(text::Utf8FromWhereItHolds(kept)).text; };
    login.realName = closest(user.name);
    login.email = closest(user.email);
    login.web = closest(user.www);
    login.password = user.password;
    login.avatar = static_cast<std::uint8_t>(user.avatar);
    // The colour goes as bits 16-23, 8-15, 0-7 of the Windows value.
    login.colour = user.color & 0xFFFFFFu;
    // Member lists are kept from changes: a big channel's joins cost a small
    // message each instead of the whole list. A file offer's question names
    // the files offered. Text goes as UTF-8 once the server has taken it.
    login.version = protocol::VersionWithFeatures(protocol::kFeatureMemberChanges | protocol::kFeatureUnicode |
                                                  protocol::kFeatureFileOffers);
    return protocol::BuildLogin(login);
}

}  // namespace quorix::client
