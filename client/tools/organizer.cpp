// The organizer's state and operations over its database, and the
// once-a-minute reminder check.

#include "client/tools/organizer.h"

namespace quorix::client {

// The timer starts here, before Open, so ticks can come while no file is open; CheckReminders then
// returns at once. The timer is a member, so it is destroyed with the object and cannot call the
// lambda afterwards.
Organizer::Organizer(OrganizerOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {
    timer_.setInterval(options_.checkIntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { CheckReminders(); });
    timer_.start();
}

// Both lists are loaded and their changed signals emitted before the notes are read. A failed
// notebook read leaves the notes empty, and Open still returns true.
bool Organizer::Open(const std::filesystem::path& tempFolder) {
    if (!db_.Open(OrganizerDatabase::FileIn(tempFolder))) return false;
    Reload();
    ReloadPeople();
    notes_ = db_.Notebook().value_or(QString());
    return true;
}

bool Organizer::SaveNotes(const QString& text) {
    // Unchanged text skips the write, so saving the same page twice touches the file once.
    if (text == notes_) return true;
    if (!Done(db_.SaveNotebook(text))) return false;
    notes_ = text;
    return true;
}

QDateTime Organizer::Now() const { return options_.now ? options_.now() : QDateTime::currentDateTime(); }

void Organizer::SetFilter(const StateFilter& filter) {
    filter_ = filter;
    Reload();
}

void Organizer::SortBy(TaskColumn column) {
    order_.Click(column);
    Reload();
}

void Organizer::Reload() {
    tasks_ = db_.Tasks(filter_, order_);
    emit tasksChanged();
}

void Organizer::ReloadPeople() {
    people_ = db_.People();
    emit peopleChanged();
}

// Every database result passes through here. A false result emits failed with the database's error
// text, and the value comes back unchanged so callers can wrap their calls in it.
bool Organizer::Done(bool ok) {
    if (!ok) emit failed(QString::fromStdString(db_.error()));
    return ok;
}

bool Organizer::AddTask(const Task& task) {
    const bool ok = Done(db_.AddTask(task).has_value());
    // The list is reloaded whether the write succeeded or not, so row positions keep matching what
    // the file holds now.
    Reload();
    return ok;
}

bool Organizer::UpdateTask(const Task& task) {
    const bool ok = Done(db_.UpdateTask(task));
    Reload();
    return ok;
}

bool Organizer::SetRowState(int row, int state) {
    // A row is a position in tasks_ as last loaded; it is turned into the task's key n before the
    // database is called.
    if (row < 0 || row >= static_cast<int>(tasks_.size())) return false;
    const bool ok = Done(db_.SetTaskState(tasks_[row].n, state));
    Reload();
    return ok;
}

bool Organizer::DeleteRow(int row) {
    if (row < 0 || row >= static_cast<int>(tasks_.size())) return false;
    const bool ok = Done(db_.DeleteTask(tasks_[row].n));
    Reload();
    return ok;
}

int Organizer::ClearShown() {
    // An empty list returns 0 without any statement, even when other clients have added rows since
    // the last Reload.
    if (tasks_.empty()) return 0;
    const int deleted = db_.ClearShown(filter_);
    // A negative count means the delete failed: failed is emitted and 0 is returned.
    Done(deleted >= 0);
    Reload();
    return deleted < 0 ? 0 : deleted;
}

bool Organizer::AddPerson(const Person& person) {
    const bool ok = Done(db_.AddPerson(person).has_value());
    ReloadPeople();
    return ok;
}

bool Organizer::UpdatePerson(const Person& person) {
    const bool ok = Done(db_.UpdatePerson(person));
    ReloadPeople();
    return ok;
}

bool Organizer::DeletePersonRow(int row) {
    if (row < 0 || row >= static_cast<int>(people_.size())) return false;
    const bool ok = Done(db_.DeletePerson(people_[row].n));
    ReloadPeople();
    return ok;
}

void Organizer::PauseReminders() {
    // Only the first of nested pauses stops the timer. For example, two pauses and then one resume
    // leave it stopped.
    if (pauses_++ == 0) timer_.stop();
}

void Organizer::ResumeReminders() {
    // An unmatched resume is ignored, so the count never goes below zero.
    if (pauses_ == 0) return;
    // The last resume restarts the timer, so the next check comes one full interval later, not at
    // the old tick.
    if (--pauses_ == 0) timer_.start();
}

QString Organizer::CheckReminders() {
    // While paused or closed this returns an empty text and emits nothing, also when called
    // directly.
    if (!db_.isOpen() || remindersPaused()) return QString();
    const QString text = ReminderText(db_.DueTasks(Now()));
    if (!text.isEmpty()) emit remindersDue(text);
    return text;
}

}  // namespace quorix::client
