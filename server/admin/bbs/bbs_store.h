#pragma once
// The bulletin-board store: a single-file SQLite database at
// data/server.abs in the program folder with the tables BBS_Topics and
// BBS_Items. Opened once after the deferred start and kept open; a file that
// cannot be opened or is not such a store is reported and left untouched.

#include <QString>

#include <filesystem>
#include <string>

namespace quorix::server {

class BbsStore {
public:
    BbsStore();
    ~BbsStore();
    BbsStore(const BbsStore&) = delete;
    BbsStore& operator=(const BbsStore&) = delete;

    static std::filesystem::path StoreFile(const std::filesystem::path& programDir);

    // Creates the file and the tables when missing. False with error() set
    // when the store cannot be used.
    bool Open(const std::filesystem::path& programDir);
    void Close();
    bool isOpen() const { return open_; }
    const std::string& error() const { return error_; }
    // The Qt SQL connection name of the open store.
    const QString& connectionName() const { return connectionName_; }

private:
    QString connectionName_;
    bool open_ = false;
    std::string error_;
};

}  // namespace quorix::server
