#include "client/settings/autostart.h"

#include <cstdlib>

#include "common/atomic_file.h"

namespace quorix::client {

namespace {
constexpr const char* kEntryName = "quorix-client.desktop";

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
}  // namespace

std::filesystem::path AutostartEntryPath() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "autostart" / kEntryName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "autostart" / kEntryName;
    return {};
}

bool SetRunAtStart(bool on, const std::filesystem::path& program) {
    const std::filesystem::path entry = AutostartEntryPath();
    if (entry.empty()) return false;
    std::error_code ec;
    if (!on) {
        std::filesystem::remove(entry, ec);
        return !ec;
    }
    std::filesystem::create_directories(entry.parent_path(), ec);
    const std::string content = "[Desktop Entry]\nType=Application\nName=Quorix Client\nExec=" +
                                QuoteExec(program.string()) + "\nX-GNOME-Autostart-enabled=true\n";
    return WriteFileAtomically(entry, content);
}

}  // namespace quorix::client
