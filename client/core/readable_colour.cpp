// Contrast by relative luminance, and the smallest mix that reaches it.

#include "client/core/readable_colour.h"

#include <cmath>

namespace quorix::client {

namespace {

// Mixing steps from the colour to white or black: fine enough that the
// result keeps the colour's hue where it can.
constexpr int kMixSteps = 20;

double Channel(std::uint32_t value) {
    const double c = static_cast<double>(value & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(std::uint32_t rgb) {
    return 0.2126 * Channel(rgb) + 0.7152 * Channel(rgb >> 8) + 0.0722 * Channel(rgb >> 16);
}

std::uint32_t Mix(std::uint32_t colour, std::uint32_t target, int step) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int from = static_cast<int>((colour >> shift) & 0xFF);
        const int to = static_cast<int>((target >> shift) & 0xFF);
        const int mixed = from + (to - from) * step / kMixSteps;
        out |= static_cast<std::uint32_t>(mixed) << shift;
    }
    return out;
}

}  // namespace

double ContrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    const double hi = la > lb ? la : lb, lo = la > lb ? lb : la;
    return (hi + 0.05) / (lo + 0.05);
}

std::uint32_t ReadableOn(std::uint32_t colour, std::uint32_t background) {
    colour &= 0xFFFFFF;
    background &= 0xFFFFFF;
    if (ContrastRatio(colour, background) >= kMinTextContrast) return colour;
    // White and black are as far as a colour can go; the one farther from the
    // background always reaches the threshold.
    const std::uint32_t target =
        ContrastRatio(0xFFFFFF, background) >= ContrastRatio(0, background) ? 0xFFFFFFu : 0u;
    for (int step = 1; step < kMixSteps; ++step) {
        const std::uint32_t mixed = Mix(colour, target, step);
        if (ContrastRatio(mixed, background) >= kMinTextContrast) return mixed;
    }
    return target;
}

}  // namespace quorix::client
