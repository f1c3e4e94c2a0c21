#pragma once
// The organizer's task rules without a database or widgets: the remind
// choices, the reminder moment, the state filter and the list order, and
// the text of a reminder balloon. The database and the windows use these
// so that the rules are tested on their own.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/date_time.h"

namespace quorix::client {

// Values of the `completed` field.
inline constexpr int kTaskEnabled = 1;
inline constexpr int kTaskDisabled = 2;
inline constexpr int kTaskCompleted = 3;

// Background colours of the date and time cells by state, Windows RGB
// values (red in the low byte); other states keep the list's colour.
inline constexpr std::uint32_t kEnabledColour = 14068651;
inline constexpr std::uint32_t kDisabledColour = 427007;
inline constexpr std::uint32_t kCompletedColour = 12566272;
// The editor's state label.
inline constexpr std::uint32_t kEnabledLabelColour = 12615808;
inline constexpr std::uint32_t kDisabledLabelColour = 25542;
inline constexpr std::uint32_t kCompletedLabelColour = 0x808000;  // teal

// The remind choices 1..7; 7 is "Custom" with its own number of days.
struct RemindChoice {
    int number;  // its caption is a language text of the wizard, in this order
    int days, hours, minutes;
};
inline constexpr int kFirstRemindChoice = 1;
inline constexpr int kCustomRemindChoice = 7;
inline constexpr int kCustomMinDays = 2;
inline constexpr int kCustomMaxDays = 366;
inline constexpr int kCustomDefaultDays = 2;
std::span<const RemindChoice> RemindChoices();

// The offset a choice stands for; `customDays` counts only for "Custom"
// and is held to 2..366. An unknown choice is taken as the first one.
struct RemindOffset {
    int choice = kFirstRemindChoice;
    int days = 0, hours = 0, minutes = 15;
};
RemindOffset OffsetForChoice(int choice, int customDays = kCustomDefaultDays);

struct Task {
    std::int64_t n = 0;  // 0 until stored
    QDate date;
    QTime time;          // hours and minutes; seconds 0
    QString message;     // full description
    QString shortdesc;   // shown in the list
    int completed = kTaskEnabled;
    QDateTime remind;    // reminddatetime
    RemindOffset offset;
};

// The task's date and time less the offset.
QDateTime RemindTime(const QDate& date, const QTime& time, const RemindOffset& offset);
// A new enabled task with its reminder moment worked out.
Task MakeTask(const QDate& date, const QTime& time, const QString& shortdesc, const QString& message,
              const RemindOffset& offset);

// Which states the list shows: the three check boxes.
struct StateFilter {
    bool enabled = true;
    bool disabled = true;
    bool completed = false;
    // The `completed` values to match, one per box; a box that is off
    // gives a value no task has, so that with none on nothing is shown.
    std::array<int, 3> Values() const;
    bool Shows(int state) const;
};
inline constexpr int kNoTaskState = -1;

enum class TaskColumn { Date = 0, Time = 1, ShortDesc = 2 };

// The list order: a click on a column title sorts by it ascending, and
// again descending when it already sorted ascending after a click.
class TaskOrder {
public:
    void Click(TaskColumn column);
    TaskColumn column() const { return column_; }
    bool ascending() const { return ascending_; }
    // The index the order reads, e.g. "ind_a_Date".
    std::string_view IndexName() const;

private:
    TaskColumn column_ = TaskColumn::Date;
    bool ascending_ = true;
    bool clicked_ = false;
};

// One line of the reminder balloon: date and time without the seconds,
// " - \"", the short description, "\"" and a line break.
QString ReminderLine(const Task& task);
// All lines, empty when nothing is due.
QString ReminderText(const std::vector<Task>& due);

// A date-time value of the client's clock as a local QDateTime, and back.
QDateTime ToQDateTime(datetime::DateTime value);
datetime::DateTime FromQDateTime(const QDateTime& value);

}  // namespace quorix::client
