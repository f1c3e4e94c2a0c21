// Task rules of the organizer: remind choices, reminder moments, the list's
// filter and order, and the reminder text.

#include "client/tools/organizer_tasks.h"

#include <algorithm>
#include <cmath>

namespace quorix::client {

namespace {

// Indexed by choice number minus one, so each entry's first field must equal its position plus
// one; the rest are days, hours and minutes, e.g. choice 3 is one hour and choice 6 is seven days.
constexpr RemindChoice kChoices[] = {
    {1, 0, 0, 15},
    {2, 0, 0, 30},
    {3, 0, 1, 0},
    {4, 0, 4, 0},
    {5, 1, 0, 0},
    {6, 7, 0, 0},
    {7, kCustomDefaultDays, 0, 0},
};

constexpr std::int64_t kSecondsPerDay = 86400;
const QDate kDayZero(1899, 12, 30);  // day 0 of the client's date-time values

}  // namespace

std::span<const RemindChoice> RemindChoices() { return kChoices; }

// An out-of-range choice falls back to 1 (15 minutes), e.g. choice 9 gives {1, 0, 0, 15}; only
// choice 7 reads customDays, clamped so that 500 becomes 366 and 0 becomes 2.
RemindOffset OffsetForChoice(int choice, int customDays) {
    if (choice < kFirstRemindChoice || choice > kCustomRemindChoice) choice = kFirstRemindChoice;
    const RemindChoice& c = kChoices[choice - 1];
    RemindOffset offset{choice, c.days, c.hours, c.minutes};
    if (choice == kCustomRemindChoice) offset.days = std::clamp(customDays, kCustomMinDays, kCustomMaxDays);
    return offset;
}

// Seconds of time are dropped before subtracting, so a task at 09:10:45 with choice 3 reminds at
// 08:10, and with choice 5 at 09:10 the day before.
QDateTime RemindTime(const QDate& date, const QTime& time, const RemindOffset& offset) {
    const QDateTime at(date, QTime(time.hour(), time.minute()));
    return at.addDays(-offset.days).addSecs(-(static_cast<qint64>(offset.hours) * 3600 + offset.minutes * 60));
}

Task MakeTask(const QDate& date, const QTime& time, const QString& shortdesc, const QString& message,
              const RemindOffset& offset) {
    Task task;
    task.date = date;
    // Seconds are cut here too, so the stored time matches the one RemindTime used.
    task.time = QTime(time.hour(), time.minute());
    task.shortdesc = shortdesc;
    task.message = message;
    task.completed = kTaskEnabled;
    task.offset = offset;
    task.remind = RemindTime(task.date, task.time, offset);
    return task;
}

// With enabled and completed on and disabled off this gives {1, -1, 3}, so Shows(2) is false.
std::array<int, 3> StateFilter::Values() const {
    return {enabled ? kTaskEnabled : kNoTaskState, disabled ? kTaskDisabled : kNoTaskState,
            completed ? kTaskCompleted : kNoTaskState};
}

bool StateFilter::Shows(int state) const {
    const auto values = Values();
    return std::find(values.begin(), values.end(), state) != values.end();
}

// The first click, a click on another column, or a click on a column sorted descending all sort
// ascending; only a repeat click on the column already ascending turns it descending, so repeated
// clicks alternate.
void TaskOrder::Click(TaskColumn column) {
    ascending_ = !(clicked_ && column_ == column && ascending_);
    column_ = column;
    clicked_ = true;
}

std::string_view TaskOrder::IndexName() const {
    switch (column_) {
        case TaskColumn::Date: return ascending_ ? "ind_a_Date" : "ind_d_Date";
        case TaskColumn::Time: return ascending_ ? "ind_a_Time" : "ind_d_Time";
        case TaskColumn::ShortDesc: return ascending_ ? "ind_a_shortdesc" : "ind_d_shortdesc";
    }
    // Reached only for a column value outside the enum.
    return "ind_a_Date";
}

QString ReminderLine(const Task& task) {
    const datetime::DateTime at = datetime::EncodeDateTime(task.date.year(), task.date.month(), task.date.day(),
                                                           task.time.hour(), task.time.minute(), task.time.second());
    // Date and time as the system writes them, cut at the last ":" so that
    // the seconds drop off.
    QString when = QString::fromStdString(datetime::FormatDate(at) + " " + datetime::FormatTime(at));
    // With no ':' the text stays whole; a time written "09:10:00" ends as "09:10".
    if (const qsizetype colon = when.lastIndexOf(QLatin1Char(':')); colon >= 0) when.truncate(colon);
    return when + QStringLiteral(" - \"") + task.shortdesc + QStringLiteral("\"\n");
}

QString ReminderText(const std::vector<Task>& due) {
    QString text;
    // An empty list gives an empty text.
    for (const Task& task : due) text += ReminderLine(task);
    return text;
}

QDateTime ToQDateTime(datetime::DateTime value) {
    // NaN or infinity gives a default, invalid QDateTime.
    if (!std::isfinite(value)) return {};
    // The value counts days from day zero with the fraction as the time of day, rounded to the
    // nearest second: 1.5 gives 129600 seconds, day 1 at 12:00.
    const std::int64_t seconds = std::llround(value * kSecondsPerDay);
    std::int64_t day = seconds / kSecondsPerDay;
    std::int64_t second = seconds % kSecondsPerDay;
    // Integer division truncates toward zero, so a negative remainder is moved into the previous
    // day: -0.25 gives day 0 and second -21600, corrected to day -1 at 18:00.
    if (second < 0) {
        second += kSecondsPerDay;
        --day;
    }
    return QDateTime(kDayZero.addDays(day), QTime(0, 0).addSecs(static_cast<int>(second)));
}

datetime::DateTime FromQDateTime(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    // Milliseconds of value are dropped.
    return datetime::EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

}  // namespace quorix::client
