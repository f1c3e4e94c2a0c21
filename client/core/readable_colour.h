#pragma once
// Colours of chat text that stay readable on the view's background. Nick
// and event colours are chosen for a light view; on a dark colour scheme
// they (and a user's own pick) could vanish into the background, so a
// colour too close to it is moved toward white or black just far enough.

#include <cstdint>

namespace quorix::client {

// Contrast below this (ratio of relative luminances, 1 to 21) counts as
// unreadable. Every fixed chat colour passes it on the built-in scheme's
// light view, so there lines look exactly as they are given.
inline constexpr double kMinTextContrast = 3.0;

// Contrast ratio of two Windows RGB values (red in the low byte), 1 to 21.
double ContrastRatio(std::uint32_t a, std::uint32_t b);

// `colour` when it is readable on `background`; otherwise the nearest mix of
// it with white (dark background) or black (light background) that is.
std::uint32_t ReadableOn(std::uint32_t colour, std::uint32_t background);

}  // namespace quorix::client
