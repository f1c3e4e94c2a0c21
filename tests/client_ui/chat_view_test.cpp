// Chat lines take the colour scheme of their window: plain parts (stamp,
// message) in the window's text colour, nick and event colours readable on
// the view's background, and a later scheme restyles the lines shown.

#include <gtest/gtest.h>

#include <QTextBlock>

#include <algorithm>

#include "client/core/readable_colour.h"
#include "client/core/renderer.h"
#include "client/ui/chat_view.h"
#include "client/ui/looks.h"
#include "client/tools/pictures.h"
#include "client/ui/user_list.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// The colour the view draws the first run containing `text` in.
QColor ColourOf(const ChatView& view, const QString& text) {
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text)) return it.fragment().charFormat().foreground().color();
    ADD_FAILURE() << "no run with " << text.toStdString();
    return {};
}

tchatcolors NightScheme() {
    tchatcolors night = BuiltInScheme();
    night.item(kChannelText).background = 0x302018;
    night.item(kChannelInput).font.color = 0xE0E0E0;
    return night;
}

struct Expected {
    QColor plain, nick, event;
};

Expected ExpectedOn(const tchatcolors& scheme) {
    const auto background = static_cast<std::uint32_t>(scheme.item(kChannelText).background);
    return {WindowsColour(scheme.item(kChannelInput).font.color),
            WindowsColour(static_cast<std::int32_t>(ReadableOn(kNavy, background))),
            WindowsColour(static_cast<std::int32_t>(ReadableOn(kGreen, background)))};
}

void ExpectColours(const ChatView& view, const Expected& e, const char* scheme) {
    SCOPED_TRACE(scheme);
    EXPECT_EQ(ColourOf(view, "[10:20:30]"), e.plain);
    EXPECT_EQ(ColourOf(view, "hello there"), e.plain);
    EXPECT_EQ(ColourOf(view, "bob>"), e.nick);
    EXPECT_EQ(ColourOf(view, "*** carol joined"), e.event);
}

void AddLines(ChatView& view) {
    view.AppendLine({RenderChatHtml("[10:20:30] ", "bob", kNavy, "hello there :-)", true), ""});
    view.AppendLine({RenderEventHtml("[10:20:31] ", "*** carol joined", kGreen), ""});
}

TEST(ChatViewColours, LinesTakeTheSchemeTheyAreShownIn) {
    App();
    const std::pair<const char*, tchatcolors> schemes[] = {{"classic", BuiltInScheme()}, {"night", NightScheme()}};
    for (const auto& [name, scheme] : schemes) {
        ChatView view;
        TagElement(&view, kChannelText);
        TagTextElement(&view, kChannelInput);
        Colorize(&view, scheme);
        AddLines(view);
        ExpectColours(view, ExpectedOn(scheme), name);
    }
    // On the built-in scheme the lines keep the colours they were given.
    const Expected classic = ExpectedOn(BuiltInScheme());
    EXPECT_EQ(classic.plain, QColor(Qt::black));
    EXPECT_EQ(classic.nick, QColor(0, 0, 128));
    EXPECT_EQ(classic.event, QColor(0, 128, 0));
}

TEST(ChatViewColours, ChangingTheSchemeRestylesTheLinesShown) {
    App();
    ChatView view;
    TagElement(&view, kChannelText);
    TagTextElement(&view, kChannelInput);
    Colorize(&view, BuiltInScheme());
    AddLines(view);
    Colorize(&view, NightScheme());
    ExpectColours(view, ExpectedOn(NightScheme()), "night after classic");
    // Back again: the given colours come back, not the adjusted ones.
    Colorize(&view, BuiltInScheme());
    ExpectColours(view, ExpectedOn(BuiltInScheme()), "classic after night");
    // A line added after the change follows the current scheme, and starts
    // without the colour the previous line ended in.
    Colorize(&view, NightScheme());
    view.AppendLine({RenderChatHtml("", "dave", kNavy, "late line", true), ""});
    EXPECT_EQ(ColourOf(view, "late line"), ExpectedOn(NightScheme()).plain);
}

// The highest contrast against `background` of any pixel in the nickname
// column of the user list's first row: the pen colour of the text there.
double NicknameContrast(UserList& list, QColor background) {
    const QImage image = list.grab().toImage();
    const auto base = static_cast<std::uint32_t>(ToWindowsColour(background));
    double best = 1.0;
    for (int y = 0; y < kUserRowPixels; ++y)
        for (int x = kSmallAvatarPixels + 17; x < image.width() - 4; ++x)
            best = std::max(best, ContrastRatio(static_cast<std::uint32_t>(ToWindowsColour(image.pixelColor(x, y))),
                                                base));
    return best;
}

TEST(ChatViewColours, UserListNicknamesStayReadableOnADarkList) {
    App();
    const QColor dark(0x18, 0x20, 0x30);
    UserList list;
    QPalette palette = list.palette();
    palette.setColor(QPalette::Base, dark);
    list.setPalette(palette);
    list.setFrameShape(QFrame::NoFrame);
    list.resize(220, 2 * kUserRowPixels);
    auto* item = new QListWidgetItem(QStringLiteral("WWWWWWWW"), &list);
    item->setData(kColourRole, QColor(Qt::black));  // a user who picked black
    EXPECT_GE(NicknameContrast(list, dark), kMinTextContrast - 0.05);
}

TEST(ChatViewCaps, ViewHoldsAtMostItsCharactersKeepingTheNewestLine) {
    App();
    ChatView view;
    const std::string line(2048, 'w');
    for (int i = 0; i < 200; ++i) view.AppendLine({line + std::to_string(i), line});
    EXPECT_LE(view.document()->characterCount(), kMaxChatViewCharacters);
    EXPECT_TRUE(view.document()->lastBlock().text().endsWith(QStringLiteral("199")));
    EXPECT_LE(view.document()->blockCount(), static_cast<int>(kMaxChatLines));
    // A message as long as a frame allows stays whole, to read and to copy.
    const std::string longest(65000, 'L');
    view.AppendLine({longest, longest});
    EXPECT_EQ(view.document()->lastBlock().text().size(), 65000);
    view.selectAll();
    EXPECT_GE(view.textCursor().selectedText().size(), 65000);
}

}  // namespace
}  // namespace quorix::client::uitest
