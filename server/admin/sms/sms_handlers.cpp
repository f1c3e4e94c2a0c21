/*
 * Registers the two SMS requests with the dispatcher and loads the provider list when
 * serverListsLoaded fires. OnGetMobProv answers with each provider's code and name.
 * user_sendsms2mobile builds an SmsJob from the request and the settings and hands it to the
 * gateway.
 */
#include "server/admin/sms/sms_handlers.h"

#include "common/unicode_text.h"
#include "protocol/codes.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "server/admin/sms/sms_gateway.h"
#include "server/core/server_engine.h"

namespace quorix::server {

void InstallSmsGateway(ServerEngine& server) {
    server.dispatcher().Register(protocol::CodeByte(protocol::RequestCode::GETMOBPROV), OnGetMobProv);
    server.dispatcher().Register(protocol::CodeByte(protocol::RequestCode::SMS), user_sendsms2mobile);
    // The gateway is created here so the load is connected before the lists are loaded. Using the
    // gateway as the context object ends the connection when the gateway is destroyed.
    SmsGateway& gateway = SmsGateway::Of(server);
    QObject::connect(&server, &ServerEngine::serverListsLoaded, &gateway, [&gateway] { gateway.LoadAtStart(); });
}

void OnGetMobProv(Request& r) {
    r.server.protocol("User \"" + r.user.nickname + "\" send mobile providers list request");
    std::vector<protocol::MobileProvider> list;
    // Clients get only the code and name; the gate stays on the server.
    for (const MobileProviderRecord& p : SmsGateway::Of(r.server).providers().providers())
        list.push_back({p.code, p.name});
    r.server.SendToUser(r.user, protocol::BuildMobProvList(list));
}

void user_sendsms2mobile(Request& r) {
    const protocol::SmsRequest sms = protocol::ParseSms(r.payload);
    SmsGateway& gateway = SmsGateway::Of(r.server);
    // An unknown provider code gives an empty gate and name, and nothing here stops on that.
    const std::string gate = gateway.providers().ProviderGate(sms.provider);
    const std::string providerName = gateway.providers().ProviderName(sms.provider);
    const std::string destination = DestinationAddress(gate, sms.phone);
    // Without the user's address there is no sender: nothing is sent.
    if (r.user.email.empty()) return;

    const ServerSettings& settings = r.server.settings();
    SmsJob job;
    job.smtp = {settings.smtpHost, settings.smtpPort};
    // The mail is built from the server's address in settings.email together with the user's nick,
    // real name and address.
    job.mail = BuildSmsMail(settings.email, r.user.nickname, r.user.realName, r.user.email, sms.recipientName,
                            destination, text::Utf8To1251Counted(sms.text).text);  // the gateway's mail is 1251
    job.nick = r.user.nickname;
    job.connection = r.user.connection;
    job.providerName = providerName;
    // The phone number and recipient name go into log lines, so line breaks are removed from them.
    job.phone = WithoutLineBreaks(sms.phone);
    job.recipientName = WithoutLineBreaks(sms.recipientName);
    // The original text is kept for SmsLog, while the mail carries the 1251 version.
    job.text = sms.text;
    // When Submit refuses a job it writes its own log line, so the result is not used here.
    gateway.Submit(std::move(job));
}

}  // namespace quorix::server
