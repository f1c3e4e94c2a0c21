// What a user sees on screen, offscreen: quick-message menu items, the input
// line's height, column headers, the presence button, the Window menu, the
// tray's Exit, the notes width, the server window tools, .rtf files and links
// in chat lines. Names are Cyrillic where a user's would be.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTextBlock>
#include <QToolBar>

#include "client/tools/desktop_launcher.h"
#include "client/tools/pictures.h"
#include "client/tools/rtf_text.h"
#include "client/ui/channel_form.h"
#include "client/ui/chat_input.h"
#include "client/ui/chat_view.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/conversation_parts.h"
#include "client/ui/dialogs/general_dialogs.h"
#include "client/ui/private_form.h"
#include "client/ui/server_form.h"
#include "protocol/server_messages.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// The channel caption and the nickname are handed to the core as raw byte strings.
const std::string kChannel = "#\xCA\xE0\xED\xE0\xEB";  // #Канал
const std::string kAnna = "\xC0\xED\xED\xE0";           // Анна
// The text the Window menu is expected to list for the channel. Menu texts are filtered against
// it.
const QString kChannelShown = QString::fromUtf8("#\xD0\x9A\xD0\xB0\xD0\xBD\xD0\xB0\xD0\xBB");

// A client with its windows and nobody listening on its port: windows open
// from the messages the test hands to the core.
struct Screen : WindowClient {
    // Every helper below matches text exactly, so menu titles must include their & accelerators,
    // as in "&Window".
    Screen() : WindowClient(1, "me") {}
    TChannelForm* Channel(const std::string& caption) {
        // A joined message with an empty second field makes the core open the channel window. The
        // lookup then returns that window, or null if none opened.
        core->HandleMessage(protocol::BuildJoined({caption, ""}));
        return Window<TChannelForm>(WindowKind::Channel, caption);
    }
    QMenu* MenuNamed(const QString& title) {
        // Only menu-bar actions that carry a submenu are considered, and the title must match
        // including its ampersand.
        for (QAction* a : form->menuBar()->actions())
            if (a->menu() && a->text() == title) return a->menu();
        return nullptr;
    }
    QAction* ActionNamed(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
};

// Renders an icon at a given size in one fixed pixel format, so that QImage equality compares
// pixels rather than formats.
QImage Picture(const QIcon& icon, QSize size) {
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ScreenDetails, QuickMessageMenuShowsAllNineSlots) {
    Screen s;
    QuickMessages& quick = s.form->dialogs().quickMessages();
    // Clears every slot first, so only slots 1 and 6 hold text.
    quick = {};
    quick[1] = "\xCF\xF0\xE8\xE2\xE5\xF2";  // Привет
    quick[6] = "bye";
    QMenu menu;
    QStringList inserted;
    s.form->dialogs().FillQuickMessageMenu(menu, [&](const QString& t) { inserted << t; });
    QList<QAction*> items;
    for (QAction* a : menu.actions())
        if (!a->isSeparator()) items << a;
    // Separators are skipped. The nine message slots come first and the editor comes last, which
    // makes ten items.
    ASSERT_EQ(items.size(), 10);  // nine messages, empty ones too, and the editor
    for (int i = 0; i < kQuickMessageCount; ++i)
        EXPECT_EQ(items[i]->shortcut(), QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i))) << i;
    // Slot 0 was left empty, yet it still has an item, with empty text.
    EXPECT_EQ(items[0]->text(), "");
    EXPECT_EQ(items[1]->text(), QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"));
    // The editor item takes Alt+0, the key after the last slot's digit.
    EXPECT_EQ(items[9]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_0));
    // Triggering slot 6 passes its text to the insert callback.
    items[6]->trigger();
    EXPECT_EQ(inserted, QStringList{"bye"});
}

TEST(ScreenDetails, InputLineHoldsAWholeLineOfItsFont) {
    Screen s;
    TChannelForm* channel = s.Channel(kChannel);
    ASSERT_NE(channel, nullptr);
    ChatInput* input = channel->input();
    // The text includes letters with descenders (g, j, p, q, y), so the check covers the part of
    // the line below the baseline.
    input->setPlainText(QString::fromUtf8("\xD1\x83\xD0\xB4 gjpqy"));
    // The document margin applies at both top and bottom, hence twice. The ceil keeps a fractional
    // margin from making the bound too small.
    const int margin = static_cast<int>(std::ceil(input->document()->documentMargin()));
    const int line = QFontMetrics(input->font()).lineSpacing();
    EXPECT_GE(input->viewport()->height(), line + 2 * margin) << "descenders are not cut";
    input->setPlainText("a\nb\nc");
    // With three lines, each one must get a full line spacing.
    EXPECT_GE(input->viewport()->height(), 3 * line + 2 * margin);
}

TEST(ScreenDetails, ColumnHeadersAreNotCut) {
    Screen s;
    s.core->OpenServerWindow();
    ASSERT_NE(s.form->serverForm(), nullptr);
    // Both trees of the server window are checked: the channel list and the log.
    for (QTreeWidget* tree : {s.form->serverForm()->channelListView(), s.form->serverForm()->logView()}) {
        // The last column is not checked.
        for (int i = 0; i + 1 < tree->columnCount(); ++i)
            EXPECT_GE(tree->columnWidth(i), tree->header()->sectionSizeHint(i))
                << tree->headerItem()->text(i).toStdString();
    }
}

TEST(ScreenDetails, PresenceButtonShowsTheCurrentState) {
    Screen s;
    QAction* button = nullptr;
    // The presence button is identified as the toolbar action whose menu is the form's presence
    // menu.
    for (QToolBar* bar : s.form->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->menu() == s.form->presenceMenu()) button = a;
    ASSERT_NE(button, nullptr);
    // Both icons are rendered at the state picture's own size, so the comparisons are pixel for
    // pixel.
    const QSize size = StatePicture(kAway).size();
    s.core->SetPresence(kAway);
    // Checking two different states shows that the button's picture follows each change rather
    // than staying fixed.
    EXPECT_EQ(Picture(button->icon(), size), Picture(QIcon(QPixmap::fromImage(StatePicture(kAway))), size));
    s.core->SetPresence(kFree);
    EXPECT_EQ(Picture(button->icon(), size), Picture(QIcon(QPixmap::fromImage(StatePicture(kFree))), size));
}

TEST(ScreenDetails, TilesInRowsOrColumnsAndListsTheOpenWindows) {
    Screen s;
    ASSERT_NE(s.Channel(kChannel), nullptr);
    ASSERT_NE(s.Channel("#two"), nullptr);
    QMenu* window = s.MenuNamed("&Window");
    ASSERT_NE(window, nullptr);
    QMdiSubWindow* first = s.form->FindSubWindow(WindowKind::Channel, kChannel);
    QMdiSubWindow* second = s.form->FindSubWindow(WindowKind::Channel, "#two");
    // Tiling is measured against the MDI area's viewport, which is the space the sub-windows are
    // laid out in.
    QWidget* area = first->mdiArea()->viewport();

    // Tiling vertically puts the two windows side by side: each has the full height, their widths
    // add up to the viewport width, and the first lies left of the second.
    s.ActionNamed(window, "Tile &Vertically")->trigger();
    EXPECT_EQ(first->height(), area->height());
    EXPECT_EQ(first->width() + second->width(), area->width());
    EXPECT_LT(first->x() + first->width(), second->x() + 1);

    // Tiling horizontally stacks the two windows: each has the full width, and their heights add
    // up to the viewport height.
    s.ActionNamed(window, "Tile &Horizontally")->trigger();
    EXPECT_EQ(first->width(), area->width());
    EXPECT_EQ(first->height() + second->height(), area->height());

    // Emitting aboutToShow makes the menu rebuild its list of open windows, as if the user had
    // opened it.
    emit window->aboutToShow();
    QStringList listed;
    for (QAction* a : window->actions()) listed << a->text();
    EXPECT_TRUE(listed.filter(kChannelShown).size() == 1) << listed.join('|').toStdString();
    EXPECT_TRUE(listed.filter("#two").size() == 1);
    emit window->aboutToShow();  // opened again: listed once, not twice
    listed.clear();
    for (QAction* a : window->actions()) listed << a->text();
    EXPECT_EQ(listed.filter(kChannelShown).size(), 1);
}

TEST(ScreenDetails, TrayExitAsksTheQuitQuestion) {
    Screen s;
    auto* tray = s.form->findChild<QSystemTrayIcon*>();
    ASSERT_NE(tray, nullptr);
    // The last action of the tray's context menu is taken to be Exit.
    QAction* exit = tray->contextMenu()->actions().last();
    int asked = 0;
    // The answerer counts the quit question and rejects it. Any other modal dialog is left alone.
    ModalAnswerer no([&](QWidget* modal) {
        auto* question = qobject_cast<TQuestionForm*>(modal);
        if (!question) return false;
        ++asked;
        question->reject();
        return true;
    });
    exit->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(s.form->isVisible()) << "answered No: the client goes on";
}

TEST(ScreenDetails, NotesWidthIsRestoredWithThePrivateWindow) {
    Screen s;
    s.core->HandleMessage(protocol::BuildInPrivat({kAnna, 1, "hi"}));
    auto* pc = s.Window<TPrivateForm>(WindowKind::Private, kAnna);
    ASSERT_NE(pc, nullptr);
    // Asks for 150 pixels. The width after layout may differ, so the test keeps whatever
    // notesWidth reports once events have been pumped.
    pc->SetNotesWidth(150);
    Pump(20);
    const int width = pc->notesWidth();
    ASSERT_GT(width, 0);
    // The window is closed, and a new private message reopens it. That reopened window must come
    // back with the kept width.
    s.core->ClosePrivateWindow(kAnna);
    s.core->HandleMessage(protocol::BuildInPrivat({kAnna, 1, "again"}));
    pc = s.Window<TPrivateForm>(WindowKind::Private, kAnna);
    ASSERT_NE(pc, nullptr);
    Pump(20);
    EXPECT_EQ(pc->notesWidth(), width);
}

TEST(ScreenDetails, ServerWindowToolsSwitchAtOnce) {
    Screen s;
    s.core->OpenServerWindow();
    TServerForm* server = s.form->serverForm();
    ASSERT_NE(server, nullptr);
    QAction* tools = s.ActionNamed(s.MenuNamed("&Tools"), "Server window tools");
    ASSERT_NE(tools, nullptr);
    // The panel's starting visibility is read rather than assumed, so the test holds whichever
    // state the window starts in.
    const bool before = server->toolsPanel()->isVisible();
    tools->trigger();
    EXPECT_NE(server->toolsPanel()->isVisible(), before);
    tools->trigger();
    EXPECT_EQ(server->toolsPanel()->isVisible(), before);
}

TEST(ScreenDetails, SaveAsRtfWritesRichTextFormat) {
    Screen s;
    TChannelForm* channel = s.Channel(kChannel);
    ASSERT_NE(channel, nullptr);
    // The message body holds braces, which RTF must escape, as well as a smiley code.
    s.core->HandleMessage(protocol::BuildChanMsg(kChannel, kAnna, "{\xEF\xF0\xE8\xE2\xE5\xF2} :-)"));
    // The file name is given without an extension. The file is then read back with .rtf added.
    const QString name = QString::fromStdString((s.dir.path() / "\xD1\x87\xD0\xB0\xD1\x82").string());
    ASSERT_TRUE(SaveConversation(channel->chat(), name, false));
    const std::string rtf = ReadBytes(s.dir.path() / "\xD1\x87\xD0\xB0\xD1\x82.rtf");
    // The output must begin with the RTF header that names code page 1251. An rfind starting at 0
    // checks this prefix.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u) << rtf;
    // The non-ASCII nickname bytes must appear as \' escapes, preceded by the bold control.
    EXPECT_NE(rtf.find("\\b \\'c0\\'ed\\'ed\\'e0>"), std::string::npos) << "bold nickname in 1251: " << rtf;
    EXPECT_NE(rtf.find("\\{\\'ef\\'f0\\'e8\\'e2\\'e5\\'f2\\}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find(":-)"), std::string::npos) << "the smiley is written as its code: " << rtf;
    // No HTML may end up in the file.
    EXPECT_EQ(rtf.find("<html"), std::string::npos);
    EXPECT_EQ(rtf.back(), '}');
}

// Clicks at the middle of `text` in the view.
void ClickText(ChatView* view, const QString& text) {
    // find returns a null cursor when the text is absent, and the assertion stops there.
    const QTextCursor found = view->document()->find(text);
    ASSERT_FALSE(found.isNull());
    QTextCursor middle(view->document());
    // The midpoint of the found range. For example, a match from 10 to 21 gives position 15.
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    const QPoint at = view->cursorRect(middle).center();
    // A press and a release are sent to the viewport, the widget that receives the view's mouse
    // input.
    QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QApplication::sendEvent(view->viewport(), &release);
}

TEST(ScreenDetails, LinkInAChatLineOpensInTheBrowser) {
    Screen s;
    std::vector<QUrl> opened;
    bool opens = true;
    // Replaces the desktop opener with a recorder. The `opens` flag decides whether each open
    // reports success.
    SetDesktopOpener([&](const QUrl& url) {
        opened.push_back(url);
        return opens;
    });
    TChannelForm* channel = s.Channel(kChannel);
    ASSERT_NE(channel, nullptr);
    // Enlarges the window and pumps events so the layout settles before text positions are
    // computed.
    s.form->resize(1000, 700);
    Pump(20);
    s.core->HandleMessage(protocol::BuildChanMsg(kChannel, kAnna, "\xF1\xEC. www.example.org/page"));
    ClickText(channel->chat(), "example.org");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("http://www.example.org/page"));
    EXPECT_EQ(channel->chat()->toPlainText().count("example.org"), 1) << "the view stays on the conversation";

    // From here on the opener reports failure. The client must then add a line to the server log
    // that names the URL.
    opens = false;
    ClickText(channel->chat(), "example.org");
    bool told = false;
    for (const LogRow& row : s.core->state().serverLog.rows())
        told = told || row.text == "No program could open http://www.example.org/page";
    EXPECT_TRUE(told);
    // Removes the recorder so that later tests do not call a lambda whose captured locals are
    // gone.
    SetDesktopOpener(nullptr);
}

}  // namespace
}  // namespace quorix::client::uitest
