#pragma once
// The organizer without its windows: the open database, the task list as
// the filter and order show it, the address book, and the reminder check
// that runs once a minute on a clock the owner can replace. The windows
// show what this holds and call its operations.

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/tools/organizer_database.h"

namespace quorix::client {

inline constexpr int kReminderCheckMs = 60000;

struct OrganizerOptions {
    int checkIntervalMs = kReminderCheckMs;
    std::function<QDateTime()> now;  // null: the local clock
};

class Organizer : public QObject {
    Q_OBJECT
public:
    explicit Organizer(OrganizerOptions options = {}, QObject* parent = nullptr);

    // Opens Temp/database.dat. False with error() when it cannot be used.
    bool Open(const std::filesystem::path& tempFolder);
    bool isOpen() const { return db_.isOpen(); }
    const std::string& error() const { return db_.error(); }
    OrganizerDatabase& database() { return db_; }
    QDateTime Now() const;

    // The task list: the rows the filter shows, in the chosen order.
    const std::vector<Task>& tasks() const { return tasks_; }
    const StateFilter& filter() const { return filter_; }
    void SetFilter(const StateFilter& filter);
    const TaskOrder& order() const { return order_; }
    void SortBy(TaskColumn column);
    void Reload();

    // Task operations; a row is a position in tasks(). Out-of-range rows
    // and an empty list do nothing and return false.
    bool AddTask(const Task& task);
    bool UpdateTask(const Task& task);
    bool SetRowState(int row, int state);
    bool DeleteRow(int row);
    // "Clear database": deletes the rows shown; the number deleted.
    int ClearShown();

    // The address book.
    const std::vector<Person>& people() const { return people_; }
    bool AddPerson(const Person& person);
    bool UpdatePerson(const Person& person);
    bool DeletePersonRow(int row);

    // The notebook page's text, as stored.
    const QString& notes() const { return notes_; }
    bool SaveNotes(const QString& text);

    // Reminders: the check pauses while a task is edited (nested pauses count).
    void PauseReminders();
    void ResumeReminders();
    bool remindersPaused() const { return pauses_ > 0; }
    QTimer& reminderTimer() { return timer_; }
    // One check now: the balloon text of the due tasks (empty when none);
    // remindersDue is emitted when there is one.
    QString CheckReminders();

signals:
    void tasksChanged();
    void peopleChanged();
    void remindersDue(const QString& text);
    // A statement the database refused, with its reason.
    void failed(const QString& reason);

private:
    bool Done(bool ok);
    void ReloadPeople();

    OrganizerOptions options_;
    OrganizerDatabase db_;
    StateFilter filter_;
    TaskOrder order_;
    std::vector<Task> tasks_;
    std::vector<Person> people_;
    QString notes_;
    QTimer timer_;
    int pauses_ = 0;
};

}  // namespace quorix::client
