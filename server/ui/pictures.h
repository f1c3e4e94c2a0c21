#pragma once
// The pictures of the server's windows: icons of the freely licensed Adwaita
// theme where it is installed, simple drawn ones where it is not.

#include <QIcon>
#include <QPixmap>

namespace quorix::server {

// A theme icon by its freedesktop name ("media-playback-start").
QIcon ThemeIcon(const char* name);

// Start of the chat service: a green "play" mark (the theme's is grey).
QIcon StartServiceIcon();

// The program's own icon (window, tray, about window).
QIcon ProgramIcon();

// The shared dialogs' pictures 0-3: question, information, warning, error.
QPixmap DialogPicture(int number);

}  // namespace quorix::server
