/*
 * Applies the options dialog to the running client. It builds the wanted settings from only the
 * fields changed since the dialog opened and stores them on the user data. While connected, it
 * tells the server of changed profile values. It then re-resolves folders, saves the scheme,
 * client.ini and bad words, and reports what the caller still has to do. The folder-field helpers
 * keep client.ini from taking paths it did not hold.
 */
#include "client/tools/options_apply.h"

#include "client/core/client_core.h"
#include "client/settings/autostart.h"
#include "client/settings/file_names.h"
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

OptionsShown RememberShown(const ClientSettings& s) { return {s, s.avatar}; }

ApplyResult ApplyOptions(ClientCore& core, const ClientSettings& edited, const std::vector<std::string>& badWords,
                         OptionsShown& shown, const std::filesystem::path& program) {
    ApplyResult result;
    userdata& u = core.user();
    const bool connected = core.connection().IsConnected();
    // `inForce` copies the settings before any change. It is the yardstick for every "changed"
    // test below, since `u` is overwritten as the function goes.
    const ClientSettings inForce = u;
    ClientSettings wanted = inForce;
    CopyChangedSettings(shown.settings, edited, wanted);
    // The scheme file name and the language are never taken from the dialog, even when edited
    // there.
    wanted.colorscheme = inForce.colorscheme;
    wanted.Language = inForce.Language;

    // 1-2: port, keep-alive time (the running keep-alive takes it), servers.
    u.port = wanted.port;
    u.pingtime = wanted.pingtime;
    core.connection().SetKeepAliveMinutes(u.pingtime);
    u.servers = wanted.servers;
    u.hostIndex = wanted.hostIndex;
    u.host = CurrentServerAddress(u);

    // 3-6: profile; the server hears each change once, while connected.
    u.name = wanted.name;
    u.email = wanted.email;
    u.www = wanted.www;
    u.nickname = wanted.nickname;
    if (u.nickname != inForce.nickname) {
        if (connected) SendChange(core, protocol::BuildNick(u.nickname), "/nick " + u.nickname);
        emit core.state().nicknameChanged();
    }
    u.alternate = wanted.alternate;
    u.password = wanted.password;
    u.color = wanted.color;
    if (u.color != inForce.color) {
        // Only the low 24 bits of the colour go into the request, while the command line shows the
        // full value.
        if (connected) SendChange(core, protocol::BuildColor(u.color & 0xFFFFFFu), "/color " + std::to_string(u.color));
        RefreshChannels(core);  // the input lines take the new colour either way
    }
    u.avatar = wanted.avatar;
    // Compared with the avatar the server last heard of, not the one in force. While disconnected
    // nothing is sent, and `shown` still moves on below.
    if (u.avatar != shown.avatar && connected)
        SendChange(core, protocol::BuildAvatar(static_cast<std::uint8_t>(u.avatar)), "/avatar " + std::to_string(u.avatar));
    u.sex = wanted.sex;
    if (u.sex != inForce.sex && connected) {
        SendChange(core, protocol::BuildChangeSex(u.sex), "/sex " + std::to_string(u.sex));
        RefreshChannels(core);
    }

    // 7: the autostart entry, on every apply.
    SetRunAtStart(wanted.RunAtStartWin, program, core.folders().program);

    // 8-12: everything else as stored above.
    static_cast<ClientSettings&>(u) = wanted;
    shown = RememberShown(u);
    result.hotKeyChanged = u.hotkey != inForce.hotkey;
    if (!SameFolders(inForce.dirs, u.dirs)) {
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

std::string FolderFieldText(const std::string& setting, const std::string& settingInForce,
                            const std::filesystem::path& inForce) {
    if (setting != settingInForce || inForce.empty()) return setting;
    std::string text = TextFromPath(inForce);
    if (text.back() != '/') text += '/';
    return text;
}

std::string FolderFromField(const std::string& field, const std::string& shown, const std::string& setting) {
    return field == shown ? setting : field;
}

bool CheckMinimalParams(const std::string& server, const std::string& port, const std::string& nickname) {
    return !server.empty() && !port.empty() && !nickname.empty();
}

}  // namespace quorix::client
