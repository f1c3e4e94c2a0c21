#pragma once
// The client's own pictures, drawn in code: 199 avatars in two sizes, the
// presence icons of the user lists, the sex icons, the five dialog pictures
// and the window-bar icons. Images only (no widgets); pure red is never used
// as a colour key, the pictures carry alpha instead.

#include <QImage>

namespace quorix::client {

inline constexpr int kAvatarCount = 199;  // avatars 0..198
inline constexpr int kLargeAvatarPixels = 45;
inline constexpr int kSmallAvatarPixels = 22;
inline constexpr int kStateIconPixels = 22;

enum class AvatarSize { Small, Large };
enum class WindowIcon { Server, Channel, SecretChannel, Private };

// Avatar n (0..198); other numbers draw avatar 0.
QImage AvatarPicture(int number, AvatarSize size);
// Presence icon of the user list (1 free, 2 busy, 3 away, 4 not working;
// others draw as free).
QImage StatePicture(int presence);
// 0 not stated, 1 male, 2 female (16 x 16).
QImage SexPicture(int sex);
// Dialog pictures 0..4 (34 x 35): information, question, warning, error, lock.
QImage DialogPicture(int number);
QImage WindowBarPicture(WindowIcon kind);

}  // namespace quorix::client
