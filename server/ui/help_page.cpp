/*
 * Writes the built-in HTML help page to doc/quorix_server.html under the program folder unless a
 * file is already there. Returns the path to open, or an empty path when the page cannot be
 * written.
 */
#include "server/ui/help_page.h"

#include "common/atomic_file.h"

namespace quorix::server {

namespace {

// The raw string is written byte for byte as the page. It declares utf-8 and describes the menus,
// short-cuts, panels, console and tray of the main window.
constexpr const char* kHelpPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Quorix Server help</title>
<style>body{font-family:sans-serif;max-width:46em;margin:2em auto;line-height:1.4}
code{background:#eef}</style></head><body>
<h1>Quorix Server</h1>
<p>The server's main window shows the running chat service. The menus and the
tool bar start (F5), restart (F6) and stop (F8) the service and open the
Options (Alt+O), Server settings (Alt+C) and Statistics (Alt+S) windows.</p>
<h2>Panels</h2>
<ul><li><b>Information</b>: start time, up time, users, channels, message counts,
traffic and the most active user and channels.</li>
<li><b>Channels</b>: the open channels; double-click one for its details, or use
the context menu to delete it.</li>
<li><b>Linked users</b>: the users online; double-click one for its details, or
use the context menu to disconnect it.</li></ul>
<h2>Console</h2>
<p>Type commands into the line under the log window and press Enter. Type
<code>HELP</code> for the list of commands. Up and Down recall earlier commands;
the button at the right of the line (or Alt+H) shows the whole history.</p>
<h2>Tray</h2>
<p>Minimizing hides the window to the tray; a click on the tray icon brings it
back, and so does the hot key chosen in Options.</p>
</body></html>
)";

}  // namespace

std::filesystem::path EnsureHelpPage(const std::filesystem::path& programDir) {
    std::filesystem::path file = programDir / "doc" / "quorix_server.html";
    std::error_code ec;
    // An existing file is returned without being rewritten, so a page that is already on disk is
    // kept. If checking fails, ec is set and exists returns false, so the code goes on to write
    // the page.
    if (std::filesystem::exists(file, ec)) return file;
    // A failure to create the folders only sets ec. The write that follows then fails and yields
    // the empty path.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!WriteFileAtomically(file, kHelpPage)) return {};
    return file;
}

}  // namespace quorix::server
