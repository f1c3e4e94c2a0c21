#pragma once
// The organizer's database: one SQLite file, Temp/database.dat, with the
// tables `tasks` and `peoples`, and `notebook` for the notebook page. It is checked before anything is written:
// a file that is damaged, locked by another client, read-only or made by
// another program is refused and left exactly as it was. Every statement
// takes its values as bound parameters.

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/tools/organizer_people.h"
#include "client/tools/organizer_tasks.h"

namespace quorix::client {

// Marks the file as ours (PRAGMA application_id), so that a database of
// another program with tables of the same names is not taken for it.
inline constexpr std::int32_t kOrganizerApplicationId = 0x51524F47;  // "QROG"
inline constexpr int kOrganizerSchemaVersion = 1;
// How long a statement waits for another client's short write before it
// fails: the file is shared, but the window thread must not stall.
inline constexpr int kOrganizerBusyWaitMs = 100;

class OrganizerDatabase {
public:
    OrganizerDatabase();
    ~OrganizerDatabase();
    OrganizerDatabase(const OrganizerDatabase&) = delete;
    OrganizerDatabase& operator=(const OrganizerDatabase&) = delete;

    static std::filesystem::path FileIn(const std::filesystem::path& tempFolder);

    // Opens the file, creating the tables when it has none. False with
    // error() set when the file cannot be used; it is then not changed.
    bool Open(const std::filesystem::path& file);
    void Close();
    bool isOpen() const { return open_; }
    // Why the last operation failed.
    const std::string& error() const { return error_; }
    const std::filesystem::path& file() const { return file_; }

    // Tasks. Writes return false (with error()) when the database refuses.
    std::optional<std::int64_t> AddTask(const Task& task);
    bool UpdateTask(const Task& task);  // the row with task.n
    bool SetTaskState(std::int64_t n, int state);
    bool DeleteTask(std::int64_t n);
    // Deletes every row the filter shows; the number deleted, or -1.
    int ClearShown(const StateFilter& filter);
    std::vector<Task> Tasks(const StateFilter& filter, const TaskOrder& order);
    std::optional<Task> FindTask(std::int64_t n);
    // Enabled and disabled tasks whose reminder moment is not later than `now`.
    std::vector<Task> DueTasks(const QDateTime& now);

    // The address book, ordered by family name, given name, patronymic.
    std::vector<Person> People();
    std::optional<std::int64_t> AddPerson(const Person& person);
    bool UpdatePerson(const Person& person);  // the row with person.n
    bool DeletePerson(std::int64_t n);

    // The notebook page's text (empty when none was stored yet).
    std::optional<QString> Notebook();
    bool SaveNotebook(const QString& text);

private:
    bool Fail(const QString& what);

    QString connection_;
    std::filesystem::path file_;
    bool open_ = false;
    std::string error_;
};

}  // namespace quorix::client
