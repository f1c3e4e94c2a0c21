/*
 * Loads server.ini into a ServerSettings, writes it back, resolves the stored folder prefixes into
 * absolute paths and rebuilds the list of interface language files. LoadServerSettings fills a
 * fresh ServerSettings section by section, where each key falls back to the default already in the
 * field. The folder keys are read before the language list is built, because the language folder
 * comes from them. SaveServerSettings writes into the loaded file, so keys this code does not know
 * stay. WriteSettings never writes floodrate or the history keys, so those keep whatever the
 * operator typed.
 */
#include "server/core/server_settings.h"

#include <algorithm>
#include <climits>
#include <system_error>

#include "common/ini_file.h"
#include "common/secrets.h"
#include "common/text.h"
#include "common/hot_keys.h"

namespace quorix::server {

namespace fs = std::filesystem;

namespace {

// Separates the lines of the server info text inside its single INI value.
constexpr char kFormFeed = '\f';
constexpr int kHighestPort = 65535;
constexpr int kMostFloodRate = 1000000;  // requests per second; anything above is a typing slip
constexpr int kMostHistoryLines = 100000;  // per channel
constexpr int kMostHistoryDays = 3650;

// The INI value is read as 64 bits, so a number outside int such as 5000000000 gives the fallback
// instead of a truncated value.
int ReadInt32(const IniDocument& ini, std::string_view section, std::string_view key,
              int fallback) {
    const int64_t value = ini.ReadInt(section, key, fallback);
    return value < INT_MIN || value > INT_MAX ? fallback : static_cast<int>(value);
}

// An integer that must lie in [low, high]; anything else is malformed.
int ReadIntInRange(const IniDocument& ini, std::string_view section, std::string_view key,
                   int fallback, int low, int high) {
    // Example: tlsport=70000 is above 65535, so the field keeps its fallback, which during a load
    // is the default 2006.
    const int value = ReadInt32(ini, section, key, fallback);
    return value < low || value > high ? fallback : value;
}

// Each key falls back to the field's current value, so a missing key keeps the default of the
// fresh ServerSettings being filled.
void LoadNetwork(const IniDocument& ini, ServerSettings& s) {
    s.port = ReadInt32(ini, "network", "port", s.port);
    s.rport = ReadInt32(ini, "network", "rport", s.rport);
    s.smtpHost = ini.ReadString("network", "smtp_host", s.smtpHost);
    s.smtpPort = ReadInt32(ini, "network", "smtp_port", s.smtpPort);
    s.tlsport = ReadIntInRange(ini, "network", "tlsport", s.tlsport, 0, kHighestPort);
    s.tlsrport = ReadIntInRange(ini, "network", "tlsrport", s.tlsrport, 0, kHighestPort);
    s.tlsCertificate = ini.ReadString("tls", "certificate", s.tlsCertificate);
    s.tlsKey = ini.ReadString("tls", "key", s.tlsKey);
}

void LoadOptions(const IniDocument& ini, ServerSettings& s) {
    // Reads one boolean key of [options], using the field's current value as its fallback.
    const auto flag = [&](std::string_view key, bool& field) {
        field = ini.ReadBool("options", key, field);
    };
    flag("autostart", s.autostart);
    flag("remoteadm", s.remoteadm);
    s.password = ini.ReadString("options", "password", s.password);
    s.attempts = ReadInt32(ini, "options", "attempts", s.attempts);
    flag("baniswrong", s.baniswrong);
    flag("timeoutclose", s.timeoutclose);
    s.timeout = ReadInt32(ini, "options", "timeout", s.timeout);
    // floodrate, like the [history] keys below, is only read here; WriteSettings never writes them
    // back.
    s.floodrate = ReadIntInRange(ini, "options", "floodrate", s.floodrate, 0, kMostFloodRate);
    flag("logserver", s.logserver);
    flag("logchannels", s.logchannels);
    flag("logprivates", s.logprivates);
    flag("logbroadcast", s.logbroadcast);
    flag("logsms", s.logsms);
    s.unicalnum = ini.ReadString("options", "unicalnum", s.unicalnum);
    // Only indexes of the hot key table are accepted, so a later lookup by hotKey stays inside it.
    s.hotKey = ReadIntInRange(ini, "options", "hotkey", s.hotKey, 0, kHotKeyCount - 1);
    flag("hideafterstart", s.hideAfterStart);
    flag("blockclosebutton", s.blockCloseButton);
    flag("maximizeafterstart", s.maximizeAfterStart);
    s.language = ini.ReadString("options", "Language", s.language);
    flag("showmaintoolbar", s.showMainToolBar);
    // The range 0 to 3 covers the filter modes off, replace with text, replace with "*" and
    // remove.
    s.badWordsFilter = ReadIntInRange(ini, "options", "badwordsfilter", s.badWordsFilter, 0, 3);
    s.badWordsReplaceTo = ini.ReadString("options", "badwordsreplaceto", s.badWordsReplaceTo);
    s.historyLines = ReadIntInRange(ini, "history", "lines", s.historyLines, 0, kMostHistoryLines);
    s.historyDays = ReadIntInRange(ini, "history", "days", s.historyDays, 0, kMostHistoryDays);
}

void LoadServerSection(const IniDocument& ini, ServerSettings& s) {
    s.name = ini.ReadString("server", "name");
    s.admin = ini.ReadString("server", "admin");
    s.email = ini.ReadString("server", "email");
    s.url = ini.ReadString("server", "url");
    // The stored value separates lines with form feeds; in memory every line ends in CR LF.
    s.info = InfoFromIni(ini.ReadString("server", "info"));
}

// Folder keys in the order they are written.
struct FolderKey {
    const char* key;
    std::string ServerFolders::*field;
};
constexpr FolderKey kFolderKeys[] = {
    {"scripts", &ServerFolders::scripts}, {"temp", &ServerFolders::temp},
    {"sounds", &ServerFolders::sounds},   {"logs", &ServerFolders::logs},
    {"language", &ServerFolders::language}, {"files", &ServerFolders::files},
    {"data", &ServerFolders::data},
};

// The extension is compared ignoring ASCII case, so "RUSSIAN.INI" counts as an INI file name.
bool IsIniFileName(const fs::path& file) {
    return text::EqualsNoCaseAscii(file.extension().string(), ".ini");
}

// A language file is far smaller; a bigger "*.ini" is not read to find out.
constexpr std::uintmax_t kLargestLanguageFile = 1u << 20;

// An empty key is not all digits, so a key with no name never marks a language file.
bool AllDigits(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A language file names its language (options/title) or holds window texts:
// a section other than options whose keys are all numbers. server.ini and
// other settings files in the same folder have neither, so they are never
// listed (nor kept) as a language.
bool IsLanguageFile(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    // The size is checked before the file is parsed, so a file that cannot be measured or is over
    // 1 MiB is never loaded.
    if (ec || size > kLargestLanguageFile || !IsIniFileName(file)) return false;
    const IniDocument ini = IniDocument::Load(file);
    // A title alone is enough to mark a language file, even without any window texts.
    if (!ini.ReadString("options", "title").empty()) return true;
    for (const std::string& section : ini.Sections()) {
        if (text::EqualsNoCaseAscii(section, "options")) continue;
        const std::vector<std::string> keys = ini.Keys(section);
        // A section with no keys does not count; otherwise every key name must be made only of
        // digits.
        if (!keys.empty() && std::all_of(keys.begin(), keys.end(), AllDigits)) return true;
    }
    return false;
}

// Starts from an empty list and index 0, so a folder that cannot be read leaves no languages and
// no selection.
void LoadLanguages(const fs::path& folder, const fs::path& iniFile, ServerSettings& s) {
    s.languages.clear();
    s.languageIndex = 0;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && IsIniFileName(it->path())) files.push_back(it->path());
    }
    // Sorting by path gives name order, so which files are cut off at kMaxLanguages does not
    // depend on directory order.
    std::sort(files.begin(), files.end());
    bool currentIsOther = false;  // `Language` names a file that holds no language
    for (const fs::path& file : files) {
        const std::string fileName = file.filename().string();
        // The settings file itself is never listed, even when it lies in the language folder.
        const bool language = !fs::equivalent(file, iniFile, ec) && IsLanguageFile(file);
        if (!language) {
            // Example: Language=server.ini names a file that holds no language, so the choice
            // falls back to english.ini below.
            if (fileName == s.language) currentIsOther = true;
            continue;
        }
        if (s.languages.size() >= kMaxLanguages) break;
        // A file without options/title is listed under its file name.
        s.languages.push_back({fileName, ReadIniString(file, "options", "title", fileName)});
    }
    if (currentIsOther) s.language = kEnglishLanguageFile;
    // Example: with a.ini and english.ini listed, Language=english.ini gives languageIndex 2; a
    // file not in the list leaves 0.
    for (std::size_t i = 0; i < s.languages.size(); ++i)
        if (s.languages[i].fileName == s.language) s.languageIndex = static_cast<int>(i) + 1;
}

void WriteSettings(IniDocument& ini, const ServerSettings& s) {
    ini.WriteInt("network", "port", s.port);
    ini.WriteInt("network", "rport", s.rport);
    ini.WriteString("network", "smtp_host", s.smtpHost);
    ini.WriteInt("network", "smtp_port", s.smtpPort);
    ini.WriteInt("network", "tlsport", s.tlsport);
    ini.WriteInt("network", "tlsrport", s.tlsrport);

    ini.WriteBool("options", "autostart", s.autostart);
    ini.WriteBool("options", "remoteadm", s.remoteadm);
    ini.WriteString("options", "password", s.password);
    ini.WriteInt("options", "attempts", s.attempts);
    ini.WriteBool("options", "baniswrong", s.baniswrong);
    ini.WriteBool("options", "timeoutclose", s.timeoutclose);
    ini.WriteInt("options", "timeout", s.timeout);
    ini.WriteBool("options", "logserver", s.logserver);
    ini.WriteBool("options", "logchannels", s.logchannels);
    ini.WriteBool("options", "logprivates", s.logprivates);
    ini.WriteBool("options", "logbroadcast", s.logbroadcast);
    ini.WriteBool("options", "logsms", s.logsms);
    ini.WriteString("options", "unicalnum", s.unicalnum);
    ini.WriteInt("options", "HotKey", s.hotKey);
    ini.WriteBool("options", "HideAfterStart", s.hideAfterStart);
    ini.WriteBool("options", "BlockCloseButton", s.blockCloseButton);
    ini.WriteBool("options", "MaximizeAfterStart", s.maximizeAfterStart);
    ini.WriteString("options", "Language", s.language);
    ini.WriteBool("options", "ShowMainToolBar", s.showMainToolBar);
    ini.WriteInt("options", "BadWordsFilter", s.badWordsFilter);
    ini.WriteString("options", "BadWordsReplaceTo", s.badWordsReplaceTo);

    ini.WriteString("server", "name", s.name);
    ini.WriteString("server", "admin", s.admin);
    ini.WriteString("server", "email", s.email);
    ini.WriteString("server", "url", s.url);
    ini.WriteString("server", "info", InfoToIni(s.info));

    // The folder keys are written in table order, the same keys LoadServerSettings reads.
    for (const FolderKey& folder : kFolderKeys) {
        ini.WriteString("dirs", folder.key, s.dirs.*folder.field);
    }

    ini.WriteString("tls", "certificate", s.tlsCertificate);
    ini.WriteString("tls", "key", s.tlsKey);
}

}  // namespace

// Example: prefix "logs\\" in /srv/q becomes "logs/", then /srv/q/logs/, and finally /srv/q/logs.
// An empty prefix gives the program folder itself.
fs::path ResolveFolder(const fs::path& programDir, const std::string& prefix) {
    std::string portable = prefix;
    std::replace(portable.begin(), portable.end(), '\\', '/');
    fs::path folder(portable);
    if (folder.is_relative()) folder = programDir / folder;
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    // If the path cannot be made absolute, the joined path is normalized as it is.
    fs::path normal = (ec ? folder : absolute).lexically_normal();
    // Stored prefixes end with a separator; the folder itself does not.
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

fs::path ProgramDirOf(const fs::path& iniFile) {
    std::error_code ec;
    fs::path absolute = fs::absolute(iniFile, ec);
    // A relative ini path is made absolute first, so a bare "server.ini" still gives a real folder
    // rather than an empty one.
    return (ec ? iniFile : absolute).parent_path();
}

fs::path ServerSettings::DataFile(const fs::path& programDir, const std::string& fileName) const {
    return ResolveFolder(programDir, dirs.data) / fileName;
}

fs::path ServerSettings::TempFile(const fs::path& programDir, const std::string& fileName) const {
    return ResolveFolder(programDir, dirs.temp) / fileName;
}

fs::path ServerSettings::LogsFolder(const fs::path& programDir) const {
    return ResolveFolder(programDir, dirs.logs);
}

// A folder set in [dirs] always wins. Otherwise the program folder is kept unless it lacks
// english.ini and the installed folder has one.
fs::path ServerSettings::LanguageFolder(const fs::path& programDir, const fs::path& installedData) const {
    const fs::path folder = ResolveFolder(programDir, dirs.language);
    if (!dirs.language.empty() || installedData.empty()) return folder;
    std::error_code ec;
    const fs::path installed = installedData / "language";
    if (fs::exists(folder / kEnglishLanguageFile, ec) || !fs::exists(installed / kEnglishLanguageFile, ec))
        return folder;
    return installed;
}

// Each piece up to a form feed becomes one line ending in CR LF. Example: "a\fb" and "a\fb\f" both
// give "a\r\nb\r\n", and an empty value gives an empty text.
std::string InfoFromIni(const std::string& stored) {
    std::string text;
    std::size_t start = 0;
    while (start < stored.size()) {
        std::size_t end = stored.find(kFormFeed, start);
        if (end == std::string::npos) end = stored.size();
        text.append(stored, start, end - start).append("\r\n");
        start = end + 1;
    }
    return text;
}

// Example: "a\r\nb" and "a\rb" both give "a\fb\f", which InfoFromIni turns back into "a\r\nb\r\n".
std::string InfoToIni(const std::string& text) {
    // Lines break at CR LF, and also at a lone CR or LF: either would end
    // the INI line and spill the rest of the message into the file.
    std::string stored;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        stored.append(text, start, end - start).push_back(kFormFeed);
        start = end;
        // A CR followed by LF is taken as one break; a lone CR or a lone LF is also one break.
        if (start < text.size() && text[start] == '\r') ++start;
        if (start < text.size() && text[start] == '\n') ++start;
    }
    return stored;
}

// The result is built in a fresh ServerSettings and moved in at the end, so `settings` is replaced
// even when the file is missing, and then holds only defaults.
bool LoadServerSettings(const fs::path& iniFile, ServerSettings& settings) {
    std::error_code ec;
    const bool exists = fs::is_regular_file(iniFile, ec);
    const IniDocument ini = IniDocument::Load(iniFile);
    ServerSettings loaded;
    LoadNetwork(ini, loaded);
    LoadOptions(ini, loaded);
    LoadServerSection(ini, loaded);
    for (const FolderKey& folder : kFolderKeys) {
        // The folders must be read before the line below, because LanguageFolder depends on
        // dirs.language.
        loaded.dirs.*folder.field = ini.ReadString("dirs", folder.key);
    }
    LoadLanguages(loaded.LanguageFolder(ProgramDirOf(iniFile)), iniFile, loaded);
    settings = std::move(loaded);
    return exists;
}

bool SaveServerSettings(const fs::path& iniFile, ServerSettings& settings) {
    // Works on a copy, so a failed save leaves the password in memory as it was.
    ServerSettings toWrite = settings;
    if (!toWrite.password.empty() && !secrets::IsPasswordHash(toWrite.password)) {
        // Without a hash the plain value stays, rather than losing the password.
        std::string hash = secrets::HashPassword(toWrite.password);
        // An empty hash means hashing failed, and the plain value is written instead.
        if (!hash.empty()) toWrite.password = std::move(hash);
    }
    // Writing into the file's own loaded contents keeps sections and keys that WriteSettings does
    // not touch.
    IniDocument ini = IniDocument::Load(iniFile);
    WriteSettings(ini, toWrite);
    if (!ini.Save(iniFile)) return false;
    // The hash replaces the plain password in memory only after the file is written.
    settings.password = toWrite.password;
    return true;
}

bool FixFirstRunFolders(const fs::path& programDir, const fs::path& iniFile) {
    std::error_code ec;
    const fs::path marker = programDir / "temp" / "first.tmp";
    // The marker is removed before the keys are written, so a marker triggers the fix-up at most
    // once.
    if (!fs::exists(marker, ec)) return false;
    fs::remove(marker, ec);
    // An empty prefix resolves to the normalized program folder without a trailing separator.
    const fs::path base = ResolveFolder(programDir, {});
    static constexpr const char* kKeys[][2] = {
        {"Scripts", "scripts"}, {"Temp", "temp"}, {"Logs", "logs"},     {"Files", "files"},
        {"Data", "data"},       {"Sounds", "sounds"}, {"Language", "language"},
    };
    IniDocument ini = IniDocument::Load(iniFile);
    for (const auto& [key, subfolder] : kKeys) {
        // Written with "/" separators and a trailing "/", which are the prefix forms that
        // ResolveFolder reads back.
        ini.WriteString("dirs", key, (base / subfolder).generic_string() + "/");
    }
    return ini.Save(iniFile);
}

}  // namespace quorix::server
