#include "client/settings/autostart.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/atomic_file.h"

namespace quorix::client {

namespace {
constexpr const char* kEntryPrefix = "quorix-client-";

// Exec lines quote arguments; a backslash, quote, dollar or back-tick in the
// path is escaped (and the escape's backslash doubled for the entry's string
// rules), a percent sign doubled, so the path stays one literal argument.
std::string QuoteExec(const std::string& path) {
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += "\\\\";
        if (c == '%') out += '%';  // field codes start with %
        out += c;
    }
    return out + "\"";
}

// The profile's folder names its entry: FNV-1a of the path, in hex.
std::string ProfileTag(const std::filesystem::path& profileDir) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : profileDir.lexically_normal().string()) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
}  // namespace

std::filesystem::path AutostartEntryPath(const std::filesystem::path& profileDir) {
    const std::string name = kEntryPrefix + ProfileTag(profileDir) + ".desktop";
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "autostart" / name;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "autostart" / name;
    return {};
}

std::string AutostartEntry(const std::filesystem::path& program, const std::filesystem::path& profileDir) {
    return "[Desktop Entry]\nType=Application\nName=Quorix Client\nExec=" + QuoteExec(program.string()) + " --dir " +
           QuoteExec(profileDir.string()) + "\nX-GNOME-Autostart-enabled=true\n";
}

bool SetRunAtStart(bool on, const std::filesystem::path& program, const std::filesystem::path& profileDir) {
    const std::filesystem::path entry = AutostartEntryPath(profileDir);
    if (entry.empty()) return false;
    std::error_code ec;
    if (!on) {
        std::filesystem::remove(entry, ec);
        return !ec;
    }
    std::filesystem::create_directories(entry.parent_path(), ec);
    return WriteFileAtomically(entry, AutostartEntry(program, profileDir));
}

}  // namespace quorix::client
