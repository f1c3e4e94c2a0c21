// Start-up order: a client.ini whose values differ from every default is in
// force in the windows built at start-up (menus, tool bar, close button, hot
// key, dialogs' folders, language).

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QToolBar>

#include "client/ui/client_dialogs.h"
#include "client/ui/main_form.h"
#include "client/ui/windowed_client.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// Returns the first QAction anywhere below root whose text matches exactly, & accelerator marks
// included, or nullptr when none does; the test relies on nullptr to show that a default caption
// was replaced.
QAction* ActionWithText(QWidget* root, const QString& text) {
    for (QAction* a : root->findChildren<QAction*>())
        if (a->text() == text) return a;
    return nullptr;
}

TEST(StartUp, StoredSettingsAreInForceInTheFirstWindows) {
    App();
    TempFolder dir;
    const std::filesystem::path temp = dir.path() / "my temp";
    const std::filesystem::path scripts = dir.path() / "my scripts";
    const std::filesystem::path languages = dir.path() / "my languages";
    std::filesystem::create_directories(temp);
    // Only the temp and language folders are created; the scripts folder is left absent, and the
    // scripts dialog is still expected to hold its path as stored.
    std::filesystem::create_directories(languages);
    WriteBytes(temp / "quickmsg.dat", "[QuickMsg]\r\n1=stored quick message\r\n");
    // The language file gives entry 3 of the MainForm section the caption "&Go now!"; the test
    // finds that caption and does not find "&Connect!" in the main window.
    WriteBytes(languages / "test.ini", "[options]\r\ntitle=Test\r\n[MainForm]\r\n3=&Go now!\r\n");
    // Each folder path is written with a trailing "/", so the scripts check compares against
    // scripts / "", which keeps that separator.
    WriteBytes(dir.path() / "client.ini",
               "[user]\r\nNickname=zoe\r\n"
               "[options]\r\nBlockCloseButton=0\r\nShowMainToolBar=0\r\nShowServTools=0\r\nShowChanTools=1\r\n"
               "HotKey=3\r\nLanguage=test.ini\r\nAutoConnect=0\r\nMaximizeAfterOpen=0\r\n"
               "[dirs]\r\nTemp=" + temp.string() + "/\r\nScripts=" + scripts.string() + "/\r\nLanguage=" +
                   languages.string() + "/\r\n");
    CoreOptions options;
    options.programDir = dir.path();
    options.keyFile = dir.path() / "key";
    ClientCore core(options);
    // StartWindows gets an empty command line, so every value checked below can only come from
    // client.ini and the files written above.
    std::unique_ptr<TMainForm> form = StartWindows(core, CommandLine{});

    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);  // BlockCloseButton=0
    // The window bar is skipped because ShowMainToolBar covers only the other tool bars.
    for (QToolBar* bar : form->findChildren<QToolBar*>()) {
        if (bar == form->windowBar()) continue;
        EXPECT_FALSE(bar->isVisible());  // ShowMainToolBar=0
    }
    QAction* serverTools = ActionWithText(form.get(), "Server window tools");
    QAction* channelTools = ActionWithText(form.get(), "Channel window tools");
    QAction* toolbar = ActionWithText(form.get(), "Toolbar");
    // Stops the test if any of the three menu entries is missing, so the checks below never
    // dereference null.
    ASSERT_TRUE(serverTools && channelTools && toolbar);
    EXPECT_FALSE(serverTools->isChecked());
    EXPECT_TRUE(channelTools->isChecked());
    EXPECT_FALSE(toolbar->isChecked());
    EXPECT_EQ(form->hotKeyIndex(), 3);
    EXPECT_EQ(form->dialogs().quickMessages()[0], "stored quick message");
    EXPECT_EQ(form->dialogs().scripts.folder(), scripts / "");  // as stored, with its separator
    EXPECT_NE(ActionWithText(form.get(), "&Go now!"), nullptr);
    EXPECT_EQ(ActionWithText(form.get(), "&Connect!"), nullptr);
    // Destroys the windows explicitly, before core goes out of scope.
    form.reset();
}

}  // namespace
}  // namespace quorix::client::uitest
