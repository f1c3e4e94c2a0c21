// The organizer's windows, offscreen, over a real database file: a task
// added through the wizard reminds when the test's clock reaches its
// reminder moment (a window, as there is no tray here) until it is
// completed in the editor; the list, filters and menu entries follow; a
// damaged file keeps the organizer closed, is reported once and stays.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QToolBar>

#include "client/core/client_core.h"
#include "client/tools/organizer.h"
#include "client/tools/task_list_model.h"
#include "client/settings/window_placement.h"
#include "client/ui/main_form.h"
#include "client/ui/dialogs/general_dialogs.h"
#include "client/ui/qt_text.h"
#include "client/ui/organizer/add_task_form.h"
#include "client/ui/organizer/person_form.h"
#include "client/ui/organizer/remind_choice_box.h"
#include "client/ui/organizer/sheduler_form.h"
#include "client/ui/organizer/show_task_form.h"
#include "screenshot_files.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// A client whose clock the test sets; connection settings are present and
// AutoConnect is off, so the deferred start only opens the organizer.
struct OrganizerClient {
    TempFolder dir;
    // The clock the core reads through options.now. SetClock moves only the hour and minute, on
    // the same day.
    datetime::DateTime now = datetime::EncodeDateTime(2006, 1, 14, 9, 0);
    std::unique_ptr<ClientCore> core;
    std::unique_ptr<TMainForm> form;

    // An empty databaseBytes writes no file, so the organizer creates its own. Otherwise the bytes
    // are written after core->Start and before DeferredStart, so the organizer opens them.
    explicit OrganizerClient(const std::string& databaseBytes = {}) {
        App();
        WriteBytes(dir.path() / "client.ini",
                   "[servers]\r\ncount=1\r\n1=127.0.0.1 Local\r\n[network]\r\nHost=1\r\nPort=2004\r\n"
                   "[user]\r\nNickname=alice\r\n[options]\r\nAutoConnect=0\r\nPlaySounds=0\r\n");
        CoreOptions options;
        options.programDir = dir.path();
        options.keyFile = dir.path() / "secret.key";
        // The core reads `now` through this pointer on every call, so SetClock takes effect
        // without rebuilding the core.
        options.now = [this] { return now; };
        core = std::make_unique<ClientCore>(options);
        form = std::make_unique<TMainForm>(*core);
        core->Start();
        if (!databaseBytes.empty()) WriteBytes(DatabaseFile(), databaseBytes);
        form->show();
    }
    // The main form was built over *core, so it goes first.
    ~OrganizerClient() {
        form.reset();
        core.reset();
    }
    // The deferred start as the program runs it.
    void DeferredStart() {
        form->OpenOrganizer();
        core->DeferredStart();
    }
    // The database lives in the temp folder in force, so it sits inside this test's folder.
    std::filesystem::path DatabaseFile() const { return OrganizerDatabase::FileIn(core->folders().temp); }
    // Dereferences organizerForm without checking, so call it only after the organizer window
    // exists.
    TShedulerForm& window() const { return *form->organizerForm(); }
    void SetClock(int h, int m) { now = datetime::EncodeDateTime(2006, 1, 14, h, m); }
    // False both when no reminder window was ever made and when one exists but is hidden.
    bool ReminderShown() const { return form->reminderWindow() && form->reminderWindow()->isVisible(); }
    // Assumes the reminder window is a QMessageBox, as the reminder tests expect.
    QString ReminderText() const { return static_cast<QMessageBox*>(form->reminderWindow())->text(); }
};

void Click(QAbstractButton* button) { button->click(); }

// Answers the next question box, keeping its text in `asked`.
ModalAnswerer AnswerQuestion(bool yes, QString* asked) {
    // Passes over modals that are not question boxes. The prompt is copied before the click,
    // because the click closes the box.
    return ModalAnswerer([yes, asked](QWidget* modal) {
        auto* question = qobject_cast<TQuestionForm*>(modal);
        if (!question) return false;
        *asked = question->prompt()->text();
        (yes ? question->yesButton() : question->noButton())->click();
        return true;
    });
}

TEST(OrganizerWindow, TaskAddedThroughTheWizardRemindsOnTheTestClockUntilCompleted) {
    OrganizerClient client;
    EXPECT_FALSE(client.form->organizerAction()->isEnabled()) << "closed until the deferred start";
    client.DeferredStart();
    ASSERT_TRUE(client.form->organizer()->isOpen()) << client.form->organizer()->error();
    EXPECT_TRUE(client.form->organizerAction()->isEnabled());
    EXPECT_TRUE(client.form->trayOrganizerAction()->isEnabled());
    Organizer& organizer = *client.form->organizer();
    // Checks now run every 20 ms, so a reminder shows within a few Pump calls instead of a minute.
    organizer.reminderTimer().setInterval(20);  // the minute, shortened

    client.form->organizerAction()->trigger();
    TShedulerForm& w = client.window();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Organizer");
    EXPECT_FALSE(client.form->trayOrganizerAction()->isEnabled()) << "disabled while the organizer is shown";

    // The wizard: three steps, opened on the client's clock.
    w.addAction()->trigger();
    TAddTaskForm& wizard = *w.wizard();
    ASSERT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.windowTitle(), "Add new task wizard");
    EXPECT_EQ(wizard.step(), 0);
    EXPECT_TRUE(wizard.backButton()->isHidden());
    // The wizard starts at the client's clock, not the system's.
    EXPECT_EQ(wizard.dateEdit()->date(), QDate(2006, 1, 14));
    EXPECT_EQ(wizard.timeEdit()->time(), QTime(9, 0));
    wizard.timeEdit()->setTime(QTime(10, 0));
    Click(wizard.nextButton());
    EXPECT_EQ(wizard.step(), 1);
    EXPECT_FALSE(wizard.backButton()->isHidden());
    EXPECT_EQ(wizard.shortEdit()->currentText(), "new task");
    // A short text with quotes, an apostrophe, a semicolon and two dashes. It must come back
    // unchanged in the list and in the reminder.
    wizard.shortEdit()->setEditText(QString::fromUtf8("Позвонить Бобу \"срочно\"'; --"));
    wizard.fullEdit()->setPlainText(QStringLiteral("About the release"));
    Click(wizard.nextButton());
    EXPECT_EQ(wizard.step(), 2);
    EXPECT_EQ(wizard.nextButton()->text(), "&Ok");
    // Choice 1 is preselected. With a task at 10:00 the reminders below begin at 9:45, so that
    // choice reminds 15 minutes early.
    EXPECT_TRUE(wizard.choices()->Choice(1)->isChecked());
    EXPECT_TRUE(wizard.choices()->customDays()->isHidden()) << "the number shows only for Custom";
    Click(wizard.nextButton());
    EXPECT_FALSE(wizard.isVisible());

    ASSERT_EQ(w.taskModel()->rowCount(), 1);
    const QModelIndex date = w.taskModel()->index(0, 0);
    EXPECT_EQ(date.data().toString(), "14.01.2006");
    EXPECT_EQ(w.taskModel()->index(0, 1).data().toString(), "10:00");
    EXPECT_EQ(w.taskModel()->index(0, 2).data().toString(), QString::fromUtf8("Позвонить Бобу \"срочно\"'; --"));
    // The row's background colour follows the task's state.
    EXPECT_EQ(date.data(Qt::BackgroundRole).value<QColor>(), StateColour(kTaskEnabled));
    w.hide();
    EXPECT_TRUE(client.form->trayOrganizerAction()->isEnabled());

    // A minute before 9:45 nothing; from 9:45 on, every check.
    client.SetClock(9, 44);
    // About seven 20 ms checks run at 9:44, and none of them may show a reminder.
    Pump(150);
    EXPECT_FALSE(client.ReminderShown());
    client.SetClock(9, 45);
    ASSERT_TRUE(WaitFor([&] { return client.ReminderShown(); }, 3000));
    EXPECT_EQ(client.form->reminderWindow()->windowTitle(), "Warning!");
    // Date, time, then the short text in quotes and a newline. Quotes inside the text are kept as
    // they are.
    EXPECT_EQ(client.ReminderText(), QString::fromUtf8("14.01.2006 10:00 - \"Позвонить Бобу \"срочно\"'; --\"\n"));
    EXPECT_TRUE(w.isVisible()) << "the organizer comes up with the reminder";
    EXPECT_FALSE(static_cast<QMessageBox*>(client.form->reminderWindow())->isModal());
    client.form->reminderWindow()->hide();
    // Hiding the window does not dismiss the task: a later check brings it back.
    ASSERT_TRUE(WaitFor([&] { return client.ReminderShown(); }, 3000)) << "again while not completed";

    // The editor pauses the check and completes the task.
    client.form->reminderWindow()->hide();
    w.EditRow(0);
    TShowTaskForm& editor = *w.editor();
    ASSERT_TRUE(editor.isVisible());
    // Opening the editor stops the reminder timer.
    EXPECT_FALSE(organizer.reminderTimer().isActive());
    EXPECT_EQ(editor.stateLabel()->text(), "Enabled");
    Click(editor.completeButton());
    EXPECT_EQ(editor.stateLabel()->text(), "Completed");
    Pump(100);
    EXPECT_FALSE(client.ReminderShown()) << "paused while the editor is open";
    Click(editor.okButton());
    // Ok restarts the reminder timer.
    EXPECT_TRUE(organizer.reminderTimer().isActive());
    // The default filters hide completed tasks, so the list is empty until the completed filter is
    // checked.
    EXPECT_EQ(w.taskModel()->rowCount(), 0) << "completed tasks are filtered out at first";
    w.filterBox(kTaskCompleted)->setChecked(true);
    ASSERT_EQ(w.taskModel()->rowCount(), 1);
    // The completed row shows the completed state's colour.
    EXPECT_EQ(w.taskModel()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), StateColour(kTaskCompleted));
    Pump(150);
    EXPECT_FALSE(client.ReminderShown()) << "completed tasks never remind";

    // The context menu moves it back; Clear removes only what is shown.
    w.taskList()->selectRow(0);
    w.taskMenu()->actions().at(1)->trigger();  // "Enable task"
    // The change reaches the organizer's task data, not only the view.
    EXPECT_EQ(organizer.tasks().at(0).completed, kTaskEnabled);
    w.filterBox(kTaskEnabled)->setChecked(false);
    EXPECT_EQ(w.taskModel()->rowCount(), 0);
    w.clearAction()->trigger();  // nothing shown: no question, nothing deleted
    w.filterBox(kTaskEnabled)->setChecked(true);
    EXPECT_EQ(w.taskModel()->rowCount(), 1);
    w.taskList()->selectRow(0);
    {
        QString asked;
        auto yes = AnswerQuestion(true, &asked);
        w.deleteAction()->trigger();
        EXPECT_EQ(yes.answered, 1);
    }
    EXPECT_EQ(w.taskModel()->rowCount(), 0);
}

// "Delete task" and "Clear database" ask first, in the language's words:
// No keeps the rows, Yes removes them.
TEST(OrganizerWindow, DeleteAndClearAskFirst) {
    OrganizerClient client;
    client.DeferredStart();
    client.form->ShowOrganizer();
    TShedulerForm& w = client.window();
    Organizer& organizer = *client.form->organizer();
    struct Case {
        const char* question;
        QAction* action;
        int leftAfterYes;
    };
    const Case cases[] = {{"Do you really want to delete this task?", w.deleteAction(), 1},
                          {"Do you really want to delete all tasks shown in the list?", w.clearAction(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // Tops up to two tasks before each case, because the previous case's Yes removed rows. The
        // ASSERT ends the test if adding fails.
        while (organizer.tasks().size() < 2)
            ASSERT_TRUE(organizer.AddTask(MakeTask(QDate(2006, 2, 1), QTime(9, 0), QStringLiteral("task"), {}, OffsetForChoice(1))));
        // No is tried first and must keep both rows. Yes then leaves one row for Delete and none
        // for Clear, since both rows are shown.
        for (bool yes : {false, true}) {
            // Delete works on the selected row, so a row is selected before every answer.
            w.taskList()->selectRow(0);
            QString asked;
            auto answer = AnswerQuestion(yes, &asked);
            c.action->trigger();
            EXPECT_EQ(answer.answered, 1);
            EXPECT_EQ(asked, c.question);
            EXPECT_EQ(w.taskModel()->rowCount(), yes ? c.leftAfterYes : 2);
        }
    }
}

// The notebook keeps its text in the organizer's file, where another
// program reads it, and shows it again after a restart.
TEST(OrganizerWindow, NotebookTextIsStored) {
    const QString typed = QString::fromUtf8("Купить хлеб\nCall Ann at 5");
    std::filesystem::path file;
    // Made outside the client's block, so the copied file survives the removal of the client's
    // folder.
    TempFolder keep;
    {
        OrganizerClient client;
        client.DeferredStart();
        client.form->ShowOrganizer();
        TShedulerForm& w = client.window();
        // Page 2 holds the notebook.
        w.pages()->setCurrentIndex(2);
        w.notesBox()->setPlainText(typed);
        w.hide();  // closing the window writes it
        file = keep.path() / "database.dat";
        // Copied before the block ends, because the client's folder and its database go away with
        // the client.
        std::filesystem::copy_file(client.DatabaseFile(), file);
        // Skipped when no sqlite3 program is found; the check of the file from another program
        // then cannot run.
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) GTEST_SKIP() << "sqlite3 not installed";
        QProcess sqlite;
        // Reads the notebook table directly, the way a program other than the client would.
        sqlite.start(QStringLiteral("sqlite3"), {QString::fromStdString(client.DatabaseFile().string()),
                                                 QStringLiteral("SELECT text FROM notebook")});
        ASSERT_TRUE(sqlite.waitForFinished(10000));
        EXPECT_EQ(QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed(), typed);
    }
    // The copied bytes become the new client's database, standing in for the file a restart would
    // find.
    OrganizerClient again(ReadBytes(file));
    again.DeferredStart();
    again.form->ShowOrganizer();
    EXPECT_EQ(again.window().notesBox()->toPlainText(), typed);
}

TEST(OrganizerWindow, AddressBookAddsEditsAndDeletesPeople) {
    OrganizerClient client;
    client.DeferredStart();
    client.form->ShowOrganizer();
    TShedulerForm& w = client.window();
    w.pages()->setCurrentIndex(1);
    // The people list's first column title comes from the language table.
    EXPECT_EQ(w.peopleList()->horizontalHeaderItem(0)->text(), QString::fromUtf8("Фамилия"));

    w.addPersonAction()->trigger();
    TPersonForm& person = *w.personEditor();
    ASSERT_TRUE(person.isVisible());
    // Editor returns a widget; text fields are cast to QLineEdit.
    static_cast<QLineEdit*>(person.Editor("F"))->setText(QString::fromUtf8("Петрова"));
    static_cast<QLineEdit*>(person.Editor("I"))->setText(QString::fromUtf8("Анна"));
    // A day the month does not have is refused: the form stays open and shows a problem.
    static_cast<QLineEdit*>(person.Editor("birthday"))->setText(QStringLiteral("31.02.1980"));
    Click(person.okButton());
    EXPECT_TRUE(person.isVisible()) << "not a date";
    EXPECT_FALSE(person.problem()->text().isEmpty());
    static_cast<QLineEdit*>(person.Editor("birthday"))->setText(QStringLiteral("29.02.1980"));
    Click(person.okButton());
    EXPECT_FALSE(person.isVisible());
    ASSERT_EQ(w.peopleList()->rowCount(), 1);
    EXPECT_EQ(w.peopleList()->item(0, 1)->text(), QString::fromUtf8("Анна"));
    // The birthday shown as day.month.year is stored as year-month-day.
    EXPECT_EQ(client.form->organizer()->people().at(0).Value("birthday"), "1980-02-29");

    // The column menu shows another field as a column.
    const int birthday = PersonFieldIndex("birthday");
    EXPECT_TRUE(w.peopleList()->isColumnHidden(birthday));
    w.peopleColumnMenu()->actions().at(birthday - 3)->trigger();
    EXPECT_FALSE(w.peopleList()->isColumnHidden(birthday));
    // The shown column uses the day.month.year form again.
    EXPECT_EQ(w.peopleList()->item(0, birthday)->text(), "29.02.1980");

    w.EditPersonRow(0);
    static_cast<QLineEdit*>(person.Editor("O"))->setText(QString::fromUtf8("Сергеевна"));
    Click(person.okButton());
    EXPECT_EQ(w.peopleList()->item(0, 2)->text(), QString::fromUtf8("Сергеевна"));
    w.peopleList()->selectRow(0);
    w.deletePersonAction()->trigger();
    EXPECT_EQ(w.peopleList()->rowCount(), 0);

    // The notebook's date picker hides while "all records" is checked.
    w.allNotesBox()->setChecked(true);
    EXPECT_TRUE(w.notesDate()->isHidden());
}

TEST(OrganizerWindow, DamagedDatabaseKeepsTheOrganizerClosedAndIsReportedOnce) {
    // The length 16 takes the literal's 15 characters plus its terminating NUL. The header is
    // followed by 2048 filler bytes that are not a database.
    const std::string garbage = std::string("SQLite format 3", 16) + std::string(2048, '\x5a');
    OrganizerClient client(garbage);
    client.DeferredStart();
    EXPECT_FALSE(client.form->organizer()->isOpen());
    EXPECT_FALSE(client.form->organizerAction()->isEnabled());
    EXPECT_FALSE(client.form->trayOrganizerAction()->isEnabled());
    client.form->ShowOrganizer();
    // With the organizer closed, showing it opens no window.
    EXPECT_FALSE(client.window().isVisible());
    int reports = 0;
    // Counts reports across both DeferredStart and ShowOrganizer; only one may be logged.
    for (const LogRow& row : client.core->state().serverLog.rows())
        if (row.text.find("organizer stays closed") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
    // The damaged file is left exactly as it was, byte for byte.
    EXPECT_EQ(ReadBytes(client.DatabaseFile()), garbage);
}

// Pictures for the README: the organizer with tasks in every state, and
// the wizard on its last step.
TEST(Screenshots, OrganizerAndTaskWizard) {
    OrganizerClient client;
    client.DeferredStart();
    Organizer& organizer = *client.form->organizer();
    const struct {
        int day, h, m;
        const char* text;
        int state;
    } tasks[] = {
        {14, 10, 0, "Release meeting", kTaskEnabled},
        {14, 13, 30, "Lunch with the art team", kTaskCompleted},
        {15, 9, 15, "Call the printing house", kTaskEnabled},
        {16, 18, 0, "Backup of the chat server", kTaskDisabled},
        {20, 11, 0, "Позвонить Ивану Петровичу", kTaskEnabled},
        {23, 19, 30, "Friday release party", kTaskEnabled},
    };
    for (const auto& t : tasks) {
        // Each task is built with remind choice 3, and its state is then set by hand so every
        // state appears in the picture.
        Task task = MakeTask(QDate(2006, 1, t.day), QTime(t.h, t.m), QString::fromUtf8(t.text), QString(), OffsetForChoice(3));
        task.completed = t.state;
        // Tasks go straight into the database object rather than through Organizer::AddTask.
        ASSERT_TRUE(organizer.database().AddTask(task));
    }
    TShedulerForm& w = client.window();
    // The completed filter is turned on so that the completed task is in the picture too.
    w.filterBox(kTaskCompleted)->setChecked(true);
    w.resize(720, 360);
    client.form->ShowOrganizer();
    w.taskList()->selectRow(2);
    // Lets the resize and selection be painted before the grab.
    Pump(100);
    TempFolder fallback;
    const auto folder = ScreenshotFolder(fallback);
    EXPECT_TRUE(SaveScreenshot(&w, folder / "client_organizer.png"));

    w.addAction()->trigger();
    TAddTaskForm& wizard = *w.wizard();
    wizard.timeEdit()->setTime(QTime(17, 0));
    wizard.nextButton()->click();
    wizard.shortEdit()->setEditText(QStringLiteral("Send the release notes"));
    wizard.nextButton()->click();
    // Selecting the Custom choice shows the day count, which is then set to 3 for the picture.
    wizard.choices()->Choice(kCustomRemindChoice)->click();
    wizard.choices()->customDays()->setValue(3);
    Pump(100);
    EXPECT_TRUE(SaveScreenshot(&wizard, folder / "client_task_wizard.png"));
    // Rejecting closes the wizard without adding its task.
    wizard.reject();
}

}  // namespace
}  // namespace quorix::client::uitest

namespace quorix::client::uitest {
namespace {

// Every kind of text the organizer shows (titles, tabs, tool-bar entries,
// filters, column titles, menus, labels, buttons, the state label) comes
// from the language table and follows a switch of the language at once.
TEST(OrganizerWindow, TextsFollowTheLanguageTable) {
    OrganizerClient client;
    client.DeferredStart();
    ASSERT_TRUE(client.form->organizer()->isOpen());
    TShedulerForm& w = client.window();
    struct Case {
        const char* section;
        int key;
        // Each case reads the shown text only when called. The same lambda thus checks the
        // defaults first and the switched texts afterwards; every lambda holds w by reference.
        std::function<QString()> shown;
    };
    const Case cases[] = {
        {"ShedulerForm", 1, [&] { return w.windowTitle(); }},
        {"ShedulerForm", 3, [&] { return w.pages()->tabText(1); }},
        {"ShedulerForm", 5, [&] { return w.addAction()->text(); }},
        {"ShedulerForm", 10, [&] { return w.filterBox(kTaskCompleted)->text(); }},
        {"ShedulerForm", 12, [&] { return w.taskModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(); }},
        {"ShedulerForm", 15, [&] { return w.taskMenu()->actions().at(1)->text(); }},
        {"ShedulerForm", 17, [&] { return w.peopleList()->horizontalHeaderItem(0)->text(); }},
        {"ShedulerForm", 23, [&] { return w.allNotesBox()->text(); }},
        {"AddTaskForm", 1, [&] { return w.wizard()->windowTitle(); }},
        {"AddTaskForm", 7, [&] { return w.wizard()->backButton()->text(); }},
        {"AddTaskForm", 12, [&] { return w.wizard()->choices()->Choice(1)->text(); }},
        {"ShowTaskForm", 1, [&] { return w.editor()->windowTitle(); }},
        {"ShowTaskForm", 12, [&] { return w.editor()->stateLabel()->text(); }},
        {"PersonForm", 1, [&] { return w.personEditor()->windowTitle(); }},
        {"PersonForm", 2, [&] { return w.personEditor()->okButton()->text(); }},
        // The column of the first hidden field (nickname) and its menu entry.
        {"PersonForm", 13, [&] { return w.peopleColumnMenu()->actions().at(0)->text(); }},
    };
    // Built in: the texts of the table's defaults.
    for (const Case& c : cases)
        EXPECT_EQ(c.shown(), Qs(client.core->texts().Text(c.section, std::to_string(c.key)))) << c.section << "/" << c.key;
    EXPECT_EQ(w.windowTitle(), "Organizer");
    EXPECT_EQ(w.pages()->tabText(0), QString::fromUtf8("Планировщик"));

    // For each case this adds a section line and one key. For example, {"ShedulerForm", 5} gives
    // "[ShedulerForm]\r\n5=T ShedulerForm 5\r\n". Sections repeat, one per case.
    std::string file = "[options]\r\ntitle=Test\r\n";
    for (const Case& c : cases)
        file += "[" + std::string(c.section) + "]\r\n" + std::to_string(c.key) + "=T " + c.section + " " + std::to_string(c.key) + "\r\n";
    WriteBytes(client.core->folders().language / "test.ini", file);
    // The switch must reach the organizer's windows and dialogs that are already built, without
    // reopening them.
    client.core->SwitchLanguage("test.ini");
    for (const Case& c : cases)
        EXPECT_EQ(c.shown(), QString::fromStdString("T " + std::string(c.section) + " " + std::to_string(c.key)))
            << c.section << "/" << c.key;

    // Longer texts still leave room for every task button: none goes into the
    // tool bar's overflow menu.
    WriteBytes(client.core->folders().language / "long.ini",
               "[ShedulerForm]\r\n5=A much longer caption for adding a task\r\n"
               "6=A much longer caption for deleting a task\r\n7=A much longer caption for clearing the list\r\n");
    client.core->SwitchLanguage("long.ini");
    w.show();
    Pump(50);
    QToolBar* bar = nullptr;
    // Finds the tool bar that holds the add action, whichever tool bar that is.
    for (QToolBar* b : w.findChildren<QToolBar*>())
        if (b->actions().contains(w.addAction())) bar = b;
    ASSERT_NE(bar, nullptr);
    for (QAction* a : {w.addAction(), w.deleteAction(), w.clearAction()})
        EXPECT_TRUE(bar->widgetForAction(a) && bar->widgetForAction(a)->isVisible()) << a->text().toStdString();
}

// The organizer keeps its place between runs, under its built-in caption.
TEST(OrganizerWindow, PlacementIsSavedOnCloseAndRestored) {
    OrganizerClient client;
    client.DeferredStart();
    ASSERT_TRUE(client.form->organizer()->isOpen());
    // The placement file of the folders in force. Entries in it are keyed by kOrganizerCaption,
    // not by the possibly translated window title.
    const std::filesystem::path file = client.core->folders().placementFile();
    client.form->ShowOrganizer();
    client.window().setGeometry(40, 50, 810, 420);
    // Closing the window writes its geometry to the placement file.
    client.window().close();
    const auto saved = ReadPlacement(file, kOrganizerCaption);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(FormatPlacement(PlacementKind::Main, *saved), "x:40 y:50 w:810 h:420");

    // Another start of the windows over the same files.
    WritePlacement(file, kOrganizerCaption, PlacementKind::Main, ParsePlacement("x:70 y:80 w:840 h:450"));
    client.form.reset();
    client.form = std::make_unique<TMainForm>(*client.core);
    client.DeferredStart();
    // The placement is applied during the deferred start, before the organizer is shown.
    EXPECT_EQ(client.window().geometry(), QRect(70, 80, 840, 450));
    // A maximized placement is checked after ShowOrganizer, because isMaximized is checked on the
    // shown window.
    WritePlacement(file, kOrganizerCaption, PlacementKind::Main, ParsePlacement("maximized"));
    client.form.reset();
    client.form = std::make_unique<TMainForm>(*client.core);
    client.DeferredStart();
    client.form->ShowOrganizer();
    EXPECT_TRUE(client.window().isMaximized());
}

}  // namespace
}  // namespace quorix::client::uitest
