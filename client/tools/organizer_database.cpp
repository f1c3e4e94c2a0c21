// The organizer's SQLite file: checking and creating it, and the statements
// of the task list, the reminder check and the address book.

#include "client/tools/organizer_database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace quorix::client {

namespace {

// These formats give fixed-width texts, so DueTasks can compare reminddatetime with `now` as plain
// text. For example, "2007-03-02 08:30:00" <= "2007-03-02 10:00:00" holds both as text and as
// time.
constexpr const char* kDateFormat = "yyyy-MM-dd";
constexpr const char* kTimeFormat = "HH:mm:ss";
constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Dates and times are stored as ISO texts ("2006-01-14", "09:45:00"), so
// that they sort and compare as text.
const char* const kTaskColumns[] = {"n", "date", "time", "message", "shortdesc", "completed",
                                    "reminddatetime", "r_days", "r_hours", "r_minutes", "n_radiobutton"};

// The statements run in this order on an empty file. Tasks selects with INDEXED BY, using the name
// TaskOrder::IndexName gives, so these index names have to stay as TaskOrder spells them.
const char* const kCreateTasks[] = {
    "CREATE TABLE tasks ("
    " n INTEGER PRIMARY KEY AUTOINCREMENT,"
    " \"date\" DATE NOT NULL,"
    " \"time\" TIME NOT NULL,"
    " message TEXT,"
    " shortdesc VARCHAR(128),"
    " completed SMALLINT NOT NULL,"
    " reminddatetime DATETIME NOT NULL,"
    " r_days INTEGER NOT NULL,"
    " r_hours INTEGER NOT NULL,"
    " r_minutes INTEGER NOT NULL,"
    " n_radiobutton INTEGER NOT NULL)",
    "CREATE UNIQUE INDEX IndexName ON tasks (n)",
    "CREATE INDEX ind_a_Date ON tasks (\"date\" ASC)",
    "CREATE INDEX ind_d_Date ON tasks (\"date\" DESC)",
    "CREATE INDEX ind_a_Time ON tasks (\"time\" ASC)",
    "CREATE INDEX ind_d_Time ON tasks (\"time\" DESC)",
    "CREATE INDEX ind_a_shortdesc ON tasks (shortdesc ASC)",
    "CREATE INDEX ind_d_shortdesc ON tasks (shortdesc DESC)",
};
// Index names are shared by all tables of a file, so the address book's
// unique key cannot take the tasks' name.
constexpr const char* kPeopleKeyIndex = "CREATE UNIQUE INDEX IndexName_peoples ON peoples (n)";
// The notebook page's text, one row (n = 1); files made before it had the
// page stored get the table when they are opened.
constexpr const char* kCreateNotebook = "CREATE TABLE IF NOT EXISTS notebook (n INTEGER PRIMARY KEY, text TEXT NOT NULL)";
// The notebook page is this single row; SaveNotebook's INSERT OR REPLACE either creates it or
// overwrites it.
constexpr int kNotebookRow = 1;

// The table is built from PersonFields in order. For example, "F" (Text, 36) becomes `, "F"
// VARCHAR(36)`, "birthday" becomes `"birthday" DATE` and "emails" becomes `"emails" TEXT`. The
// order must match PeopleColumns, because CheckOrCreate compares the file's columns with that
// list.
QString CreatePeopleStatement() {
    QString sql = QStringLiteral("CREATE TABLE peoples (n INTEGER PRIMARY KEY AUTOINCREMENT");
    for (const PersonField& field : PersonFields()) {
        const QString type = field.kind == PersonFieldKind::Date   ? QStringLiteral("DATE")
                             : field.kind == PersonFieldKind::Memo ? QStringLiteral("TEXT")
                                                                   : QStringLiteral("VARCHAR(%1)").arg(field.size);
        sql += QStringLiteral(", \"%1\" %2").arg(QLatin1String(field.name.data(), field.name.size()), type);
    }
    return sql + QLatin1Char(')');
}

// "n" comes first, then each field name. The same list serves the SELECT in People and the column
// check of an existing file.
QStringList PeopleColumns() {
    QStringList columns{QStringLiteral("n")};
    for (const PersonField& field : PersonFields())
        columns << QLatin1String(field.name.data(), field.name.size());
    return columns;
}

QStringList TaskColumns() {
    QStringList columns;
    for (const char* c : kTaskColumns) columns << QLatin1String(c);
    return columns;
}

// Each name is quoted the way the CREATE statements quote "date" and "time". For example, {"n",
// "date"} becomes "n", "date" with each name in double quotes.
QString Quoted(const QStringList& columns) {
    QStringList quoted;
    for (const QString& c : columns) quoted << QLatin1Char('"') + c + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}

// The driver's own text is preferred when there is one, because it carries SQLite's reason; Qt's
// general text is the fallback.
QString SqlError(const QSqlQuery& query) {
    const QSqlError e = query.lastError();
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

QVariant DateValue(const QDate& d) { return d.toString(QLatin1String(kDateFormat)); }
// Seconds are dropped, so 09:45:37 is stored as "09:45:00".
QVariant TimeValue(const QTime& t) { return QTime(t.hour(), t.minute()).toString(QLatin1String(kTimeFormat)); }
QVariant DateTimeValue(const QDateTime& dt) { return dt.toString(QLatin1String(kDateTimeFormat)); }

// Values of a task in column order after `n`.
void BindTask(QSqlQuery& q, const Task& task) {
    // The values follow the columns after `n` in kTaskColumns. AddTask's placeholders and
    // UpdateTask's SET list use that same order, and UpdateTask appends n after them.
    q.addBindValue(DateValue(task.date));
    q.addBindValue(TimeValue(task.time));
    q.addBindValue(task.message);
    q.addBindValue(task.shortdesc);
    q.addBindValue(task.completed);
    q.addBindValue(DateTimeValue(task.remind));
    q.addBindValue(task.offset.days);
    q.addBindValue(task.offset.hours);
    q.addBindValue(task.offset.minutes);
    q.addBindValue(task.offset.choice);
}

// Reading uses the ISO parsers: a format string is parsed again for every
// value, which made loading a long list several times slower.
QDateTime ReadDateTime(const QString& text) {
    // The stored text is split at its space, so "2007-03-02 08:30:00" gives the date "2007-03-02"
    // and the time "08:30:00". A text without a space gives an invalid QDateTime.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space < 0) return {};
    return QDateTime(QDate::fromString(text.left(space), Qt::ISODate), QTime::fromString(text.mid(space + 1), Qt::ISODate));
}

// The value indices follow kTaskColumns, which is the order every SELECT here lists, through
// Quoted(TaskColumns()).
Task ReadTask(const QSqlQuery& q) {
    Task task;
    task.n = q.value(0).toLongLong();
    task.date = QDate::fromString(q.value(1).toString(), Qt::ISODate);
    task.time = QTime::fromString(q.value(2).toString(), Qt::ISODate);
    task.message = q.value(3).toString();
    task.shortdesc = q.value(4).toString();
    task.completed = q.value(5).toInt();
    task.remind = ReadDateTime(q.value(6).toString());
    // The braces start with column 10 (n_radiobutton) and then take r_days, r_hours and r_minutes.
    // They follow the member order of the offset, while BindTask writes the same values in column
    // order.
    task.offset = {q.value(10).toInt(), q.value(7).toInt(), q.value(8).toInt(), q.value(9).toInt()};
    return task;
}

// For example, Placeholders(3) gives "?, ?, ?".
QString Placeholders(int count) {
    QStringList marks;
    for (int i = 0; i < count; ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QString OrderClause(const TaskOrder& order) {
    const char* column = order.column() == TaskColumn::Date   ? "\"date\""
                         : order.column() == TaskColumn::Time ? "\"time\""
                                                              : "shortdesc";
    const char* direction = order.ascending() ? "ASC" : "DESC";
    // Rows with equal keys are ordered by n in the same direction. For example, Time descending
    // gives ORDER BY "time" DESC, n DESC.
    return QStringLiteral(" ORDER BY %1 %2, n %2").arg(QLatin1String(column), QLatin1String(direction));
}

}  // namespace

OrganizerDatabase::OrganizerDatabase() {
    // Qt keeps connections in a table shared by the whole process and keyed by name, so each
    // instance takes its own name from a counter shared by all instances.
    static std::atomic<int> next{1};
    connection_ = QStringLiteral("quorix-organizer-%1").arg(next++);
}

OrganizerDatabase::~OrganizerDatabase() { Close(); }

std::filesystem::path OrganizerDatabase::FileIn(const std::filesystem::path& tempFolder) {
    return tempFolder / "database.dat";
}

// Returning false lets a write end with `q.exec() || Fail(...)`.
bool OrganizerDatabase::Fail(const QString& what) {
    error_ = what.toStdString();
    return false;
}

namespace {

// Runs the whole check inside one write transaction: taking the write lock
// finds a locked file, reading the catalogue a damaged or foreign one, and
// a write of the header's version a read-only one; the caller rolls back
// on any failure, so nothing of the file changes.
QString CheckOrCreate(QSqlDatabase& db) {
    QSqlQuery q(db);
    // BEGIN IMMEDIATE takes the write lock at once. If another client holds it, this waits up to
    // the busy timeout set in Open and then fails.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) return SqlError(q);
    // quick_check returns the single row "ok" for a sound file. Otherwise its first row describes
    // the damage, and that row goes into the message.
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) return SqlError(q);
    if (!q.next() || q.value(0).toString() != QLatin1String("ok"))
        return QStringLiteral("the file is damaged (%1)").arg(q.value(0).toString());
    // The statement is released before q runs the next one.
    q.finish();
    // This lists the schema's objects without SQLite's internal ones, such as sqlite_sequence.
    // ESCAPE '!' makes the underscore literal, because in LIKE a bare '_' matches any single
    // character.
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'")))
        return SqlError(q);
    // A file with no objects of its own, including a new empty file, gets the full schema.
    bool empty = !q.next();
    q.finish();
    if (empty) {
        for (const char* statement : kCreateTasks)
            if (!q.exec(QLatin1String(statement))) return SqlError(q);
        if (!q.exec(CreatePeopleStatement()) || !q.exec(QLatin1String(kPeopleKeyIndex))) return SqlError(q);
        if (!q.exec(QLatin1String(kCreateNotebook))) return SqlError(q);
        // The id and the version are written at creation, so a later Open recognises the file as
        // the organizer's.
        if (!q.exec(QStringLiteral("PRAGMA application_id = %1").arg(kOrganizerApplicationId))) return SqlError(q);
        if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kOrganizerSchemaVersion))) return SqlError(q);
        return QString();
    }
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next()) return SqlError(q);
    const bool ours = q.value(0).toInt() == kOrganizerApplicationId;
    q.finish();
    if (!ours) return QStringLiteral("the file is a database of another program");
    // The lists are compared in order, so a missing, extra or reordered column refuses the file.
    const std::pair<const char*, QStringList> tables[] = {{"tasks", TaskColumns()}, {"peoples", PeopleColumns()}};
    for (const auto& [table, expected] : tables) {
        // A table name here is one of the two constants above, never input.
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table)))) return SqlError(q);
        QStringList found;
        while (q.next()) found << q.value(1).toString();
        q.finish();
        if (found != expected) return QStringLiteral("table %1 does not have the organizer's fields").arg(table);
    }
    // Rewriting the version is the smallest write: a read-only file fails here.
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kOrganizerSchemaVersion))) return SqlError(q);
    // A file that lacks the notebook table gets it here, inside the same transaction.
    if (!q.exec(QLatin1String(kCreateNotebook))) return SqlError(q);
    return QString();
}

}  // namespace

bool OrganizerDatabase::Open(const std::filesystem::path& file) {
    // Any earlier connection is dropped first, so the connection name is free for addDatabase.
    Close();
    error_.clear();
    file_ = file;
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(QString::fromStdString(file.string()));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kOrganizerBusyWaitMs));
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            problem = CheckOrCreate(db);
            QSqlQuery end(db);
            // Success commits. Any problem, including a failed COMMIT, rolls the check back, so
            // the file is left as it was.
            if (problem.isEmpty() && !end.exec(QStringLiteral("COMMIT"))) problem = SqlError(end);
            if (!problem.isEmpty()) end.exec(QStringLiteral("ROLLBACK"));
        }
    }
    if (!problem.isEmpty()) {
        // Close removes the connection, so a refused file leaves open_ false and every operation
        // returns at once.
        Close();
        return Fail(problem);
    }
    open_ = true;
    return true;
}

void OrganizerDatabase::Close() {
    open_ = false;
    // A database that was never opened has no registered connection, so there is nothing to
    // remove.
    if (!QSqlDatabase::contains(connection_)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

std::optional<QString> OrganizerDatabase::Notebook() {
    if (!open_) return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT text FROM notebook WHERE n = ?"));
    q.addBindValue(kNotebookRow);
    if (!q.exec()) {
        Fail(SqlError(q));
        return std::nullopt;
    }
    // A missing row gives an empty text rather than nullopt; nullopt means the database is closed
    // or the read failed.
    return q.next() ? q.value(0).toString() : QString();
}

bool OrganizerDatabase::SaveNotebook(const QString& text) {
    if (!open_) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO notebook (n, text) VALUES (?, ?)"));
    q.addBindValue(kNotebookRow);
    q.addBindValue(text);
    return q.exec() || Fail(SqlError(q));
}

// `n` is left out of the insert so that AUTOINCREMENT chooses the key, and lastInsertId returns
// that new key.
std::optional<std::int64_t> OrganizerDatabase::AddTask(const Task& task) {
    if (!open_) return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    QStringList columns = TaskColumns();
    columns.removeFirst();
    q.prepare(QStringLiteral("INSERT INTO tasks (%1) VALUES (%2)").arg(Quoted(columns), Placeholders(columns.size())));
    BindTask(q, task);
    if (!q.exec()) {
        Fail(SqlError(q));
        return std::nullopt;
    }
    return q.lastInsertId().toLongLong();
}

// Every column but `n` is rewritten. If task.n matches no row, the statement still succeeds,
// changes nothing and returns true.
bool OrganizerDatabase::UpdateTask(const Task& task) {
    if (!open_) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    QStringList sets;
    for (const char* c : kTaskColumns)
        if (QLatin1String(c) != QLatin1String("n")) sets << QStringLiteral("\"%1\" = ?").arg(QLatin1String(c));
    q.prepare(QStringLiteral("UPDATE tasks SET %1 WHERE n = ?").arg(sets.join(QStringLiteral(", "))));
    BindTask(q, task);
    q.addBindValue(static_cast<qlonglong>(task.n));
    return q.exec() || Fail(SqlError(q));
}

bool OrganizerDatabase::SetTaskState(std::int64_t n, int state) {
    if (!open_) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("UPDATE tasks SET completed = ? WHERE n = ?"));
    q.addBindValue(state);
    q.addBindValue(static_cast<qlonglong>(n));
    return q.exec() || Fail(SqlError(q));
}

bool OrganizerDatabase::DeleteTask(std::int64_t n) {
    if (!open_) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("DELETE FROM tasks WHERE n = ?"));
    q.addBindValue(static_cast<qlonglong>(n));
    return q.exec() || Fail(SqlError(q));
}

// The filter's values are bound in the same way as in Tasks, so this deletes the rows
// Tasks(filter) lists. numRowsAffected gives the count.
int OrganizerDatabase::ClearShown(const StateFilter& filter) {
    if (!open_) return -1;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("DELETE FROM tasks WHERE completed IN (?, ?, ?)"));
    for (int value : filter.Values()) q.addBindValue(value);
    if (!q.exec()) {
        Fail(SqlError(q));
        return -1;
    }
    return q.numRowsAffected();
}

std::vector<Task> OrganizerDatabase::Tasks(const StateFilter& filter, const TaskOrder& order) {
    std::vector<Task> tasks;
    if (!open_) return tasks;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // A forward-only query does not keep earlier rows for scrolling back, and the list is read
    // once from the start.
    q.setForwardOnly(true);
    // The index name comes from the fixed set of TaskOrder, never from input.
    const QString index = QString::fromLatin1(order.IndexName().data(), order.IndexName().size());
    q.prepare(QStringLiteral("SELECT %1 FROM tasks INDEXED BY %2 WHERE completed IN (?, ?, ?)")
                  .arg(Quoted(TaskColumns()), index) +
              OrderClause(order));
    for (int value : filter.Values()) q.addBindValue(value);
    if (!q.exec()) {
        Fail(SqlError(q));
        return tasks;
    }
    while (q.next()) tasks.push_back(ReadTask(q));
    return tasks;
}

std::optional<Task> OrganizerDatabase::FindTask(std::int64_t n) {
    if (!open_) return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT %1 FROM tasks WHERE n = ?").arg(Quoted(TaskColumns())));
    q.addBindValue(static_cast<qlonglong>(n));
    if (!q.exec()) {
        Fail(SqlError(q));
        return std::nullopt;
    }
    if (!q.next()) return std::nullopt;
    return ReadTask(q);
}

// Tasks below kTaskCompleted whose reminder text compares at or before `now` are returned oldest
// reminder first, with ties ordered by n.
std::vector<Task> OrganizerDatabase::DueTasks(const QDateTime& now) {
    std::vector<Task> due;
    if (!open_) return due;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM tasks WHERE completed < ? AND reminddatetime <= ? ORDER BY reminddatetime, n")
                  .arg(Quoted(TaskColumns())));
    q.addBindValue(kTaskCompleted);
    q.addBindValue(DateTimeValue(now));
    if (!q.exec()) {
        Fail(SqlError(q));
        return due;
    }
    while (q.next()) due.push_back(ReadTask(q));
    return due;
}

std::vector<Person> OrganizerDatabase::People() {
    std::vector<Person> people;
    if (!open_) return people;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    // People are sorted by the first three fields and then by n, so people with the same name keep
    // a stable order.
    if (!q.exec(QStringLiteral("SELECT %1 FROM peoples ORDER BY \"F\", \"I\", \"O\", n").arg(Quoted(PeopleColumns())))) {
        Fail(SqlError(q));
        return people;
    }
    const int fields = static_cast<int>(PersonFields().size());
    while (q.next()) {
        Person p;
        p.n = q.value(0).toLongLong();
        // Value i + 1 belongs to field i, because column 0 is `n`. values already holds one entry
        // per field from Person's initialiser.
        for (int i = 0; i < fields; ++i) p.values[i] = q.value(i + 1).toString();
        people.push_back(std::move(p));
    }
    return people;
}

namespace {

// A Person whose values list is shorter than the field table gets empty texts for the missing
// fields, so the count of bound values always matches the placeholders.
void BindPerson(QSqlQuery& q, const Person& person) {
    const std::size_t fields = PersonFields().size();
    for (std::size_t i = 0; i < fields; ++i) {
        const QString value = i < person.values.size() ? person.values[i] : QString();
        // An empty date is no date.
        if (PersonFields()[i].kind == PersonFieldKind::Date && value.isEmpty()) q.addBindValue(QVariant());
        else q.addBindValue(value.isNull() ? QString(QLatin1String("")) : value);
    }
}

}  // namespace

// As in AddTask, `n` is left out so that the database chooses the key.
std::optional<std::int64_t> OrganizerDatabase::AddPerson(const Person& person) {
    if (!open_) return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    QStringList columns = PeopleColumns();
    columns.removeFirst();
    q.prepare(QStringLiteral("INSERT INTO peoples (%1) VALUES (%2)").arg(Quoted(columns), Placeholders(columns.size())));
    BindPerson(q, person);
    if (!q.exec()) {
        Fail(SqlError(q));
        return std::nullopt;
    }
    return q.lastInsertId().toLongLong();
}

bool OrganizerDatabase::UpdatePerson(const Person& person) {
    if (!open_) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    QStringList sets;
    for (const PersonField& field : PersonFields())
        sets << QStringLiteral("\"%1\" = ?").arg(QLatin1String(field.name.data(), field.name.size()));
    q.prepare(QStringLiteral("UPDATE peoples SET %1 WHERE n = ?").arg(sets.join(QStringLiteral(", "))));
    BindPerson(q, person);
    q.addBindValue(static_cast<qlonglong>(person.n));
    return q.exec() || Fail(SqlError(q));
}

bool OrganizerDatabase::DeletePerson(std::int64_t n) {
    if (!open_) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("DELETE FROM peoples WHERE n = ?"));
    q.addBindValue(static_cast<qlonglong>(n));
    return q.exec() || Fail(SqlError(q));
}

}  // namespace quorix::client
