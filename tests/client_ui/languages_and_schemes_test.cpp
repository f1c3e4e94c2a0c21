// Texts and colours of every window while it is open: a language switch
// reaches each control of the tool windows, no push button, label, check
// box, radio button, group title or list item is narrower than its text in
// any language we ship, every scheme element reaches the widget it names,
// and boxes made on demand are coloured like the others.

#include <gtest/gtest.h>

#include <QAction>

#include <set>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

#include "client/ui/client_dialogs.h"
#include "client/ui/options/options_form.h"
#include "client/ui/options/scheme_editor.h"
#include "client/ui/looks.h"
#include "client/ui/qt_text.h"
#include "client/ui/short_message_forms.h"
#include "client/ui/tool_windows.h"
#include "client/ui/windowed_client.h"
#include "protocol/server_messages.h"
#include "text_fit.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// A client without a server, its language files those we ship.
struct ShippedLanguagesClient {
    // Members are destroyed in reverse order, so the form goes before the core it was started
    // from, and the folder holding client.ini goes last.
    TempFolder dir;
    std::unique_ptr<ClientCore> core;
    std::unique_ptr<TMainForm> form;

    explicit ShippedLanguagesClient(const std::string& language, int port = 2004) {
        App();
        WriteBytes(dir.path() / "client.ini",
                   "[servers]\r\ncount=1\r\n1=127.0.0.1 Office\r\n[network]\r\nHost=1\r\nPort=" + std::to_string(port) +
                       "\r\n[user]\r\n"
                   "Nickname=alice\r\nName=Alice\r\nEmail=a@example.org\r\n[options]\r\nAutoConnect=0\r\n"
                   "MaximizeAfterOpen=1\r\nShowChanTools=1\r\nLanguage=" + language + "\r\n[dirs]\r\nLanguage=" +
                       std::string(QUORIX_SOURCE_DIR) + "/language/client/\r\n");
        CoreOptions options;
        options.programDir = dir.path();
        options.keyFile = dir.path() / "key";
        core = std::make_unique<ClientCore>(options);
        form = StartWindows(*core, CommandLine{});
        // A fixed size keeps widths the same from run to run for the fit checks.
        form->resize(900, 600);
    }
    ToolWindows& tools() { return form->tools(); }
    // A channel with its members and the operator buttons shown.
    void OpenChannel() {
        // These are fed as if they came from a server: a join, a member list with alice and bob,
        // then operator status for alice. Alice is the configured nickname, so the operator
        // buttons show.
        core->HandleMessage(protocol::BuildJoined({"#lobby", "topic"}));
        core->HandleMessage(protocol::BuildMembers({"#lobby", {{true, "alice", 1, 0, 1}, {false, "bob", 2, 0, 1}}}));
        core->HandleMessage(protocol::BuildOpGiven({"server", "#lobby", "alice"}));
    }
    // Every tool window and its dialogs open at once, as a user may leave them.
    std::vector<QWidget*> OpenToolWindows() {
        ToolWindows& t = tools();
        // Each window and its nested dialogs are opened with empty or default data, only to put
        // their controls on screen.
        t.favorites.Open();
        t.favorites.editor().Open(std::nullopt, {});
        t.servList.Open(core->user().servers, 2004, [] { return 0; });
        t.servList.addServerForm().Open(nullptr);
        t.wizard.Open(core->user());
        t.sms.Open();
        t.sms.phoneBook().Open();
        t.sms.phoneBook().addForm().Open({}, {});
        t.sms.phoneBook().modifyForm().Open({}, {});
        t.sms.templates().Open();
        t.shortMessage.Open();
        // The incoming window is given a message so its text fields are filled.
        t.incoming.ShowMessage({4, 1, "bob", "Bob", "bob@example.org", 3, "hello"});
        std::vector<QWidget*> windows = {&t.favorites, &t.favorites.editor(), &t.servList, &t.servList.addServerForm(),
                                         &t.wizard, &t.sms, &t.sms.phoneBook(), &t.sms.phoneBook().addForm(),
                                         &t.sms.phoneBook().modifyForm(), &t.sms.templates(), &t.shortMessage,
                                         &t.incoming};
        // All windows are shown and events pumped, so layouts settle before texts or sizes are
        // read.
        for (QWidget* w : windows) w->show();
        Pump(30);
        return windows;
    }
};

// Where a window shows a text: the object and how to read it back.
using TextReader = std::function<QString()>;

// The place in `window` (not in a dialog inside it) that shows `text`.
TextReader FindText(QWidget* window, const QString& text) {
    // Both sides go through Readable, so the comparison is between Readable's forms, not the raw
    // strings.
    const QString wanted = Readable(text);
    std::vector<TextReader> readers;
    // Each reader is called once now and kept only on a match. After a language switch the kept
    // reader reads the same place again.
    auto offer = [&](TextReader read) {
        if (Readable(read()) == wanted) readers.push_back(std::move(read));
    };
    offer([window] { return window->windowTitle(); });
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Widgets belonging to another top-level window, such as a dialog inside this one, are
        // skipped.
        if (w->window() != window) continue;
        offer([w] { return w->toolTip(); });
        if (auto* b = qobject_cast<QAbstractButton*>(w)) offer([b] { return b->text(); });
        if (auto* l = qobject_cast<QLabel*>(w)) offer([l] { return l->text(); });
        if (auto* g = qobject_cast<QGroupBox*>(w)) offer([g] { return g->title(); });
        if (auto* tree = qobject_cast<QTreeWidget*>(w))
            for (int c = 0; c < tree->columnCount(); ++c) offer([tree, c] { return tree->headerItem()->text(c); });
        if (auto* grid = qobject_cast<QTableWidget*>(w))
            for (int c = 0; c < grid->columnCount(); ++c)
                offer([grid, c] { return grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString(); });
        for (QAction* a : w->actions()) {
            offer([a] { return a->text(); });
            offer([a] { return a->toolTip(); });
        }
    }
    // The first match wins, in this order: the window title, then for each child its tooltip, its
    // own text, its header texts and its actions. If nothing matches, an empty function is
    // returned, which the caller checks.
    return readers.empty() ? TextReader() : readers.front();
}

// One window to check: how to reach it, its section in the language file, and the key numbers that
// must be shown in it.
struct WindowTexts {
    const char* window;
    std::function<QWidget*(ShippedLanguagesClient&)> find;
    const char* section;
    std::vector<int> keys;
};

TEST(LanguageSwitch, EveryToolWindowFollowsWhileOpen) {
    ShippedLanguagesClient c("english.ini");
    c.OpenToolWindows();
    // The create-channel dialog is not a tool window, so it is shown here separately.
    c.form->dialogs().createChannel.show();
    const WindowTexts table[] = {
        {"favourites", [](ShippedLanguagesClient& c) { return &c.tools().favorites; }, "FavoriteChannelsForm", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"favourite editor", [](ShippedLanguagesClient& c) { return &c.tools().favorites.editor(); }, "AddFavoriteChannelForm",
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"servers list", [](ShippedLanguagesClient& c) { return &c.tools().servList; }, "ServersListForm", {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13}},
        {"add server", [](ShippedLanguagesClient& c) { return &c.tools().servList.addServerForm(); }, "AddServerForm", {1, 2, 3, 4, 5}},
        {"wizard", [](ShippedLanguagesClient& c) { return &c.tools().wizard; }, "ConnectionWizardForm", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"SMS", [](ShippedLanguagesClient& c) { return &c.tools().sms; }, "SMSMobileForm", {1, 2, 3, 4, 5, 6, 7, 11}},
        {"phone book", [](ShippedLanguagesClient& c) { return &c.tools().sms.phoneBook(); }, "AddModifyMobilePhonesListForm", {1, 2, 3, 4, 5}},
        {"add record", [](ShippedLanguagesClient& c) { return &c.tools().sms.phoneBook().addForm(); }, "AddMobPhoneForm", {1, 2, 3, 4, 5, 6}},
        {"modify record", [](ShippedLanguagesClient& c) { return &c.tools().sms.phoneBook().modifyForm(); }, "ModifyMobPhoneForm", {1, 2, 3, 4, 5, 6}},
        {"templates", [](ShippedLanguagesClient& c) { return &c.tools().sms.templates(); }, "ModifyMobTemplatesForm", {1, 2, 3, 4, 5}},
        {"short message", [](ShippedLanguagesClient& c) { return &c.tools().shortMessage; }, "SMSForm", {1, 2, 3, 4, 5, 6, 7}},
        {"incoming short message", [](ShippedLanguagesClient& c) { return &c.tools().incoming; }, "GetSMSForm", {1, 2}},
        {"create channel", [](ShippedLanguagesClient& c) { return &c.form->dialogs().createChannel; }, "CreateChannelForm",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    struct Spot {
        std::string what;
        std::string section, key;
        TextReader read;
    };
    std::vector<Spot> spots;
    // Each key is first found in English, so the reader kept is the widget that showed that key.
    for (const WindowTexts& w : table)
        for (int key : w.keys) {
            const std::string k = std::to_string(key);
            const std::string what = std::string(w.window) + " " + w.section + "/" + k;
            TextReader read = FindText(w.find(c), Qs(c.core->texts().Text(w.section, k)));
            ASSERT_TRUE(read) << what << " is not shown in English";
            spots.push_back({what, w.section, k, std::move(read)});
        }
    // After the switch, each kept reader must show the Russian text for its key.
    c.core->SwitchLanguage("russian.ini");
    int translated = 0;
    for (const Spot& s : spots) {
        const QString russian = Qs(c.core->texts().Text(s.section, s.key));
        EXPECT_EQ(Readable(s.read()), Readable(russian)) << s.what;
        // A key counts as translated when its Russian text differs from what a default
        // LanguageTable gives. Requiring more than half keeps a Russian file that repeats the
        // defaults from passing.
        translated += Readable(russian) != Readable(Qs(LanguageTable().Text(s.section, s.key))) ? 1 : 0;
    }
    EXPECT_GT(translated, static_cast<int>(spots.size()) / 2) << "the Russian file translates these windows";
    // The status counts of the SMS window read in the new language too.
    EXPECT_TRUE(c.tools().sms.statusSent()->text().startsWith(Qs(c.core->texts().Text("SMSMobileForm", "8"))));
}

TEST(LanguageSwitch, StatusBarLinkTextFollows) {
    Capture server;
    // A local Capture listens on its own port, so the client connects without a real server.
    ShippedLanguagesClient c("english.ini", server.port());
    c.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return c.core->state().phase == Phase::Connected; }));
    EXPECT_EQ(c.form->linkPanel()->text(), "Not encrypted");
    c.core->SwitchLanguage("russian.ini");
    const QString russian = Qs(c.core->texts().Own(client_text::kPlainStatus));
    // This check keeps the next one from passing only because both languages say the same.
    EXPECT_NE(russian, "Not encrypted") << "the Russian file translates it";
    EXPECT_EQ(c.form->linkPanel()->text(), russian);
}

// Push buttons whose caption does not fit between their borders, in every
// visible window of the client.
std::vector<std::string> CutButtons(const std::vector<QWidget*>& windows) {
    std::vector<std::string> cut;
    for (QWidget* window : windows) {
        if (!window->isVisible()) continue;
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            // Buttons in nested windows, hidden buttons and buttons with no caption are not
            // measured.
            if (b->window() != window || !b->isVisibleTo(window) || b->text().isEmpty()) continue;
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            option.icon = b->icon();
            option.iconSize = b->iconSize();
            // `room` is the width the style leaves for contents. `needed` is the caption width
            // plus the icon and a 4-pixel gap. For example, a 60-pixel caption with a 16-pixel
            // icon needs 80 pixels.
            const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            const int needed = b->fontMetrics().horizontalAdvance(Readable(b->text())) + icon;
            if (needed > room.width())
                cut.push_back(Cp(window->windowTitle()) + ": \"" + Cp(b->text()) + "\" needs " + std::to_string(needed) +
                              " px, has " + std::to_string(room.width()));
        }
    }
    return cut;
}

// For each language, a channel is opened so operator buttons exist. The tool windows, the main
// form and the options dialog are then checked with every options page shown in turn, since each
// page shows different buttons.
TEST(ButtonTexts, FitTheirButtonsInEveryShippedLanguage) {
    for (const char* language : {"english.ini", "russian.ini"}) {
        ShippedLanguagesClient c(language);
        c.OpenChannel();
        c.form->show();
        std::vector<QWidget*> windows = c.OpenToolWindows();
        windows.push_back(c.form.get());
        TOptionsForm& options = c.form->options();
        options.Prepare();
        options.show();
        windows.push_back(&options);
        // Pages run from the first value up to OptionsPage::Profiles as integers.
        for (int page = 0; page <= static_cast<int>(OptionsPage::Profiles); ++page) {
            options.SelectPage(static_cast<OptionsPage>(page));
            Pump(10);
            for (const std::string& what : CutButtons(windows)) ADD_FAILURE() << language << " " << what;
        }
        options.hide();
    }
}

// Every window and dialog of the client that can be open at once, the
// options dialog among them.
struct AllWindows {
    std::vector<QWidget*> windows;
    TOptionsForm* options = nullptr;
};
// Opens everything OpenToolWindows does, plus the main form, eight client dialogs and the options
// dialog, all visible together.
AllWindows OpenAllWindows(ShippedLanguagesClient& c) {
    c.OpenChannel();
    c.form->show();
    AllWindows all;
    all.windows = c.OpenToolWindows();
    all.windows.push_back(c.form.get());
    ClientDialogs& d = c.form->dialogs();
    for (QDialog* dialog : std::initializer_list<QDialog*>{&d.changeNick, &d.changeTopic, &d.createChannel, &d.askPassword,
                                                           &d.kickUser, &d.cmdHistory, &d.findUser, &d.about}) {
        dialog->show();
        all.windows.push_back(dialog);
    }
    all.options = &c.form->options();
    all.options->Prepare();
    all.options->show();
    all.windows.push_back(all.options);
    Pump(30);
    return all;
}

TEST(WidgetTexts, FitTheirWidgetsInEveryShippedLanguage) {
    for (const char* language : {"english.ini", "russian.ini"}) {
        ShippedLanguagesClient c(language);
        AllWindows all = OpenAllWindows(c);
        // A text that stays cut across several options pages is reported once per language.
        std::set<std::string> reported;
        for (int page = 0; page <= static_cast<int>(OptionsPage::Profiles); ++page) {
            all.options->SelectPage(static_cast<OptionsPage>(page));
            Pump(10);
            for (const std::string& what : CutTexts(all.windows))
                if (reported.insert(what).second) ADD_FAILURE() << language << " " << what;
        }
        all.options->hide();
    }
}

TEST(ButtonTexts, OptionsTreeShowsWholeCaptionsInEveryShippedLanguage) {
    for (const char* language : {"english.ini", "russian.ini"}) {
        ShippedLanguagesClient c(language);
        TOptionsForm& options = c.form->options();
        options.Prepare();
        options.show();
        Pump(10);
        auto* tree = options.findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        // The iterator visits every item, children included. The item's left edge counts its
        // indentation, so a nested caption must fit after being indented.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QRect shown = tree->visualItemRect(*it);
            const int needed = tree->fontMetrics().horizontalAdvance((*it)->text(0));
            EXPECT_LE(shown.left() + needed, tree->viewport()->width()) << language << ": " << Cp((*it)->text(0));
        }
        options.hide();
    }
}

// Each element of a scheme with a colour of its own, and the widget that shows it.
struct ElementCase {
    int element;
    const char* where;
    std::function<QWidget*(ShippedLanguagesClient&)> find;
    QPalette::ColorRole role;
};

// Each element gets its own colour: element 1 gives 0x112233 and element 2 gives 0x122436. The
// font colour is that plus 0x404040, so 0x516273 for element 1.
std::int32_t OwnColour(int element) { return 0x102030 + element * 0x010203; }

TEST(SchemeElements, EachReachesTheWidgetItNames) {
    ShippedLanguagesClient c("english.ini");
    c.OpenToolWindows();
    tchatcolors scheme = BuiltInScheme();
    // Every element from 1 to kSchemeElements gets a background turned on and a colour of its own,
    // so a widget showing the wrong element's colour fails.
    for (int n = 1; n <= kSchemeElements; ++n) {
        scheme.item(n).hasBackground = true;
        scheme.item(n).background = OwnColour(n);
        scheme.item(n).font.color = OwnColour(n) + 0x404040;
    }
    c.core->scheme() = scheme;
    // The scheme is stored in the core, then ColorizeAll applies it to the windows already open.
    c.core->ColorizeAll();
    const ElementCase cases[] = {
        {kWindowsColor, "favourites dialog", [](ShippedLanguagesClient& c) { return static_cast<QWidget*>(&c.tools().favorites); }, QPalette::Window},
        {kDivisionHeader, "favourites list", [](ShippedLanguagesClient& c) { return c.tools().favorites.list(); }, QPalette::Base},
        {kInputPanels, "wizard's server box", [](ShippedLanguagesClient& c) { return c.tools().wizard.serverBox(); }, QPalette::Base},
        {kPanelsColor, "servers list tool bar", [](ShippedLanguagesClient& c) { return c.tools().servList.toolBar(); }, QPalette::Window},
        {kStatusLine, "SMS window's status bar", [](ShippedLanguagesClient& c) { return c.tools().sms.findChild<QStatusBar*>(); }, QPalette::Window},
        {kStatusLine, "main window's status bar", [](ShippedLanguagesClient& c) { return c.form->findChild<QStatusBar*>(); }, QPalette::Window},
        {kBroadcastPanel, "incoming short message", [](ShippedLanguagesClient& c) { return static_cast<QWidget*>(&c.tools().incoming); }, QPalette::Window},
        {kBroadcastText, "incoming short message text", [](ShippedLanguagesClient& c) { return c.tools().incoming.textArea(); }, QPalette::Base},
        {kBroadcastText, "incoming short message text (font)", [](ShippedLanguagesClient& c) { return c.tools().incoming.textArea(); }, QPalette::Text},
    };
    for (const ElementCase& e : cases) {
        QWidget* w = e.find(c);
        ASSERT_NE(w, nullptr) << e.where;
        // The Text role expects the element's font colour; every other role expects its
        // background.
        const std::int32_t wanted = e.role == QPalette::Text ? OwnColour(e.element) + 0x404040 : OwnColour(e.element);
        EXPECT_EQ(w->palette().color(e.role), WindowsColour(wanted)) << e.where;
    }
}

// The colours are set before either box exists, so both boxes are coloured when they are made.
TEST(SchemeElements, BoxesMadeOnDemandAreColoured) {
    ShippedLanguagesClient c("english.ini");
    tchatcolors scheme = BuiltInScheme();
    scheme.item(kWindowsColor).background = 0x123456;
    c.core->scheme() = scheme;
    c.core->ColorizeAll();
    const QColor windows = WindowsColour(0x123456);
    TMessageForm* box = c.form->dialogs().ShowMessageLater(QStringLiteral("Note"), QStringLiteral("text"), 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->palette().color(QPalette::Window), windows);
    box->close();
    QColor editor;
    // The answerer sees the modal editor, records its window colour and rejects it, so
    // EditQuickMessages returns.
    ModalAnswerer answer([&editor](QWidget* modal) {
        editor = modal->palette().color(QPalette::Window);
        qobject_cast<QDialog*>(modal)->reject();
        return true;
    });
    c.form->dialogs().EditQuickMessages();
    EXPECT_EQ(editor, windows);
}

TEST(SchemeElements, BoxesWaitingAtOnceAreCapped) {
    ShippedLanguagesClient c("english.ini");
    ClientDialogs& d = c.form->dialogs();
    int refused = 0;
    // Five messages beyond kMaxWaitingBoxes are not queued; the count stays at the cap.
    for (int i = 0; i < kMaxWaitingBoxes + 5; ++i) d.ShowMessageLater(QStringLiteral("Note"), QStringLiteral("many"), 0);
    EXPECT_EQ(d.waitingBoxes(), kMaxWaitingBoxes);
    for (int i = 0; i < 5; ++i)
        d.AskLater(QStringLiteral("Offer"), QStringLiteral("take it?"), 1, [&refused](bool yes) { refused += yes ? 0 : 1; });
    EXPECT_EQ(d.waitingBoxes(), kMaxWaitingBoxes);
    EXPECT_EQ(refused, 5) << "questions beyond the cap are answered No at once";
}

TEST(SchemeEditorColours, ListAndDialogStartAtTheValueShown) {
    ShippedLanguagesClient c("english.ini");
    // Both colours are checked: the swatch and the list's current data must show the stored value,
    // even when the value is not one of the listed colours.
    c.core->scheme().item(kServerWindow).background = 0x00FF00;  // one of the listed colours
    c.core->scheme().item(kChannelTopic).background = 0x123456;  // none of them
    SchemeEditor* editor = c.form->options().findChild<SchemeEditor*>();
    ASSERT_NE(editor, nullptr);
    struct Case {
        int element;
        std::int32_t colour;
    };
    for (const Case& k : {Case{kServerWindow, 0x00FF00}, Case{kChannelTopic, 0x123456}}) {
        // Editor entries sit two places after their element number.
        editor->SelectEntry(2 + k.element);
        EXPECT_EQ(SchemeEditor::SwatchColour(editor->backgroundSwatch()), WindowsColour(k.colour)) << k.element;
        EXPECT_EQ(editor->backgroundList()->currentData().toInt(), k.colour) << k.element;
    }
    // Choosing from the list sets the element.
    editor->SelectEntry(2 + kServerWindow);
    const int red = editor->backgroundList()->findData(0x0000FF);
    ASSERT_GE(red, 0);
    // Activating a list row writes that colour straight into the core's scheme.
    editor->backgroundList()->activated(red);
    EXPECT_EQ(c.core->scheme().item(kServerWindow).background, 0x0000FF);
}

}  // namespace
}  // namespace quorix::client::uitest
