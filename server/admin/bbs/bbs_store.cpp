/*
 * Keeps the bulletin-board SQLite file open through a Qt SQL connection whose name is unique to
 * each BbsStore. Open creates the folder and any missing tables and checks the columns of existing
 * tables against BbsTables. Open always begins with Close and closes again on any failure, so
 * isOpen is true only after full success and error() otherwise holds the reason.
 */
#include "server/admin/bbs/bbs_store.h"

#include "server/admin/bbs/bbs_schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <vector>

namespace quorix::server {

BbsStore::BbsStore() {
    // The counter gives every store its own connection name, so two stores never share a Qt
    // connection. Being atomic keeps the names distinct across threads.
    static std::atomic<int> next{1};
    connectionName_ = QString("quorix-bbs-%1").arg(next++);
}

BbsStore::~BbsStore() { Close(); }

std::filesystem::path BbsStore::StoreFile(const std::filesystem::path& programDir) {
    return programDir / "data" / "server.abs";
}

namespace {

// Creates the missing tables and checks the fields of those that exist;
// the error text, or empty.
std::string PrepareTables(QSqlDatabase& db) {
    // Reading the catalogue is the first access to the file: a file that is
    // not a database fails here, before anything could be written.
    for (const BbsTable& table : BbsTables()) {
        QSqlQuery info(db);
        if (!info.exec(QString("PRAGMA table_info(%1)").arg(QString::fromUtf8(table.name.data(), table.name.size()))))
            return info.lastError().text().toStdString();
        std::vector<std::string> found;
        while (info.next()) found.push_back(info.value(1).toString().toStdString());
        if (found.empty()) {
            QSqlQuery create(db);
            if (!create.exec(QString::fromUtf8(table.createStatement.data(), table.createStatement.size())))
                return create.lastError().text().toStdString();
            continue;
        }
        // Names, count and order must all match, so an extra or reordered column refuses the
        // store.
        if (!std::equal(found.begin(), found.end(), table.columns.begin(), table.columns.end()))
            return "table " + std::string(table.name) + " does not have the fields of the bulletin board";
    }
    return std::string();
}

}  // namespace

bool BbsStore::Open(const std::filesystem::path& programDir) {
    Close();
    error_.clear();
    const std::filesystem::path file = StoreFile(programDir);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error_ = "cannot create folder " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName_);
        db.setDatabaseName(QString::fromStdString(file.string()));
        if (!db.open())
            error_ = db.lastError().text().toStdString();
        else
            error_ = PrepareTables(db);
    }
    if (!error_.empty()) {
        Close();
        return false;
    }
    open_ = true;
    return true;
}

void BbsStore::Close() {
    open_ = false;
    // Before the first Open no connection exists, so only open_ is reset.
    if (!QSqlDatabase::contains(connectionName_)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

}  // namespace quorix::server
