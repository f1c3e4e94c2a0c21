#include "client/core/login_request.h"

#include "protocol/requests.h"

namespace quorix::client {

std::string BuildLoginRequest(const ClientSettings& user) {
    protocol::LoginRequest login;
    login.nickname = user.nickname;
    login.sex = user.sex;
    login.altNickname = user.alternate;
    login.realName = user.name;
    login.email = user.email;
    login.web = user.www;
    login.password = user.password;
    login.avatar = static_cast<std::uint8_t>(user.avatar);
    // The colour goes as bits 16-23, 8-15, 0-7 of the Windows value.
    login.colour = user.color & 0xFFFFFFu;
    // Member lists are kept from changes: a big channel's joins cost a small
    // message each instead of the whole list. A file offer's question names
    // the files offered.
    login.version = protocol::VersionWithFeatures(protocol::kFeatureMemberChanges | protocol::kFeatureFileOffers);
    return protocol::BuildLogin(login);
}

}  // namespace quorix::client
