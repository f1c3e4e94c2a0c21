/*
 * Shared command-line helpers: they recognise toolkit options by their bare name, name the program
 * from argv[0] and word the unknown-option error.
 */
#include "common/program_options.h"

#include <array>

namespace quorix::cli {

namespace {

struct ToolkitOption {
    std::string_view name;
    int values;
};

// The options every toolkit application accepts (and removes from its
// argument list itself), in their one-dash and two-dash spellings.
constexpr std::array<ToolkitOption, 16> kToolkitOptions = {{
    {"platform", 1}, {"platformpluginpath", 1}, {"platformtheme", 1}, {"plugin", 1},
    {"qwindowgeometry", 1}, {"qwindowicon", 1}, {"qwindowtitle", 1}, {"style", 1},
    {"stylesheet", 1}, {"display", 1}, {"geometry", 1}, {"session", 1},
    {"reverse", 0}, {"widgetcount", 0}, {"nograb", 0}, {"dograb", 0},
}};

}  // namespace

std::optional<int> ToolkitOptionValues(std::string_view arg) {
    // Matches exactly once one or two dashes are removed: "--platform" and "-platform" match,
    // while "--platform=xcb" and a lone "-" do not.
    if (arg.starts_with("--")) arg.remove_prefix(2);
    else if (arg.starts_with("-")) arg.remove_prefix(1);
    else return std::nullopt;
    for (const ToolkitOption& option : kToolkitOptions)
        if (option.name == arg) return option.values;
    return std::nullopt;
}

std::string ProgramName(const char* argv0) {
    const std::string_view path = argv0 ? argv0 : "";
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A null argv[0], or one ending in '/', gives "quorix".
    return name.empty() ? std::string("quorix") : std::string(name);
}

std::string UnknownOptionError(std::string_view program, std::string_view arg) {
    return std::string(program) + ": unknown option '" + std::string(arg) + "' (try " +
           std::string(program) + " --help)";
}

}  // namespace quorix::cli
