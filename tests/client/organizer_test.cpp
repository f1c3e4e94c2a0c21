// The organizer's database and task rules on real SQLite files, read back
// with the sqlite3 program: tables and indexes, reminder moments, the
// reminder check, filters and "Clear database", exact texts, and files
// that must be refused and left as they were.

#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

#include <unistd.h>

#include "client/tools/organizer.h"
#include "client_fixture.h"

namespace quorix::client::test {
namespace {

namespace fs = std::filesystem;

// Exercises the organizer's task list and address book against SQLite files in a temporary
// directory. Results are checked through the Organizer API and, where the sqlite3 command-line
// program is installed, by reading the file with it. The fixture builds an Organizer with an
// injected clock fixed at 14 January 2006, 10:20, so reminder checks follow that field rather than
// real time. Parameterised suites cover reminder offsets, state filters and files that Open must
// refuse; for refused files, the file's bytes and the folder listing are compared before and
// after. Tests that need sqlite3 skip or drop their direct checks when it is missing.
bool HaveSqlite3() { return !QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty(); }

// Output of the sqlite3 program for one statement (UTF-8 text).
std::string Sqlite(const fs::path& file, const std::string& sql) {
    // Runs sqlite3 with the file and one statement as arguments. It returns standard output
    // followed by standard error, so a SQL error appears in a failed comparison instead of an
    // empty string; the wait is limited to ten seconds.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QString::fromStdString(file.string()), QString::fromStdString(sql)});
    p.waitForFinished(10000);
    return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

// Names are sorted so listings compare equal whatever order the directory is read in; a refused
// Open must not add any file beside the database.
std::vector<std::string> FolderContent(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Members are built in declaration order, so clock exists before organizer captures it, and
// organizer is destroyed before dir removes the folder holding its file. A test moves time by
// assigning clock.
class OrganizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(organizer.Open(dir.path())) << organizer.error();
    }
    fs::path File() const { return OrganizerDatabase::FileIn(dir.path()); }
    // Builds a task through MakeTask with the offset of the given reminder choice; the default
    // choice 1 is 15 minutes, so a task at 12:00 is reminded at 11:45.
    Task At(int y, int mo, int d, int h, int mi, const QString& desc, int choice = 1) {
        return MakeTask(QDate(y, mo, d), QTime(h, mi), desc, QString(), OffsetForChoice(choice));
    }

    TempDir dir;
    QDateTime clock{QDate(2006, 1, 14), QTime(10, 20)};
    Organizer organizer{OrganizerOptions{kReminderCheckMs, [this] { return clock; }}};
};

TEST_F(OrganizerTest, CreatesTablesAndIndexesOnAFreshFile) {
    if (!HaveSqlite3()) GTEST_SKIP() << "sqlite3 not installed";
    // Only the three tables the organizer creates are listed; SQLite's own tables are filtered out
    // by the sqlite prefix.
    EXPECT_EQ(Sqlite(File(), "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY name;"),
              "notebook\npeoples\ntasks\n");
    EXPECT_EQ(Sqlite(File(), "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='tasks' ORDER BY name;"),
              "IndexName\nind_a_Date\nind_a_Time\nind_a_shortdesc\nind_d_Date\nind_d_Time\nind_d_shortdesc\n");
    EXPECT_EQ(Sqlite(File(), "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='peoples';"),
              "IndexName_peoples\n");
    // cid|name|type|notnull|default|pk
    EXPECT_EQ(Sqlite(File(), "PRAGMA table_info(tasks);"),
              "0|n|INTEGER|0||1\n"
              "1|date|DATE|1||0\n"
              "2|time|TIME|1||0\n"
              "3|message|TEXT|0||0\n"
              "4|shortdesc|VARCHAR(128)|0||0\n"
              "5|completed|SMALLINT|1||0\n"
              "6|reminddatetime|DATETIME|1||0\n"
              "7|r_days|INTEGER|1||0\n"
              "8|r_hours|INTEGER|1||0\n"
              "9|r_minutes|INTEGER|1||0\n"
              "10|n_radiobutton|INTEGER|1||0\n");
    // group_concat puts all the peoples columns on one line as name:type, in column order.
    const std::string people = Sqlite(File(), "SELECT group_concat(name || ':' || type, ' ') FROM pragma_table_info('peoples');");
    EXPECT_EQ(people,
              "n:INTEGER F:VARCHAR(36) I:VARCHAR(36) O:VARCHAR(36) nickname:VARCHAR(20) mob_tel:VARCHAR(20) "
              "birthday:DATE emails:TEXT comment:TEXT home_tel:VARCHAR(20) home_country:VARCHAR(20) "
              "home_region:VARCHAR(20) home_postindex:VARCHAR(20) home_city:VARCHAR(20) home_address:VARCHAR(20) "
              "home_website:VARCHAR(20) work_organization:VARCHAR(20) work_tel:VARCHAR(20) work_country:VARCHAR(20) "
              "work_region:VARCHAR(20) work_postindex:VARCHAR(20) work_city:VARCHAR(20) work_address:VARCHAR(20) "
              "work_post:VARCHAR(20) work_otdel:VARCHAR(20) work_room:VARCHAR(20) work_webpage:VARCHAR(20) "
              "private_suprug:VARCHAR(20) private_childs:TEXT private_weddingdate:DATE\n");
    // Opening again keeps the rows.
    ASSERT_TRUE(organizer.AddTask(At(2006, 1, 20, 12, 0, "keep me")));
    // A second Organizer opens the same file while the first still has it open, and must find the
    // existing row rather than start the tables again.
    Organizer again;
    ASSERT_TRUE(again.Open(dir.path())) << again.error();
    ASSERT_EQ(again.tasks().size(), 1u);
    EXPECT_EQ(again.tasks()[0].shortdesc, "keep me");
}

// One reminder choice: the task's date and time, the choice number and the days used by the custom
// choice, then the expected stored moment and the offset split into days, hours and minutes.
struct RemindCase {
    const char* name;
    QDate date;
    QTime time;
    int choice, customDays;
    QDateTime expected;
    int days, hours, minutes;
};

class RemindTimeTest : public ::testing::TestWithParam<RemindCase> {};

TEST_P(RemindTimeTest, StoredMomentAndFirstCheckThatReminds) {
    TestApp();
    const RemindCase& c = GetParam();
    const Task task = MakeTask(c.date, c.time, QStringLiteral("t"), QString(), OffsetForChoice(c.choice, c.customDays));
    EXPECT_EQ(task.remind, c.expected);
    EXPECT_EQ(task.offset.days, c.days);
    EXPECT_EQ(task.offset.hours, c.hours);
    EXPECT_EQ(task.offset.minutes, c.minutes);

    TempDir dir;
    // The clock starts one minute before the stored moment; the check must stay quiet then and
    // report the task at the moment and 59 seconds later, so a check arriving anywhere in that
    // minute still reminds.
    QDateTime now = c.expected.addSecs(-60);
    // The lambda reads now by reference, so the assignments below move the organizer's time.
    Organizer organizer(OrganizerOptions{kReminderCheckMs, [&now] { return now; }});
    ASSERT_TRUE(organizer.Open(dir.path()));
    ASSERT_TRUE(organizer.AddTask(task));
    // Reads the row back from the database, so the moment and the choice are checked as saved, not
    // only as held in memory.
    const auto stored = organizer.database().FindTask(organizer.tasks().at(0).n);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->remind, c.expected);
    EXPECT_EQ(stored->offset.choice, c.choice);
    EXPECT_TRUE(organizer.CheckReminders().isEmpty()) << "a minute early";
    now = c.expected;
    EXPECT_FALSE(organizer.CheckReminders().isEmpty()) << "at the moment";
    now = c.expected.addSecs(59);
    EXPECT_FALSE(organizer.CheckReminders().isEmpty()) << "the check after it";
}

// Reference day for most cases; the cases that cross midnight, a month end or a year end start
// from it or from nearby dates.
const QDate kDay(2006, 1, 14);

// Choices 1 to 7 are 15 and 30 minutes, one and four hours, one day, one week and custom days.
// Worked: 00:10 minus 30 minutes is 23:40 the day before, and 1 March 2006 minus a day is 28
// February. Custom days are clamped to 2..366, so 1 becomes 2 and 999 becomes 366; 14 January 2007
// minus 366 days is 13 January 2006. Seconds in the entered time are dropped before subtracting.
INSTANTIATE_TEST_SUITE_P(
    Choices, RemindTimeTest,
    ::testing::Values(
        RemindCase{"FifteenMinutes", kDay, QTime(10, 0), 1, 0, QDateTime(kDay, QTime(9, 45)), 0, 0, 15},
        RemindCase{"ThirtyMinutesBeforeMidnight", kDay, QTime(0, 10), 2, 0, QDateTime(QDate(2006, 1, 13), QTime(23, 40)), 0, 0, 30},
        RemindCase{"OneHour", kDay, QTime(0, 30), 3, 0, QDateTime(QDate(2006, 1, 13), QTime(23, 30)), 0, 1, 0},
        RemindCase{"FourHours", kDay, QTime(18, 5), 4, 0, QDateTime(kDay, QTime(14, 5)), 0, 4, 0},
        RemindCase{"OneDayOverMonthEnd", QDate(2006, 3, 1), QTime(8, 0), 5, 0, QDateTime(QDate(2006, 2, 28), QTime(8, 0)), 1, 0, 0},
        RemindCase{"OneWeekOverYearEnd", QDate(2006, 1, 3), QTime(9, 0), 6, 0, QDateTime(QDate(2005, 12, 27), QTime(9, 0)), 7, 0, 0},
        RemindCase{"CustomDays", kDay, QTime(12, 0), 7, 10, QDateTime(QDate(2006, 1, 4), QTime(12, 0)), 10, 0, 0},
        RemindCase{"CustomBelowRangeIsTwo", kDay, QTime(12, 0), 7, 1, QDateTime(QDate(2006, 1, 12), QTime(12, 0)), 2, 0, 0},
        RemindCase{"CustomAboveRangeIs366", QDate(2007, 1, 14), QTime(12, 0), 7, 999, QDateTime(QDate(2006, 1, 13), QTime(12, 0)), 366, 0, 0},
        RemindCase{"SecondsOfThePickerDropped", kDay, QTime(10, 0, 59), 1, 0, QDateTime(kDay, QTime(9, 45)), 0, 0, 15}),
    [](const auto& info) { return std::string(info.param.name); });

// With the clock at 10:20, the 10:00 and 10:30 tasks fall due at 9:45 and 10:15. The 10:05 task
// would be due at 9:50 but will be completed, and tomorrow's task is not due yet.
TEST_F(OrganizerTest, ReminderCheckListsEnabledAndDisabledTasksButNeverCompletedOnes) {
    ASSERT_TRUE(organizer.AddTask(At(2006, 1, 14, 10, 0, "enabled")));
    ASSERT_TRUE(organizer.AddTask(At(2006, 1, 14, 10, 30, "disabled")));
    ASSERT_TRUE(organizer.AddTask(At(2006, 1, 14, 10, 5, "completed")));
    ASSERT_TRUE(organizer.AddTask(At(2006, 1, 15, 10, 0, "tomorrow")));
    // Finds a task's row in the current list by its short description, or -1 when it is absent.
    auto row = [&](const char* desc) {
        for (std::size_t i = 0; i < organizer.tasks().size(); ++i)
            if (organizer.tasks()[i].shortdesc == desc) return static_cast<int>(i);
        return -1;
    };
    ASSERT_TRUE(organizer.SetRowState(row("disabled"), kTaskDisabled));
    ASSERT_TRUE(organizer.SetRowState(row("completed"), kTaskCompleted));
    QStringList due;
    // Collects every text the organizer emits; each of the two checks below is expected to emit
    // once.
    QObject::connect(&organizer, &Organizer::remindersDue, [&due](const QString& text) { due << text; });
    organizer.CheckReminders();
    organizer.CheckReminders();  // still due a minute later: one balloon each time
    ASSERT_EQ(due.size(), 2);
    // Each due task gives one line with its own date and time, not its reminder moment, then its
    // short description in quotes.
    const QString expected = QStringLiteral("14.01.2006 10:00 - \"enabled\"\n14.01.2006 10:30 - \"disabled\"\n");
    EXPECT_EQ(due[0], expected);
    EXPECT_EQ(due[1], expected);
    // Paused while a task is edited; nested pauses need as many resumes.
    organizer.PauseReminders();
    organizer.PauseReminders();
    EXPECT_TRUE(organizer.CheckReminders().isEmpty());
    organizer.ResumeReminders();
    EXPECT_FALSE(organizer.reminderTimer().isActive());
    organizer.ResumeReminders();
    EXPECT_TRUE(organizer.reminderTimer().isActive());
    // Completing ends the reminders of a task.
    ASSERT_TRUE(organizer.SetRowState(row("enabled"), kTaskCompleted));
    EXPECT_EQ(organizer.CheckReminders(), QStringLiteral("14.01.2006 10:30 - \"disabled\"\n"));
}

struct FilterCase {
    const char* name;
    StateFilter filter;
    // The short descriptions the filter shows, in list order and separated by spaces; an empty
    // string means no rows.
    const char* shown;  // short descriptions in list order
};

class FilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, ShowsTheCheckedStatesAndClearDeletesOnlyThose) {
    TestApp();
    TempDir dir;
    Organizer organizer;
    ASSERT_TRUE(organizer.Open(dir.path()));
    // Five tasks fall on 1 to 5 February, so list order follows this array. Each state is set on
    // the task and written through database() directly, without SetRowState.
    const std::pair<const char*, int> rows[] = {{"e1", kTaskEnabled}, {"d1", kTaskDisabled}, {"c1", kTaskCompleted},
                                                {"e2", kTaskEnabled}, {"c2", kTaskCompleted}};
    int day = 1;
    for (const auto& [desc, state] : rows) {
        Task task = MakeTask(QDate(2006, 2, day++), QTime(9, 0), QString::fromLatin1(desc), QString(), OffsetForChoice(1));
        task.completed = state;
        ASSERT_TRUE(organizer.database().AddTask(task));
    }
    organizer.SetFilter(GetParam().filter);
    QStringList shown;
    for (const Task& t : organizer.tasks()) shown << t.shortdesc;
    EXPECT_EQ(shown.join(QLatin1Char(' ')), QString::fromLatin1(GetParam().shown));

    // ClearShown deletes exactly the rows the filter shows and returns their count; afterwards the
    // same filter shows nothing.
    const int deleted = organizer.ClearShown();
    EXPECT_EQ(deleted, static_cast<int>(shown.size()));
    EXPECT_TRUE(organizer.tasks().empty());
    // Widening the filter to all states shows what survived, and with the deleted rows it must
    // make up the five.
    organizer.SetFilter(StateFilter{true, true, true});
    QStringList left;
    for (const Task& t : organizer.tasks()) left << t.shortdesc;
    for (const QString& gone : shown) EXPECT_FALSE(left.contains(gone)) << gone.toStdString();
    EXPECT_EQ(left.size() + shown.size(), 5);
    if (HaveSqlite3()) {
        EXPECT_EQ(Sqlite(OrganizerDatabase::FileIn(dir.path()), "SELECT count(*) FROM tasks;"),
                  std::to_string(left.size()) + "\n");
    }
}

// A default StateFilter shows enabled and disabled tasks and hides completed ones; with all three
// flags off nothing is shown, so Clear deletes nothing.
INSTANTIATE_TEST_SUITE_P(
    Boxes, FilterTest,
    ::testing::Values(FilterCase{"DefaultLeavesCompleted", StateFilter{}, "e1 d1 e2"},
                      FilterCase{"OnlyCompleted", StateFilter{false, false, true}, "c1 c2"},
                      FilterCase{"OnlyDisabled", StateFilter{false, true, false}, "d1"},
                      FilterCase{"All", StateFilter{true, true, true}, "e1 d1 c1 e2 c2"},
                      FilterCase{"NoneShowsNothing", StateFilter{false, false, false}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Tasks are added out of date order; the list starts sorted by ind_a_Date: alpha on the 18th,
// Charlie on the 19th, Bravo on the 20th.
TEST_F(OrganizerTest, ColumnTitlesSortBothWaysThroughTheirIndexes) {
    ASSERT_TRUE(organizer.AddTask(At(2006, 1, 20, 8, 0, "Bravo")));
    ASSERT_TRUE(organizer.AddTask(At(2006, 1, 18, 23, 0, "alpha")));
    ASSERT_TRUE(organizer.AddTask(At(2006, 1, 19, 12, 0, "Charlie")));
    auto order = [&] {
        QStringList d;
        for (const Task& t : organizer.tasks()) d << t.shortdesc;
        // The string ends with the name of the index in use, so each click checks both the rows
        // and the index chosen.
        return d.join(QLatin1Char(' ')).toStdString() + " " + std::string(organizer.order().IndexName());
    };
    EXPECT_EQ(order(), "alpha Charlie Bravo ind_a_Date");
    // The first Date click keeps the ascending order, and later clicks on the same column flip
    // direction; a new column starts ascending. By time: Bravo 8:00, Charlie 12:00, alpha 23:00.
    // By short description, capitals sort before lowercase, so alpha comes last when ascending.
    const std::pair<TaskColumn, const char*> clicks[] = {
        {TaskColumn::Date, "alpha Charlie Bravo ind_a_Date"},       // the first click sorts ascending
        {TaskColumn::Date, "Bravo Charlie alpha ind_d_Date"},       // the next one descending
        {TaskColumn::Date, "alpha Charlie Bravo ind_a_Date"},
        {TaskColumn::Time, "Bravo Charlie alpha ind_a_Time"},       // another column starts ascending
        {TaskColumn::Time, "alpha Charlie Bravo ind_d_Time"},
        {TaskColumn::ShortDesc, "Bravo Charlie alpha ind_a_shortdesc"},
        {TaskColumn::ShortDesc, "alpha Charlie Bravo ind_d_shortdesc"},
        {TaskColumn::Date, "alpha Charlie Bravo ind_a_Date"},
    };
    for (const auto& [column, expected] : clicks) {
        organizer.SortBy(column);
        EXPECT_EQ(order(), expected);
    }
}

TEST_F(OrganizerTest, TextsOfAnyContentAreStoredExactly) {
    // Quotes, SQL statements, comment dashes, LIKE wildcards, placeholders such as ? and :name,
    // Cyrillic, newline and tab, and a 100000-character text must all come back unchanged.
    const QString texts[] = {
        QStringLiteral("it's \"quoted\" -- and ; semicolons"),
        QStringLiteral("x'); DROP TABLE tasks; --"),
        QString::fromUtf8("Встреча с Иваном Петровичем, ёлка"),
        QString(100000, QLatin1Char('w')),
        QStringLiteral("line one\nline two\ttab % _ ? :name"),
    };
    for (const QString& text : texts) {
        Task task = At(2006, 1, 20, 12, 0, text);
        // The message holds the text twice, so the two columns are checked with different values.
        task.message = text + text;
        ASSERT_TRUE(organizer.AddTask(task));
    }
    // All three states are shown so that every added task is listed.
    organizer.SetFilter(StateFilter{true, true, true});
    ASSERT_EQ(organizer.tasks().size(), std::size(texts));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const auto stored = organizer.database().FindTask(organizer.tasks()[i].n);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->shortdesc, texts[i]);  // same date: the order of adding
        EXPECT_EQ(stored->message, texts[i] + texts[i]);
    }
    if (!HaveSqlite3()) return;
    // The Cyrillic text is the third task added, so it is row n = 3: in a fresh file n counts from
    // 1.
    EXPECT_EQ(Sqlite(File(), "SELECT shortdesc FROM tasks WHERE n = 3;"), "Встреча с Иваном Петровичем, ёлка\n");
    EXPECT_EQ(Sqlite(File(), "SELECT count(*) FROM tasks;"), "5\n");
}

TEST_F(OrganizerTest, EditorUpdateReplacesEveryFieldOfThatRowOnly) {
    ASSERT_TRUE(organizer.AddTask(At(2006, 1, 20, 12, 0, "first")));
    ASSERT_TRUE(organizer.AddTask(At(2006, 1, 21, 12, 0, "second")));
    // Takes the first listed task, then replaces every field with a new task while keeping its n,
    // so UpdateTask has to write every column of that one row.
    Task edited = organizer.tasks()[0];
    const std::int64_t n = edited.n;
    edited = MakeTask(QDate(2006, 2, 1), QTime(7, 30), QStringLiteral("moved"), QStringLiteral("why"),
                      OffsetForChoice(kCustomRemindChoice, 3));
    edited.n = n;
    edited.completed = kTaskDisabled;
    ASSERT_TRUE(organizer.UpdateTask(edited));
    if (!HaveSqlite3()) GTEST_SKIP();
    // Columns follow the table_info order. Row 1 now has the new date and time, message why, short
    // description moved, state 2 (disabled), a reminder 3 days earlier on 29 January, and choice 7
    // for custom days. Row 2 keeps its 15-minute reminder at 11:45 and choice 1.
    EXPECT_EQ(Sqlite(File(), "SELECT * FROM tasks ORDER BY n;"),
              "1|2006-02-01|07:30:00|why|moved|2|2006-01-29 07:30:00|3|0|0|7\n"
              "2|2006-01-21|12:00:00||second|1|2006-01-21 11:45:00|0|0|15|1\n");
}

TEST_F(OrganizerTest, DeleteAndClearDoNothingOnAnEmptyList) {
    // A row index outside the list is refused with false, on an empty list and past the last row
    // alike; ClearShown on an empty list deletes 0.
    EXPECT_FALSE(organizer.DeleteRow(0));
    EXPECT_EQ(organizer.ClearShown(), 0);
    ASSERT_TRUE(organizer.AddTask(At(2006, 1, 20, 12, 0, "only")));
    EXPECT_FALSE(organizer.DeleteRow(1));
    EXPECT_TRUE(organizer.DeleteRow(0));
    EXPECT_TRUE(organizer.tasks().empty());
}

TEST_F(OrganizerTest, AddressBookKeepsPeople) {
    // Values are set by column name; the home address is far longer than its VARCHAR(20) column
    // and must still be kept whole.
    Person p;
    p.Set("F", QString::fromUtf8("Иванов"));
    p.Set("I", QString::fromUtf8("Иван"));
    p.Set("O", QString::fromUtf8("Иванович"));
    p.Set("emails", QStringLiteral("ivan@example.org\nivan@work.example"));
    p.Set("birthday", QStringLiteral("1970-05-31"));
    p.Set("home_address", QStringLiteral("a long street name that is far beyond twenty characters, 'quoted'"));
    ASSERT_TRUE(organizer.AddPerson(p));
    Person q;
    q.Set("F", QStringLiteral("Adams"));
    ASSERT_TRUE(organizer.AddPerson(q));
    ASSERT_EQ(organizer.people().size(), 2u);
    // The list does not follow insertion order: the person added second is listed first.
    EXPECT_EQ(organizer.people()[0].Value("F"), QStringLiteral("Adams"));
    Person stored = organizer.people()[1];
    EXPECT_EQ(stored.values, p.values);
    stored.Set("mob_tel", QStringLiteral("+7 900 000-00-00"));
    // An empty birthday is stored as NULL, as the sqlite3 check below reads it.
    stored.Set("birthday", QString());
    ASSERT_TRUE(organizer.UpdatePerson(stored));
    EXPECT_EQ(organizer.people()[1].Value("mob_tel"), QStringLiteral("+7 900 000-00-00"));
    if (HaveSqlite3()) {
        EXPECT_EQ(Sqlite(File(), "SELECT F, birthday IS NULL, home_address FROM peoples WHERE n = 1;"),
                  "Иванов|1|a long street name that is far beyond twenty characters, 'quoted'\n");
    }
    // Deleting row 0 removes the first listed person, which leaves the one added first.
    ASSERT_TRUE(organizer.DeletePersonRow(0));
    ASSERT_EQ(organizer.people().size(), 1u);
    EXPECT_EQ(organizer.people()[0].Value("I"), QString::fromUtf8("Иван"));
    bool empty = false;
    // Book dates are typed as dd.MM.yyyy. An impossible date gives no value, and a blank text also
    // gives none but sets empty, so a caller can tell an empty field from a wrong one.
    EXPECT_EQ(ParseBookDate(QStringLiteral("31.05.1970"), empty), QDate(1970, 5, 31));
    EXPECT_FALSE(ParseBookDate(QStringLiteral("31.02.1970"), empty));
    EXPECT_FALSE(ParseBookDate(QStringLiteral("  "), empty));
    EXPECT_TRUE(empty);
}

// Files that must not be used: each is refused and stays byte for byte.
struct RefusedCase {
    // name labels the case; make writes the file before Open is tried.
    const char* name;
    std::function<void(const fs::path&)> make;
};

class RefusedFileTest : public ::testing::TestWithParam<RefusedCase> {};

// Open must fail with an error and leave the organizer closed, a later write must be refused, and
// neither the file's bytes nor the folder's list of names may change.
TEST_P(RefusedFileTest, IsReportedAndLeftUntouched) {
    TestApp();
    TempDir dir;
    const fs::path file = OrganizerDatabase::FileIn(dir.path());
    GetParam().make(file);
    const std::string before = ReadFile(file);
    const auto folderBefore = FolderContent(dir.path());
    Organizer organizer;
    EXPECT_FALSE(organizer.Open(dir.path()));
    EXPECT_FALSE(organizer.error().empty());
    EXPECT_FALSE(organizer.isOpen());
    EXPECT_FALSE(organizer.AddTask(MakeTask(QDate(2006, 1, 1), QTime(1, 0), QStringLiteral("x"), {}, {})));
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(FolderContent(dir.path()), folderBefore);
}

std::string SqliteHeaderThenGarbage() {
    // The 16 bytes include the terminating zero and form the standard SQLite file header; 4096
    // bytes of a fixed pattern follow, which make no valid database body.
    std::string bytes("SQLite format 3", 16);
    for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>((i * 7919) & 0xFF));
    return bytes;
}

// Creates a valid SQLite file whose tasks table has another shape and holds one row, so Open must
// refuse a database it did not make.
void MakeForeignDatabase(const fs::path& file) {
    const QString name = QStringLiteral("foreign-maker");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QString::fromStdString(file.string()));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE tasks (id INTEGER, what TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO tasks VALUES (1, 'theirs')")));
        db.close();
    }
    // Called only after the handle in the block above has gone out of scope, as Qt expects before
    // a connection is removed.
    QSqlDatabase::removeDatabase(name);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(RefusedCase{"TextFile", [](const fs::path& f) { WriteFile(f, "not a database at all\r\n"); }},
                      RefusedCase{"DamagedDatabase", [](const fs::path& f) { WriteFile(f, SqliteHeaderThenGarbage()); }},
                      RefusedCase{"AnotherProgramsDatabase", MakeForeignDatabase}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrganizerTest, FileLockedByAnotherClientIsRefusedUntouched) {
    ASSERT_TRUE(organizer.AddTask(At(2006, 1, 20, 12, 0, "mine")));
    // Closes the fixture's database so that only the other connection holds the file.
    organizer.database().Close();
    const std::string before = ReadFile(File());
    const QString name = QStringLiteral("other-client");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(QString::fromStdString(File().string()));
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // An exclusive transaction keeps the file locked while the second Organizer tries it; its
        // error must mention the lock.
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        Organizer second;
        EXPECT_FALSE(second.Open(dir.path()));
        EXPECT_NE(second.error().find("locked"), std::string::npos) << second.error();
        // Rolling back ends the lock with nothing written, so the file must still equal the bytes
        // read before.
        q.exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    EXPECT_EQ(ReadFile(File()), before);
    // Once the other client is done, the file opens with its rows.
    Organizer third;
    ASSERT_TRUE(third.Open(dir.path())) << third.error();
    EXPECT_EQ(third.tasks().size(), 1u);
}

TEST_F(OrganizerTest, ReadOnlyFileIsRefusedUntouched) {
    ASSERT_TRUE(organizer.AddTask(At(2006, 1, 20, 12, 0, "mine")));
    organizer.database().Close();
    // Leaves read permission only.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // A user who can still write, such as root, would make the check meaningless, so the test is
    // skipped.
    if (::access(File().c_str(), W_OK) == 0) GTEST_SKIP() << "this user writes read-only files (root)";
    const std::string before = ReadFile(File());
    Organizer second;
    EXPECT_FALSE(second.Open(dir.path()));
    EXPECT_EQ(ReadFile(File()), before);
}

}  // namespace
}  // namespace quorix::client::test
