/*
 * Implements the administration's system-variable commands over a ServerSettings. The kVariables
 * table drives both the order of the VARS listing and the name lookup, and ValueOf turns each
 * variable into its text. Only $PORT can be changed, and only in memory. StoreConfig and
 * LoadConfig move the settings to and from the ini file.
 */
#include "server/admin/system_variables.h"

#include <climits>
#include <optional>

#include "common/text.h"
#include "server/core/error_texts.h"

namespace quorix::server {

namespace {

enum class Variable { Port, Autostart, Name, Admin, Email, Url, LogServer, LogChannels, LogPrivates };

struct VariableInfo {
    Variable id;
    std::string_view name;   // upper case, as matched
    std::string_view label;  // VARS line label, 44 characters
};

// The table order is the VARS order. The labels are padded so that every value starts in the same
// column.
constexpr VariableInfo kVariables[] = {
    {Variable::Port, "$PORT", "                  TCP port ($port)        - "},
    {Variable::Autostart, "$AUTOSTART", "Autostart server after run ($autostart)   - "},
    {Variable::Name, "$NAME", "               Server name ($name)        - "},
    {Variable::Admin, "$ADMIN", "             Administrator ($admin)       - "},
    {Variable::Email, "$EMAIL", "                    E-Mail ($email)       - "},
    {Variable::Url, "$URL", "                       WWW ($url)         - "},
    {Variable::LogServer, "$LOGSERVER", "  Save connection protocol ($logserver)   - "},
    {Variable::LogChannels, "$LOGCHANNELS", "        Save channels logs ($logchannels) - "},
    {Variable::LogPrivates, "$LOGPRIVATES", "        Save privates logs ($logprivates) - "},
};

std::string YesNo(bool value) { return value ? "YES" : "NO"; }

std::string ValueOf(const ServerSettings& s, Variable id) {
    switch (id) {
        case Variable::Port: return std::to_string(s.port);
        case Variable::Autostart: return YesNo(s.autostart);
        case Variable::Name: return s.name;
        case Variable::Admin: return s.admin;
        case Variable::Email: return s.email;
        case Variable::Url: return s.url;
        case Variable::LogServer: return YesNo(s.logserver);
        case Variable::LogChannels: return YesNo(s.logchannels);
        case Variable::LogPrivates: return YesNo(s.logprivates);
    }
    // Reached only for an id outside the enum.
    return {};
}

std::optional<Variable> FindVariable(std::string_view name) {
    // Matching ignores ASCII case, and the "$" is part of the name: "$port" matches, "port" does
    // not.
    const std::string upper = text::ToUpperAscii(name);
    for (const VariableInfo& v : kVariables) {
        if (v.name == upper) return v.id;
    }
    return std::nullopt;
}

std::string UnknownVariable(std::string_view nameAsTyped) {
    // The name is quoted as typed, not upper-cased.
    return ErrorText(kErrorUnknownVariable) + " \"" + std::string(nameAsTyped) + "\"";
}

}  // namespace

std::string ListVariables(const ServerSettings& settings) {
    std::string answer = "List of Quorix Server system variables:\r\n";
    for (const VariableInfo& v : kVariables) {
        answer.append("\r\n").append(v.label).append(ValueOf(settings, v.id));
    }
    return answer;
}

std::string GetVariable(const ServerSettings& settings, std::string_view arg) {
    const std::optional<Variable> id = FindVariable(arg);
    return id ? ValueOf(settings, *id) : UnknownVariable(arg);
}

std::string SetVariable(ServerSettings& settings, std::string_view arg) {
    const std::size_t equals = arg.find('=');
    // The argument is split at the first "=", and nothing is trimmed, so "$PORT = 5" looks up
    // "$PORT " and is answered as unknown. Without "=", the whole argument is the name and the
    // value is empty.
    const std::string_view name = arg.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? std::string_view{}
                                                                     : arg.substr(equals + 1);
    const std::optional<Variable> id = FindVariable(name);
    if (!id) return UnknownVariable(name);
    // A known variable other than $PORT answers its current value and nothing changes, whether or
    // not a value was given.
    if (*id != Variable::Port) return ValueOf(settings, *id);
    long long port = 0;
    // The value must parse as an integer and fit in an int. For example, "99999999999" is refused,
    // with the value quoted as typed.
    if (!text::ParseInt(value, port) || port < INT_MIN || port > INT_MAX) {
        return "'" + std::string(value) + "' is not a valid integer value";
    }
    // Only the settings in memory change; STORECONF is what writes them to the file.
    settings.port = static_cast<int>(port);
    return "OK";
}

std::string StoreConfig(const std::filesystem::path& iniFile, ServerSettings& settings) {
    // The answer tells the user whether the ini file was written.
    if (!SaveServerSettings(iniFile, settings)) {
        return "Cannot write file " + iniFile.string();
    }
    return "Configuration saved";
}

std::string LoadConfig(const std::filesystem::path& iniFile, ServerSettings& settings) {
    LoadServerSettings(iniFile, settings);
    return "Configuration loaded";
}

}  // namespace quorix::server
