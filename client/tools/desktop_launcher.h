#pragma once
// Links, received files, talk logs and help open in the desktop's own
// programs. When nothing can open them the user is told in the server
// window instead of the click doing nothing.

#include <QUrl>

#include <filesystem>
#include <functional>

namespace quorix::client {

class ClientCore;

// Hands a link or file to the desktop; false when no program took it.
using DesktopOpener = std::function<bool(const QUrl&)>;

// Another handler (tests); null restores the desktop's own.
void SetDesktopOpener(DesktopOpener opener);

// Opens `url`; when no program takes it, logs
// "No program could open <url>" in the server window (error icon).
bool OpenOnDesktop(ClientCore& core, const QUrl& url);
// A file or folder of the system (UTF-8 path).
bool OpenPathOnDesktop(ClientCore& core, const std::filesystem::path& path);
// A talk log; a missing one is reported as such.
bool OpenTalkLog(ClientCore& core, const std::filesystem::path& file);

}  // namespace quorix::client
