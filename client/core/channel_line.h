#pragma once
// A channel line typed by the handler that knows what it is: a chat line or
// one kind of event, with its fields named. The renderer draws it by kind and
// never guesses the kind from a field, so a user whose nickname is an event
// word still only produces chat lines.

#include <string>

namespace quorix::client {

enum class ChannelLineKind {
    Chat,
    Joined,
    Leaved,
    Topic,
    Nick,
    Avatar,
    Disconnected,
    Op,
    Deop,
    Kick,
    Color,
};

struct ChannelLine {
    ChannelLineKind kind = ChannelLineKind::Chat;
    std::string channel;  // caption, with its prefix
    std::string actor;    // chat: sender; topic, op, deop, kick: who acted
    std::string target;   // the user an event is about (nick: the old nickname)
    std::string text;     // chat: message; topic: topic; nick: new nickname; kick: reason
};

}  // namespace quorix::client
