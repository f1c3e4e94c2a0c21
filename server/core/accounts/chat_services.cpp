/*
 * Keeps users.dat on disk. SaveRegisteredUsers copies the list on the loop thread, and the writer
 * thread hashes plain passwords and writes the file. The outcome comes back through poster, where
 * hashes are applied and a failed write starts a retry timer.
 */
#include "server/core/accounts/chat_services.h"

#include "server/core/server_engine.h"

#include <QTimer>

namespace quorix::server {

// poster is declared before writer, so it exists when writer's error sink copies it.
ChatServices::ChatServices(ServerEngine& server)
    : poster(LoopPoster::Create(&server)),
      writer([post = poster, &server](const std::string& error) {
          post->Post([&server, error] { server.protocol(error); });
      }),
      server_(server) {}

ChatServices::~ChatServices() {
    // Queued jobs use this object and post through poster, so they must finish before Detach makes
    // later deliveries no-ops.
    writer.WaitIdle();  // its jobs use the members below
    poster->Detach();
}

void ChatServices::SaveRegisteredUsers() {
    std::filesystem::path file = server_.DataFile("users.dat");
    // The user list is copied now on the loop thread; the job keeps using this, which stays valid
    // because the destructor waits for the writer.
    writer.Submit(file.string(), [file, users = registeredUsers.users(), post = poster, this]() -> std::string {
        std::vector<std::pair<std::size_t, std::string>> upgraded;
        const std::vector<treguser> written = users;
        const bool ok = RegisteredUsers::Write(file, users, &upgraded);
        // written is the list as hashed, so UpgradePlain skips any entry whose password changed
        // after the copy.
        post->Post([this, ok, file, written, upgraded] {
            for (const auto& [index, hash] : upgraded)
                registeredUsers.UpgradePlain(index, written[index].password, hash);
            OnUsersWritten(ok, "Cannot write file \"" + file.string() + "\"");
        });
        return {};
    });
}

// On the loop: a failed write is retried until the list is on disk.
void ChatServices::OnUsersWritten(bool written, const std::string& error) {
    if (written) {
        if (usersWriteFailing_) server_.protocol("Registered users are stored again");
        usersWriteFailing_ = false;
        return;
    }
    if (!usersWriteFailing_) {
        server_.protocol(error + "; new registrations are not yet stored, the write is tried again every " +
                         std::to_string(kRegistrationRetryMs / 1000) + " s");
    }
    usersWriteFailing_ = true;
    // Only one retry timer is pending at a time, so repeated failures within 5 s
    // (kRegistrationRetryMs / 1000) do not stack timers.
    if (usersRetryQueued_) return;
    usersRetryQueued_ = true;
    QTimer::singleShot(kRegistrationRetryMs, &server_, [this] {
        usersRetryQueued_ = false;
        // A later save may have succeeded meanwhile, so the flag is checked again before
        // rewriting.
        if (usersWriteFailing_) SaveRegisteredUsers();
    });
}

}  // namespace quorix::server
