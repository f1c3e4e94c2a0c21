/*
 * Routes log lines to a target callback, or queues them until a target is attached. After Detach,
 * new lines queue again.
 */
#include "server/ui/log_relay.h"

namespace quorix::server {

void LogRelay::Write(const std::string& entry) {
    if (target_) target_(entry);
    else waiting_.push_back(entry);
}

void LogRelay::Attach(Target target) {
    target_ = std::move(target);
    // Queued lines go out in the order they were written, and the queue is emptied after all of
    // them are sent.
    for (const std::string& entry : waiting_) target_(entry);
    waiting_.clear();
}

}  // namespace quorix::server
