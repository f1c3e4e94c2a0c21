#include "server/admin/console/config_commands.h"

#include "common/text.h"
#include "server/admin/system_variables.h"
#include "server/core/server_engine.h"

namespace quorix::server {

std::string VarsCommand(AdminContext& cx, std::string_view) {
    std::string text = ListVariables(cx.server.settings());
    cx.server.protocol(text, false);
    return text;
}

std::string GetVarCommand(AdminContext& cx, std::string_view argument) {
    std::string text = GetVariable(cx.server.settings(), argument);
    cx.server.protocol(text, false);
    return text;
}

std::string SetVarCommand(AdminContext& cx, std::string_view argument) {
    return SetVariable(cx.server.settings(), argument);
}

std::string StoreConfCommand(AdminContext& cx, std::string_view) {
    std::string text = StoreConfig(cx.server.iniFile(), cx.server.settings());
    cx.server.protocolLines(text);  // the path and the fingerprint on lines of their own
    return text;
}

std::string LoadConfCommand(AdminContext& cx, std::string_view) {
    std::string text = LoadConfig(cx.server.iniFile(), cx.server.settings());
    cx.server.protocolLines(text);  // the path and the fingerprint on lines of their own
    return text;
}

std::string CertCommand(AdminContext& cx, std::string_view argument) {
    while (!argument.empty() && argument.front() == ' ') argument.remove_prefix(1);
    while (!argument.empty() && argument.back() == ' ') argument.remove_suffix(1);
    if (text::EqualsNoCaseAscii(argument, "RELOAD")) return cx.server.ReloadCertificate();  // logged there
    std::string text = argument.empty() ? cx.server.CertificateText()
                                        : "CERT shows the TLS certificate in use; CERT RELOAD reads it again";
    cx.server.protocolLines(text);  // the path and the fingerprint on lines of their own
    return text;
}

}  // namespace quorix::server
