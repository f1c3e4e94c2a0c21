#include "server/core/open_log_files.h"

#include "common/write_all.h"

#include <fcntl.h>
#include <unistd.h>

namespace quorix::server {

int OpenLogFiles::Descriptor(const std::string& file) {
    const Clock::time_point now = now_();
    if (!open_.empty() && now - openedSince_ >= kKeepOpenFor) CloseAll();
    if (auto it = open_.find(file); it != open_.end()) return it->second;
    // Past the cap everything goes: simpler than choosing, and a server with
    // that many busy logs pays no more than one open per entry.
    if (open_.size() >= kMostOpen) CloseAll();
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    if (open_.empty()) openedSince_ = now;
    open_.emplace(file, fd);
    return fd;
}

bool OpenLogFiles::Append(const std::string& file, std::string_view line) {
    const int fd = Descriptor(file);
    if (fd < 0) return false;
    entry_.assign(line).append("\r\n");
    // One write call, so concurrent appenders never interleave inside a line.
    if (WriteAll(fd, entry_)) return true;
    ::close(fd);
    open_.erase(file);
    return false;
}

bool OpenLogFiles::IsOpen(const std::string& file) const {
    return open_.contains(file) && now_() - openedSince_ < kKeepOpenFor;
}

void OpenLogFiles::CloseAll() {
    for (const auto& [path, fd] : open_) ::close(fd);
    open_.clear();
}

}  // namespace quorix::server
