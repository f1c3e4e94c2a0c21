#pragma once
// What the chat service keeps beside its tables: registered users, operator
// accounts, request statistics and the users' stored totals, with the
// background writer that puts them on disk and the link that brings the
// results of background work back to the event loop.

#include "server/core/accounts/background_work.h"
#include "server/core/accounts/file_writer.h"
#include "server/core/accounts/operator_accounts.h"
#include "server/core/accounts/registered_users.h"
#include "server/core/statistics/request_statistics.h"
#include "server/core/statistics/user_statistics_file.h"

#include <memory>

namespace quorix::server {

class ServerEngine;

class ChatServices {
public:
    explicit ChatServices(ServerEngine& server);
    ~ChatServices();  // pending file writes finish; late background results are dropped

    std::shared_ptr<LoopPoster> poster;  // to the engine's thread
    RegisteredUsers registeredUsers;
    OperatorAccounts operators;
    RequestStatistics requestStatistics;
    BackgroundFileWriter writer;
    UserStatisticsFile userStatistics{writer};

    // users.dat rewritten in the background from the list as it is now.
    // A write that fails (a full disk) is tried again every
    // kRegistrationRetryMs until it succeeds; the log says meanwhile that the
    // registrations are not yet stored.
    void SaveRegisteredUsers();
    static constexpr int kRegistrationRetryMs = 5000;

private:
    void OnUsersWritten(bool written, const std::string& error);

    ServerEngine& server_;
    bool usersWriteFailing_ = false;
    bool usersRetryQueued_ = false;
};

}  // namespace quorix::server
