// Organizer: opening Temp/database.dat with 10 000 tasks and showing them
// in the organizer window (query, model, view laid out and painted
// offscreen), and one reminder check over the same rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <filesystem>

#include "client/settings/language_table.h"
#include "client/tools/organizer.h"
#include "client/tools/task_list_model.h"
#include "client/ui/organizer/sheduler_form.h"

namespace {

using namespace quorix::client;

constexpr int kTasks = 10000;

// Selects the offscreen platform unless QT_QPA_PLATFORM is already set, then creates a single
// QApplication that is kept until exit; argc and argv are static because Qt keeps references to
// them for the application's lifetime.
QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_organizer";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A database with kTasks tasks over a year, every state, made once.
const std::filesystem::path& Folder() {
    // Static, so the folder and its database exist until the program exits.
    static QTemporaryDir dir;
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f = dir.path().toStdString();
        {
            // The scope closes this Organizer before the bench's own connection opens the same
            // file.
            Organizer organizer;  // creates the tables
            organizer.Open(f);
        }
        {
            // A separately named connection keeps these inserts apart from the Organizer's;
            // removeDatabase runs only after db has left its scope.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
            db.setDatabaseName(QString::fromStdString(OrganizerDatabase::FileIn(f).string()));
            db.open();
            // One transaction for all 10,000 inserts keeps the fill from committing row by row.
            db.transaction();
            QSqlQuery q(db);
            q.prepare(QStringLiteral(
                "INSERT INTO tasks (\"date\", \"time\", message, shortdesc, completed, reminddatetime, r_days, r_hours, "
                "r_minutes, n_radiobutton) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < kTasks; ++i) {
                // Dates spread over the 365 days from 2006-01-01, times over 24 hours and the
                // minutes (i*7) % 60, reminder choices 1 to 7. For i = 10: 2006-01-11 at 10:10,
                // choice 4.
                const Task t = MakeTask(QDate(2006, 1, 1).addDays(i % 365), QTime(i % 24, (i * 7) % 60),
                                        QStringLiteral("Task number %1 of the benchmark").arg(i),
                                        QStringLiteral("A longer description of task %1, a few words more.").arg(i),
                                        OffsetForChoice(1 + i % 7));
                q.addBindValue(t.date.toString(QStringLiteral("yyyy-MM-dd")));
                q.addBindValue(t.time.toString(QStringLiteral("HH:mm:ss")));
                q.addBindValue(t.message);
                q.addBindValue(t.shortdesc);
                q.addBindValue(1 + i % 2);  // enabled and disabled: all shown by default
                q.addBindValue(t.remind.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                q.addBindValue(t.offset.days);
                q.addBindValue(t.offset.hours);
                q.addBindValue(t.offset.minutes);
                q.addBindValue(t.offset.choice);
                q.exec();
            }
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
        return f;
    }();
    return folder;
}

void BM_OrganizerLoadAndShow10000Tasks(benchmark::State& state) {
    App();
    const auto& folder = Folder();
    const LanguageTable texts;
    for (auto _ : state) {
        Organizer organizer;
        if (!organizer.Open(folder)) state.SkipWithError(organizer.error().c_str());
        TShedulerForm window(organizer, texts);
        window.show();
        // Lets the show and layout events run; repaint then paints the viewport synchronously, so
        // painting falls inside the timed loop.
        QApplication::processEvents();
        window.taskList()->viewport()->repaint();
        benchmark::DoNotOptimize(window.taskModel()->rowCount());
        // Each iteration checks that every inserted row reached the model.
        if (window.taskModel()->rowCount() != kTasks) state.SkipWithError("not every task shown");
    }
}
BENCHMARK(BM_OrganizerLoadAndShow10000Tasks)->Unit(benchmark::kMillisecond);

void BM_OrganizerReminderCheck10000Tasks(benchmark::State& state) {
    App();
    // The clock is fixed at 2006-07-01 12:00, inside the span of task dates, so every run checks
    // reminders against the same moment.
    Organizer organizer(OrganizerOptions{kReminderCheckMs, [] { return QDateTime(QDate(2006, 7, 1), QTime(12, 0)); }});
    organizer.Open(Folder());
    // Opening happens once; only CheckReminders is timed.
    for (auto _ : state) benchmark::DoNotOptimize(organizer.CheckReminders());
}
BENCHMARK(BM_OrganizerReminderCheck10000Tasks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
