// Chat colours kept readable on the view's background: unchanged where they
// already are, moved toward white or black where they are not.

#include <gtest/gtest.h>

#include "client/core/readable_colour.h"
#include "client/core/renderer.h"
#include "client/settings/color_scheme.h"

namespace quorix::client {
namespace {

constexpr std::uint32_t kOlive = WindowsRgb(128, 128, 0), kTeal = WindowsRgb(0, 128, 128),
                        kPurple = WindowsRgb(128, 0, 128), kWhite = 0xFFFFFF;
// The fixed colours chat lines are drawn in: nicks, events, private lines.
constexpr std::uint32_t kChatColours[] = {kNavy, kMaroon, kBlue, kGreen, kRed, kBlack, kOlive, kTeal, kPurple};

TEST(ReadableColour, ChatColoursStayAsGivenOnTheBuiltInViews) {
    const tchatcolors classic = BuiltInScheme();
    for (int element : {kChannelText, kPrivateText})
        for (std::uint32_t colour : kChatColours) {
            const auto background = static_cast<std::uint32_t>(classic.item(element).background);
            EXPECT_EQ(ReadableOn(colour, background), colour) << element << " " << HtmlColour(colour);
        }
}

TEST(ReadableColour, ColoursTooCloseToTheBackgroundMoveAwayFromIt) {
    struct Case {
        std::uint32_t colour, background;
        bool lighter;  // moved toward white, else toward black
    };
    const Case cases[] = {
        {kNavy, 0x302018, true},   {kBlack, 0x302018, true},  {kMaroon, 0x201810, true},
        {kGreen, WindowsRgb(0, 48, 0), true},  {kWhite, 0xFCF1D1, false}, {WindowsRgb(255, 255, 0), kWhite, false},
        {0x302018, 0x302018, true}, {kWhite, kWhite, false},
    };
    for (const Case& c : cases) {
        const std::uint32_t shown = ReadableOn(c.colour, c.background);
        EXPECT_GE(ContrastRatio(shown, c.background), kMinTextContrast) << HtmlColour(c.colour) << " on " << HtmlColour(c.background);
        EXPECT_NE(shown, c.colour) << HtmlColour(c.colour);
        const bool lighter = ContrastRatio(shown, 0) > ContrastRatio(c.colour, 0);
        EXPECT_EQ(lighter, c.lighter) << HtmlColour(c.colour) << " on " << HtmlColour(c.background);
    }
}

TEST(ReadableColour, ContrastRatioRunsFromOneToTwentyOne) {
    EXPECT_DOUBLE_EQ(ContrastRatio(kBlack, kBlack), 1.0);
    EXPECT_NEAR(ContrastRatio(kBlack, kWhite), 21.0, 1e-9);
    EXPECT_DOUBLE_EQ(ContrastRatio(kRed, kNavy), ContrastRatio(kNavy, kRed));
}

}  // namespace
}  // namespace quorix::client
