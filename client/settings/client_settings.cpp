/*
 * Reads ClientSettings from client.ini, writes them back, and merges edited settings into a live
 * copy. Tables tie ini keys to member pointers: flags and numbers in [options], texts across
 * several sections, and folders in [dirs]. LoadSettings, SaveSettings and CopyChangedSettings all
 * walk the same tables, so an entry added to a table is loaded, saved and merged at once. Servers,
 * password, the other user fields and sounds are handled by hand around the tables.
 */
#include "client/settings/client_settings.h"

#include <optional>
#include <string_view>

#include "common/ini_file.h"
#include "common/secrets.h"

namespace quorix::client {

namespace {

// One entry serves loading, saving and merging of a bool member in [options].
struct BoolKey {
    std::string_view key;
    bool ClientSettings::*field;
};
// The same for int members; their values are read through ClampedInt.
struct IntKey {
    std::string_view key;
    int ClientSettings::*field;
};
// Text keys carry their own section, since they spread over [user], [options] and [scripts].
struct TextKey {
    std::string_view section;
    std::string_view key;
    std::string ClientSettings::*field;
};

// Keys in the spelling the client writes them; defaults come from the
// member initialisers of ClientSettings.
constexpr BoolKey kOptionFlags[] = {
    {"RunAtStartWin", &ClientSettings::RunAtStartWin},
    {"ShowSplash", &ClientSettings::ShowSplash},
    {"DisableChat", &ClientSettings::DisableChat},
    {"DisableWhiteBoard", &ClientSettings::DisableWhiteBoard},
    {"AutoConnect", &ClientSettings::AutoConnect},
    {"ReConnect", &ClientSettings::ReConnect},
    {"SyncDateTimeAtStart", &ClientSettings::SyncDateTimeAtStart},
    {"ShowServTools", &ClientSettings::ShowServTools},
    {"ShowChanTools", &ClientSettings::ShowChanTools},
    {"ShowMainToolBar", &ClientSettings::ShowMainToolBar},
    {"HideAfterSuccess", &ClientSettings::HideAfterSuccess},
    {"FlashOnTaskBar", &ClientSettings::flashontaskbar},
    {"PopupBaloonHint", &ClientSettings::popupbaloonhint},
    {"MaximizeAfterOpen", &ClientSettings::maximizeafteropen},
    {"PopupOnChatPhrase", &ClientSettings::popupOnChatPhrase},
    {"PopupOnPrivateChat", &ClientSettings::popupOnPrivateChat},
    {"PopupOnWhiteboard", &ClientSettings::PopupOnWhiteboard},
    {"PopupOnBroadcast", &ClientSettings::popupOnBroadcast},
    {"ShowMsg", &ClientSettings::showmsg},
    {"msgJoin", &ClientSettings::msgjoin},
    {"msgLeave", &ClientSettings::msgleave},
    {"msgQuit", &ClientSettings::msgquit},
    {"msgGetOp", &ClientSettings::msggetop},
    {"msgLostOp", &ClientSettings::msglostop},
    {"msgNick", &ClientSettings::msgnick},
    {"msgTopic", &ClientSettings::msgtopic},
    {"msgAvatar", &ClientSettings::msgavatar},
    {"msgPINGPONG", &ClientSettings::msgpingpong},
    {"msgKick", &ClientSettings::msgkick},
    {"msgColor", &ClientSettings::msgcolor},
    {"DisableEmotions", &ClientSettings::disableemotions},
    {"NickOrName", &ClientSettings::NickOrName},
    {"PlaySounds", &ClientSettings::PlaySounds},
    {"LogServer", &ClientSettings::logserver},
    {"LogChannels", &ClientSettings::logchannels},
    {"LogPrivates", &ClientSettings::logprivates},
    {"LogBroadcast", &ClientSettings::logbroadcast},
    {"LogSMS", &ClientSettings::logsms},
    {"SaveHistory", &ClientSettings::savehistory},
    {"DateStamp", &ClientSettings::datestamp},
    {"TimeStamp", &ClientSettings::timestamp},
    {"BlockCloseButton", &ClientSettings::blockclosebutton},
};

// Only the int range is checked on load, so for example BadWordsFilter=7 loads as 7, which Filter
// then treats as off.
constexpr IntKey kOptionNumbers[] = {
    {"HotKey", &ClientSettings::hotkey},
    {"ActionClose", &ClientSettings::actionclose},
    {"ActionMinimize", &ClientSettings::actionminimize},
    {"BadWordsFilter", &ClientSettings::badwordsfilter},
};

// Each text is read with the member's current value as fallback, so a missing key keeps the
// initialiser's value.
constexpr TextKey kTexts[] = {
    {"user", "Name", &ClientSettings::name},
    {"user", "Email", &ClientSettings::email},
    {"user", "WWW", &ClientSettings::www},
    {"user", "Nickname", &ClientSettings::nickname},
    {"user", "Alternate", &ClientSettings::alternate},
    {"options", "Language", &ClientSettings::Language},
    {"options", "BadWordsReplaceTo", &ClientSettings::badwordsreplaceto},
    {"options", "ColorScheme", &ClientSettings::colorscheme},
    {"scripts", "autorun", &ClientSettings::autorunScript},
    {"scripts", "leave", &ClientSettings::leaveScript},
};

// Unlike the other tables, [dirs] keys are read with no fallback from the member.
struct FolderKey {
    std::string_view key;
    std::string Folders::*field;
};
constexpr FolderKey kFolders[] = {
    {"Scripts", &Folders::scripts}, {"Temp", &Folders::temp},
    {"Logs", &Folders::logs},       {"Files", &Folders::files},
    {"Language", &Folders::language}, {"Colors", &Folders::colors},
};

// Reads a 64-bit value and returns the fallback when it does not fit in 32 bits, so 3000000000
// gives the fallback rather than a wrapped negative number.
int ClampedInt(const IniDocument& ini, std::string_view section, std::string_view key,
               int fallback) {
    const int64_t value = ini.ReadInt(section, key, fallback);
    if (value < INT32_MIN || value > INT32_MAX) return fallback;
    return static_cast<int>(value);
}

// An entry's encrypted port sits beside it as "Secure<n>": a file without
// these keys reads as before, and a client that does not know them keeps
// them untouched.
const std::string kSecureKey = "Secure";
// Secure ports above this, or 0 and below, are stored as 0.
constexpr int kHighestPort = 65535;

// All count entries are allocated empty first, with count clamped to 0..kMaxServers, then filled
// in order.
void ReadServers(const IniDocument& ini, ClientSettings& s) {
    int count = ClampedInt(ini, "servers", "count", 0);
    if (count < 0) count = 0;
    if (count > kMaxServers) count = kMaxServers;
    s.servers.assign(count, ServerEntry{});
    for (int i = 1; i <= count; ++i) {
        const std::string key = std::to_string(i);
        const std::string value = ini.ReadString("servers", key);
        if (value.empty()) break;  // the entries after a gap stay empty
        s.servers[i - 1] = ParseServerEntry(value);
        // A missing or out-of-range Secure<n> key reads as 0.
        const int securePort = ClampedInt(ini, "servers", kSecureKey + key, 0);
        s.servers[i - 1].securePort = securePort > 0 && securePort <= kHighestPort ? securePort : 0;
    }
}

// Used when the caller passes no protector; it is built on first use and shared by loading and
// saving.
secrets::Protector& DefaultProtector() {
    static secrets::Protector protector;
    return protector;
}

}  // namespace

// One entry per sound event; the file comes from the event's default, and play keeps its member
// initialiser.
std::array<SoundSetting, kSoundEventCount> ClientSettings::DefaultSounds() {
    std::array<SoundSetting, kSoundEventCount> sounds;
    for (int i = 0; i < kSoundEventCount; ++i)
        sounds[i].file = std::string(SoundInfo(static_cast<SoundEvent>(i)).defaultFile);
    return sounds;
}

std::string CurrentServerAddress(const ClientSettings& settings) {
    // hostIndex is 1-based, so 0 or a row past the list means no current server and an empty
    // address.
    if (settings.hostIndex < 1 || settings.hostIndex > static_cast<int>(settings.servers.size()))
        return {};
    return settings.servers[settings.hostIndex - 1].address;
}

ClientSettings LoadSettings(const std::filesystem::path& file, secrets::Protector* protector) {
    const IniDocument ini = IniDocument::Load(file);
    ClientSettings s;
    ReadServers(ini, s);
    // The host is resolved after the servers are read: Host=2 with three entries takes the second
    // entry's address.
    s.hostIndex = ClampedInt(ini, "network", "Host", 0);
    s.host = CurrentServerAddress(s);
    // Port and ping time fall back to their defaults only when the key is missing or outside the
    // int range; zero or negative values are kept.
    s.port = ClampedInt(ini, "network", "Port", kDefaultPort);
    s.pingtime = ClampedInt(ini, "network", "PingTime", kDefaultPingMinutes);

    for (const TextKey& t : kTexts) s.*t.field = ini.ReadString(t.section, t.key, s.*t.field);
    const std::string stored = ini.ReadString("user", "Password");
    // The stored text is decoded by the caller's protector, or else by the shared default one.
    s.password = (protector ? *protector : DefaultProtector()).Unprotect(stored);
    const int sex = ClampedInt(ini, "user", "Sex", 0);
    // Any stored sex outside 0..2 becomes 0.
    s.sex = sex >= 0 && sex <= 2 ? static_cast<std::uint8_t>(sex) : 0;
    s.avatar = ClampedInt(ini, "user", "Avatar", 0);
    // Color skips ClampedInt and is converted straight to 32 bits unsigned, so only the low 32
    // bits of a larger value remain.
    s.color = static_cast<std::uint32_t>(ini.ReadInt("user", "Color", 0));

    for (const BoolKey& b : kOptionFlags) s.*b.field = ini.ReadBool("options", b.key, s.*b.field);
    for (const IntKey& n : kOptionNumbers)
        s.*n.field = ClampedInt(ini, "options", n.key, s.*n.field);
    // A missing key is handed on as the text "no".
    ReadHistoryEvents(ini.ReadString("options", "LoadHistoryEvents", "no"), s.LoadHistoryEvents);

    for (int i = 0; i < kSoundEventCount; ++i) {
        const SoundEventInfo& info = SoundInfo(static_cast<SoundEvent>(i));
        s.sounds[i].file = ini.ReadString("sounds", info.key, s.sounds[i].file);
        // A play flag defaults to true when its key is missing, whatever the member's initial
        // value.
        s.sounds[i].play = ini.ReadBool("sounds", std::string(info.key) + "_play", true);
    }
    for (const FolderKey& f : kFolders) s.dirs.*f.field = ini.ReadString("dirs", f.key);
    return s;
}

bool SaveSettings(const std::filesystem::path& file, const ClientSettings& s,
                  secrets::Protector* protector) {
    // Never replace a file that exists but could not be read: its other
    // sections would be lost.
    std::optional<IniDocument> loaded = IniDocument::TryLoad(file);
    if (!loaded) return false;
    IniDocument& ini = *loaded;

    // count follows the list's size. Older entries with higher numbers stay in the file, but
    // ReadServers never reads past count.
    ini.WriteInt("servers", "count", static_cast<int64_t>(s.servers.size()));
    for (std::size_t i = 0; i < s.servers.size(); ++i) {
        const std::string key = std::to_string(i + 1);
        ini.WriteString("servers", key, FormatServerEntry(s.servers[i]));
        // Plain entries get no key, unless one is left from an earlier list.
        if (s.servers[i].securePort > 0 || ini.Has("servers", kSecureKey + key))
            ini.WriteInt("servers", kSecureKey + key, s.servers[i].securePort);
    }
    ini.WriteInt("network", "Host", s.hostIndex);
    ini.WriteInt("network", "Port", s.port);
    ini.WriteInt("network", "PingTime", s.pingtime);

    for (const TextKey& t : kTexts) ini.WriteString(t.section, t.key, s.*t.field);
    // An empty password is written as an empty value and is never passed to Protect.
    ini.WriteString("user", "Password",
                    s.password.empty() ? std::string()
                                       : (protector ? *protector : DefaultProtector()).Protect(s.password));
    ini.WriteInt("user", "Sex", s.sex);
    ini.WriteInt("user", "Avatar", s.avatar);
    ini.WriteInt("user", "Color", s.color);

    for (const BoolKey& b : kOptionFlags) ini.WriteBool("options", b.key, s.*b.field);
    for (const IntKey& n : kOptionNumbers) ini.WriteInt("options", n.key, s.*n.field);
    ini.WriteString("options", "LoadHistoryEvents", FormatHistoryEvents(s.LoadHistoryEvents));

    for (int i = 0; i < kSoundEventCount; ++i) {
        const SoundEventInfo& info = SoundInfo(static_cast<SoundEvent>(i));
        ini.WriteString("sounds", info.key, s.sounds[i].file);
        ini.WriteBool("sounds", std::string(info.key) + "_play", s.sounds[i].play);
    }
    for (const FolderKey& f : kFolders) ini.WriteString("dirs", f.key, s.dirs.*f.field);
    // Every value is set in the document loaded from the file, so sections and keys this code does
    // not know survive the save.
    return ini.Save(file);
}

namespace {

template <typename T>
void TakeChanged(const T& before, const T& after, T& into) {
    // Only the == result matters. An unchanged field keeps into's own value, even if something
    // else has changed it since.
    if (!(before == after)) into = after;
}

}  // namespace

// Copies into the live record only the fields the editor changed between before and after. Values
// changed elsewhere in the meantime survive: if port stayed 6667 in before and after while into
// now holds 7000, into keeps 7000.
void CopyChangedSettings(const ClientSettings& before, const ClientSettings& after, ClientSettings& into) {
    // The servers list and the chosen entry go together: a row number means
    // nothing without its list.
    if (before.servers != after.servers || before.hostIndex != after.hostIndex) {
        into.servers = after.servers;
        into.hostIndex = after.hostIndex;
        // The host is recomputed from into's own list, the same way LoadSettings derives it.
        into.host = CurrentServerAddress(into);
    }
    TakeChanged(before.port, after.port, into.port);
    TakeChanged(before.pingtime, after.pingtime, into.pingtime);
    for (const TextKey& t : kTexts) TakeChanged(before.*t.field, after.*t.field, into.*t.field);
    TakeChanged(before.password, after.password, into.password);
    TakeChanged(before.sex, after.sex, into.sex);
    TakeChanged(before.avatar, after.avatar, into.avatar);
    TakeChanged(before.color, after.color, into.color);
    for (const BoolKey& b : kOptionFlags) TakeChanged(before.*b.field, after.*b.field, into.*b.field);
    for (const IntKey& n : kOptionNumbers) TakeChanged(before.*n.field, after.*n.field, into.*n.field);
    TakeChanged(before.LoadHistoryEvents, after.LoadHistoryEvents, into.LoadHistoryEvents);
    for (int i = 0; i < kSoundEventCount; ++i) {
        // File and play flag are merged separately, so switching a sound on or off keeps a file
        // chosen elsewhere.
        TakeChanged(before.sounds[i].file, after.sounds[i].file, into.sounds[i].file);
        TakeChanged(before.sounds[i].play, after.sounds[i].play, into.sounds[i].play);
    }
    for (const FolderKey& f : kFolders) TakeChanged(before.dirs.*f.field, after.dirs.*f.field, into.dirs.*f.field);
}

}  // namespace quorix::client
