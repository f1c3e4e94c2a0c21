#pragma once
// The server's configuration file server.ini and the settings it holds while
// the server runs. Other parts read the settings from memory, never the file.

#include "common/installed_data.h"
#include "server/core/abuse_limits.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quorix::server {

// The language file every language folder has: the English texts.
inline constexpr char kEnglishLanguageFile[] = "english.ini";

// One interface language file of the language folder.
struct LanguageEntry {
    std::string fileName;  // without folder
    std::string title;     // options/title of the file, or the file name
};

// The language list holds at most this many files; further "*.ini" files
// (after sorting by name) are left out.
inline constexpr std::size_t kMaxLanguages = 128;

// Working folders, each a prefix to which a file name is appended. Empty or
// relative prefixes are taken relative to the program folder.
struct ServerFolders {
    std::string scripts, temp, sounds, logs, language, files, data;
};

// Field names follow the keys of server.ini.
struct ServerSettings {
    // [network]
    int port = 2004;
    int rport = 2005;
    std::string smtpHost;
    int smtpPort = 25;
    int tlsport = 2006;  // the chat over TLS; 0 off
    int tlsrport = 0;    // remote administration over TLS; 0 off
    // [tls] certificate chain and key files (PEM); both empty: a
    // self-signed pair in the data folder, made at the first start.
    std::string tlsCertificate;
    std::string tlsKey;
    // [options]
    bool autostart = false;
    bool remoteadm = true;
    std::string password;  // as stored: a hash, or an older plain value
    int attempts = 3;
    bool baniswrong = true;
    bool timeoutclose = true;
    int timeout = 10;  // minutes
    bool logserver = true;
    bool logchannels = true;
    bool logprivates = true;
    bool logbroadcast = true;
    bool logsms = true;
    std::string unicalnum = "1";
    int hotKey = 18;
    bool hideAfterStart = false;
    bool blockCloseButton = false;
    bool maximizeAfterStart = true;
    std::string language = kEnglishLanguageFile;
    bool showMainToolBar = true;
    // Requests per second one connection may send in the long run; 0 takes
    // them unpaced (load tests). Read only: an operator's own choice in the file.
    int floodrate = static_cast<int>(limits::kRequestsPerSecond);
    int badWordsFilter = 0;  // 0 off, 1 replace with text, 2 with "*", 3 remove
    std::string badWordsReplaceTo = "<censored>";
    // [history]: the newest channel events kept per channel (0: none) and
    // for how many days. Read only, like floodrate.
    int historyLines = 1000;
    int historyDays = 30;
    // [server]
    std::string name, admin, email, url;
    std::string info;  // lines each ending in CR LF
    // [dirs]
    ServerFolders dirs;
    // Rebuilt by every load from the language folder.
    std::vector<LanguageEntry> languages;
    int languageIndex = 0;  // 1-based entry whose file is `language`; 0 none

    std::filesystem::path DataFile(const std::filesystem::path& programDir,
                                   const std::string& fileName) const;
    std::filesystem::path TempFile(const std::filesystem::path& programDir,
                                   const std::string& fileName) const;
    std::filesystem::path LogsFolder(const std::filesystem::path& programDir) const;
    // Where the language files are. Without a folder in [dirs] and without
    // an english.ini of its own, a program folder uses the installed ones
    // (`installedData` is <prefix>/share/quorix, empty in the build tree).
    std::filesystem::path LanguageFolder(const std::filesystem::path& programDir,
                                         const std::filesystem::path& installedData = InstalledDataFolder()) const;
};

// The folder a stored prefix names: backslashes read as "/", an empty or
// relative prefix is taken inside `programDir`.
std::filesystem::path ResolveFolder(const std::filesystem::path& programDir,
                                    const std::string& prefix);

// The program folder is the folder holding server.ini.
std::filesystem::path ProgramDirOf(const std::filesystem::path& iniFile);

// Where the self-signed certificate and its key are kept.
inline constexpr char kSelfSignedCertificateFile[] = "tls_certificate.pem";
inline constexpr char kSelfSignedKeyFile[] = "tls_key.pem";

// Reads every key (missing or malformed values give the defaults) and
// rebuilds the language list. False when the file does not exist.
bool LoadServerSettings(const std::filesystem::path& iniFile, ServerSettings& settings);

// Writes every key in one atomic replacement of the file; other sections and
// keys of the file stay. A plain password is written as its hash and the
// hash replaces it in memory. False when the file cannot be written.
bool SaveServerSettings(const std::filesystem::path& iniFile, ServerSettings& settings);

// After installation the folder keys must point into the program folder: if
// programDir/temp/first.tmp exists it is deleted and the seven folder keys
// are written as programDir/<subfolder>/. True when the fix-up ran.
bool FixFirstRunFolders(const std::filesystem::path& programDir,
                        const std::filesystem::path& iniFile);

// The info text of the file (each line followed by a form feed) and the one
// in memory (each line followed by CR LF).
std::string InfoFromIni(const std::string& stored);
std::string InfoToIni(const std::string& text);

}  // namespace quorix::server
