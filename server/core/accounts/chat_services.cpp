#include "server/core/accounts/chat_services.h"

#include "server/core/server_engine.h"

namespace quorix::server {

ChatServices::ChatServices(ServerEngine& server)
    : poster(LoopPoster::Create(&server)),
      writer([post = poster, &server](const std::string& error) {
          post->Post([&server, error] { server.protocol(error); });
      }),
      server_(server) {}

ChatServices::~ChatServices() {
    writer.WaitIdle();  // its jobs use the members below
    poster->Detach();
}

void ChatServices::SaveRegisteredUsers() {
    std::filesystem::path file = server_.DataFile("users.dat");
    writer.Submit(file.string(), [file, users = registeredUsers.users(), post = poster, this]() -> std::string {
        std::vector<std::pair<std::size_t, std::string>> upgraded;
        const std::vector<treguser> written = users;
        if (!RegisteredUsers::Write(file, users, &upgraded))
            return "Cannot write file \"" + file.string() + "\"";
        if (!upgraded.empty())
            post->Post([this, written, upgraded] {
                for (const auto& [index, hash] : upgraded)
                    registeredUsers.UpgradePlain(index, written[index].password, hash);
            });
        return {};
    });
}

}  // namespace quorix::server
