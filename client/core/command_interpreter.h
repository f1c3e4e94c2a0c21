#pragma once
// The typed commands of the server window's input line: each "/" command
// with its checks, the request it sends and the texts it writes.

#include <string>
#include <string_view>

namespace quorix::client {

class ClientCore;

class CommandInterpreter {
public:
    explicit CommandInterpreter(ClientCore& core) : core_(core) {}

    // Runs one typed line (Enter in the input line), UTF-8 as typed: names
    // in it are taken to 1251, texts (messages, topics, reasons) stay UTF-8.
    void Run(std::string_view line);
    // Joins (or refuses) the channel named by a join command line (UTF-8).
    void JoinChannel(std::string_view line);

private:
    struct Command;
    void Help(std::string_view word);
    void Operator(std::string_view rest, bool give);
    void Topic(std::string_view line);
    void Avatar(std::string_view value);
    void Colour(std::string_view value);
    void Sex(std::string_view value);
    void Say(std::string_view line);
    void Leave(std::string_view channel);
    void Kick(std::string_view rest);

    ClientCore& core_;
};

}  // namespace quorix::client
