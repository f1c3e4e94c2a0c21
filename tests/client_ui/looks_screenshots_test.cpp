// Renders the options dialog (three pages), a channel window in a dark
// colour scheme, the main window and organizer in Russian, and in Russian
// every options page, the SMS window and the new-channel dialog to PNG files, into
// QUORIX_SCREENSHOTS when it is set (docs/screenshots), else a temporary folder.

#include <gtest/gtest.h>

#include <QMdiSubWindow>

#include "client/ui/channel_form.h"
#include "client/ui/chat_view.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/options/options_form.h"
#include "client/ui/organizer/sheduler_form.h"
#include "client/ui/sms_mobile_form.h"
#include "client/ui/tool_windows.h"
#include "client/ui/windowed_client.h"
#include "protocol/server_messages.h"
#include "screenshot_files.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// A client whose channel "#lobby" holds a few members and lines, fed as
// the server would send them.
struct OfflineClient {
    // Given to the core as its program folder for client.ini and the key file; declared first, so
    // it is destroyed after the core and the windows that use it.
    TempFolder dir;
    std::unique_ptr<ClientCore> core;
    // Declared after core, so it is destroyed first: the windows are started on the core and must
    // go before it.
    std::unique_ptr<TMainForm> form;

    // Each extra key must end in \r\n because the strings are pasted straight into the file:
    // optionsKeys lands inside [options], and dirsKeys after the [dirs] header, which is always
    // the last section. For example, "Language=russian.ini\r\n" becomes one more [options] line.
    explicit OfflineClient(const std::string& optionsKeys, const std::string& dirsKeys = {}) {
        // Makes sure the application object exists before any widget below is created.
        App();
        // The file is written before ClientCore is built from options, so the server list, user
        // and options are in place when the core starts.
        WriteBytes(dir.path() / "client.ini",
                   "[servers]\r\ncount=1\r\n1=127.0.0.1 Office\r\n[network]\r\nHost=1\r\n[user]\r\nNickname=alice\r\n"
                   "Name=Alice Smith\r\nEmail=alice@example.org\r\nAvatar=12\r\nColor=8388608\r\nSex=2\r\n"
                   "[options]\r\nAutoConnect=0\r\nMaximizeAfterOpen=1\r\nShowChanTools=1\r\n" + optionsKeys +
                       "[dirs]\r\n" + dirsKeys);
        CoreOptions options;
        options.programDir = dir.path();
        options.keyFile = dir.path() / "key";
        core = std::make_unique<ClientCore>(options);
        form = StartWindows(*core, CommandLine{});
        // A fixed size gives the screenshots the same dimensions on every run.
        form->resize(900, 600);
    }
    // Order matters: the join creates the channel, the member list fills its user list, and only
    // then do the lines arrive. The closing Pump lets the views render before anyone inspects or
    // captures them.
    void FillChannel() {
        core->HandleMessage(protocol::BuildJoined({"#lobby", "Friday release party - bring snacks :-)"}));
        protocol::Members members{"#lobby", {}};
        const std::pair<const char*, std::uint32_t> people[] = {{"alice", 8388608}, {"bob", 32768}, {"carol", 128}, {"dave", 8421376}};
        for (const auto& [nick, colour] : people) members.members.push_back({false, nick, 1, colour, 1});
        core->HandleMessage(protocol::BuildMembers(members, nullptr));
        const std::pair<const char*, const char*> lines[] = {
            {"bob", "Morning all :-)"}, {"carol", "Hi bob! Did the build pass? 8-)"}, {"bob", "Green on every machine :-D"},
            {"dave", "I am off for lunch, back at two"}, {"alice", "Great work, see you at the party"}};
        // Each pair goes through the same message path a server line would, with the sender first
        // and the text second.
        for (const auto& [who, text] : lines) core->HandleMessage(protocol::BuildChanMsg("#lobby", who, text));
        Pump(50);
    }
};

// Each block builds its own client, so its windows and core are destroyed at the closing brace
// before the next block starts. All images go to one folder.
TEST(Screenshots, OptionsPagesDarkSchemeAndRussianMainWindow) {
    TempFolder fallback;
    // fallback is used only when no screenshot folder is configured, and it is declared first so
    // it outlives every save. The folder is created because a configured one may not exist yet.
    const auto folder = ScreenshotFolder(fallback);
    std::filesystem::create_directories(folder);
    {
        OfflineClient c("");
        TOptionsForm& options = c.form->options();
        // The dialog is prepared once and shown, then each page is selected in turn on the same
        // window.
        options.Prepare();
        options.show();
        const std::pair<OptionsPage, const char*> pages[] = {{OptionsPage::Connection, "client_options_connection.png"},
                                                             {OptionsPage::Window, "client_options_window.png"},
                                                             {OptionsPage::FontsColors, "client_options_colors.png"}};
        for (const auto& [page, name] : pages) {
            options.SelectPage(page);
            // Lets the page switch be laid out and painted before it is captured. The file name is
            // streamed into any failure message.
            Pump(30);
            EXPECT_TRUE(SaveScreenshot(&options, folder / name)) << name;
        }
        options.hide();
    }
    {
        OfflineClient c("");
        // The night scheme starts as a copy of the built-in one, so only the six backgrounds, the
        // input font colour and the Other button gradient differ.
        tchatcolors night = BuiltInScheme();
        night.name = "Night";
        const std::pair<int, std::int32_t> dark[] = {{kChannelText, 0x302018}, {kChannelInput, 0x403028}, {kChannelUsers, 0x302018},
                                                     {kChannelTools, 0x4a3a2a}, {kChannelTopic, 0x6a4a2a}, {kMainBackground, 0x201810}};
        for (const auto& [element, colour] : dark) night.item(element).background = colour;
        night.item(kChannelInput).font.color = 0xe0e0e0;
        night.button(GradientKind::Other) = {0x806040, 0x402010, {"Tahoma", 8, 0xffffff, 0}};
        // The scheme is applied before FillChannel, so the channel window is created after the
        // dark colours are in place.
        c.core->scheme() = night;
        c.core->ColorizeAll();
        c.FillChannel();
        QMdiSubWindow* child = c.form->FindSubWindow(WindowKind::Channel, "#lobby");
        ASSERT_NE(child, nullptr);
        // The chat lines are written in the scheme's text colour, not black on the dark view.
        const ChatView* chat = child->widget()->findChild<ChatView*>();
        ASSERT_NE(chat, nullptr);
        // Looks for the 0xe0e0e0 set on the input font above, as it appears in the HTML just
        // before the first line's text. indexOf returns -1 when the text is absent, and the whole
        // HTML is printed on failure.
        EXPECT_NE(chat->toHtml().indexOf(QStringLiteral("color:#e0e0e0;\"> Morning all")), -1) << chat->toHtml().toStdString();
        EXPECT_TRUE(SaveScreenshot(child, folder / "client_channel_night.png"));
    }
    {
        // The folder comes from the QUORIX_SOURCE_DIR build definition and ends in a slash. It
        // goes into [dirs], while the file name goes into [options].
        const std::string languages = std::string(QUORIX_SOURCE_DIR) + "/language/client/";
        OfflineClient c("Language=russian.ini\r\n", "Language=" + languages + "\r\n");
        c.FillChannel();
        // One lookup in the MainForm section confirms the language file was loaded before any
        // screenshot is taken. The expected value is compared byte for byte.
        EXPECT_EQ(c.core->texts().Text("MainForm", "3"), "&\xCF\xEE\xE4\xEA\xEB\xFE\xF7\xE8\xF2\xFC\xF1\xFF!");
        EXPECT_TRUE(SaveScreenshot(c.form.get(), folder / "client_main_russian.png"));
        // ASSERT stops here if the organizer cannot open, since the lines below use
        // organizerForm(). It is then resized and pumped so its layout settles before capture.
        ASSERT_TRUE(c.form->OpenOrganizer());
        c.form->ShowOrganizer();
        c.form->organizerForm()->resize(720, 360);
        Pump(50);
        EXPECT_TRUE(SaveScreenshot(c.form->organizerForm(), folder / "client_organizer_russian.png"));
        c.form->organizerForm()->close();
    }
}

// One client serves every capture here. The phone book and provider are set before the SMS window
// opens, and the entry's second field matches the provider's id "1".
TEST(Screenshots, RussianOptionsPagesSmsWindowAndNewChannel) {
    TempFolder fallback;
    const auto folder = ScreenshotFolder(fallback);
    const std::string languages = std::string(QUORIX_SOURCE_DIR) + "/language/client/";
    OfflineClient c("Language=russian.ini\r\n", "Language=" + languages + "\r\n");
    c.core->user().phoneBook = {{"Ivan Petrov", "1", "79161234567"}};
    c.core->user().mobileProviders = {{"1", "MegaPhone"}};
    TOptionsForm& options = c.form->options();
    options.Prepare();
    options.show();
    const std::pair<OptionsPage, const char*> pages[] = {
        {OptionsPage::Connection, "connection"}, {OptionsPage::General, "general"},   {OptionsPage::Window, "window"},
        {OptionsPage::Chat, "chat"},             {OptionsPage::FileTransfers, "files"}, {OptionsPage::Users, "users"},
        {OptionsPage::BadWords, "bad_words"},    {OptionsPage::Flood, "flood"},        {OptionsPage::Logging, "logging"},
        {OptionsPage::Sounds, "sounds"},         {OptionsPage::Folders, "folders"},    {OptionsPage::FontsColors, "colors"},
        {OptionsPage::Profiles, "profiles"}};
    for (const auto& [page, name] : pages) {
        options.SelectPage(page);
        Pump(30);
        // The page name is pasted after a fixed prefix, so "bad_words" gives
        // client_russian_options_bad_words.png.
        const std::string file = std::string("client_russian_options_") + name + ".png";
        EXPECT_TRUE(SaveScreenshot(&options, folder / file)) << file;
    }
    // Each window is hidden after its capture, so the next one is saved on its own.
    options.hide();
    TSMSMobileForm& sms = c.form->tools().sms;
    // Open is called before show, as Prepare is for the options dialog, and a Pump follows so the
    // window is painted.
    sms.Open();
    sms.show();
    Pump(30);
    EXPECT_TRUE(SaveScreenshot(&sms, folder / "client_russian_sms.png"));
    sms.hide();
    TCreateChannelForm& create = c.form->dialogs().createChannel;
    create.Open();
    create.show();
    Pump(30);
    EXPECT_TRUE(SaveScreenshot(&create, folder / "client_russian_new_channel.png"));
    create.hide();
}

}  // namespace
}  // namespace quorix::client::uitest
