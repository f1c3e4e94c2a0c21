#include "client/tools/options_apply.h"

#include "client/core/client_core.h"
#include "client/settings/autostart.h"
#include "protocol/requests.h"

namespace quorix::client {

namespace {

// One request for a changed profile value, with its "<command>" line.
void SendChange(ClientCore& core, const std::string& request, const std::string& typed) {
    core.UserSaySomething();
    core.SendCommand(request);
    core.Protocol(core.texts().Message(msg::kCommand) + " " + typed, true, kIconOwn);
}

void RefreshChannels(ClientCore& core) {
    for (const auto& ch : core.state().channels())
        emit core.state().windowChanged(WindowKind::Channel, ch->caption(), Change::OwnNick);
}

bool SameFolders(const Folders& a, const Folders& b) {
    return a.scripts == b.scripts && a.temp == b.temp && a.logs == b.logs && a.files == b.files &&
           a.language == b.language && a.colors == b.colors;
}

}  // namespace

OptionsShown RememberShown(const ClientSettings& s) { return {s.nickname, s.color, s.avatar, s.sex}; }

ApplyResult ApplyOptions(ClientCore& core, const ClientSettings& edited, const std::vector<std::string>& badWords,
                         OptionsShown& shown, const std::filesystem::path& program) {
    ApplyResult result;
    userdata& u = core.user();
    const bool connected = core.connection().IsConnected();
    const int oldHotKey = u.hotkey;
    const Folders oldFolders = u.dirs;
    const std::string scheme = u.colorscheme;

    // 1-2: port, keep-alive time (the running keep-alive takes it), servers.
    u.port = edited.port;
    u.pingtime = edited.pingtime;
    core.connection().SetKeepAliveMinutes(u.pingtime);
    u.servers = edited.servers;
    u.hostIndex = edited.hostIndex;
    u.host = CurrentServerAddress(u);

    // 3-6: profile; the server hears each change once, while connected.
    u.name = edited.name;
    u.email = edited.email;
    u.www = edited.www;
    u.nickname = edited.nickname;
    if (u.nickname != shown.nickname) {
        if (connected) SendChange(core, protocol::BuildNick(u.nickname), "/nick " + u.nickname);
        emit core.state().nicknameChanged();
    }
    u.alternate = edited.alternate;
    u.password = edited.password;
    u.color = edited.color;
    if (u.color != shown.color) {
        if (connected) SendChange(core, protocol::BuildColor(u.color & 0xFFFFFFu), "/color " + std::to_string(u.color));
        RefreshChannels(core);  // the input lines take the new colour either way
    }
    u.avatar = edited.avatar;
    if (u.avatar != shown.avatar && connected)
        SendChange(core, protocol::BuildAvatar(static_cast<std::uint8_t>(u.avatar)), "/avatar " + std::to_string(u.avatar));
    u.sex = edited.sex;
    if (u.sex != shown.sex && connected) {
        SendChange(core, protocol::BuildChangeSex(u.sex), "/sex " + std::to_string(u.sex));
        RefreshChannels(core);
    }
    shown = RememberShown(u);

    // 7: the autostart entry, on every apply.
    SetRunAtStart(edited.RunAtStartWin, program, core.folders().program);

    // 8-12: everything else as the dialog holds it; the scheme in force stays.
    static_cast<ClientSettings&>(u) = edited;
    u.host = CurrentServerAddress(u);
    u.colorscheme = scheme;
    result.hotKeyChanged = u.hotkey != oldHotKey;
    if (!SameFolders(oldFolders, u.dirs)) {
        core.ResolveFolders();
        result.foldersChanged = true;
    }
    u.badWords.SetWords(badWords);

    // 13-14: the scheme, client.ini, the bad words.
    if (const auto file = SchemePath(core.folders().colors, u.colorscheme); !file.empty()) SaveScheme(file, core.scheme());
    core.ColorizeAll();
    result.settingsSaved = core.SaveSettings();
    result.badWordsSaved = u.badWords.Save(core.folders().badWordsFile());
    return result;
}

bool CheckMinimalParams(const std::string& server, const std::string& port, const std::string& nickname) {
    return !server.empty() && !port.empty() && !nickname.empty();
}

}  // namespace quorix::client
