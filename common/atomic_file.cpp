#include "common/atomic_file.h"

#include "common/write_all.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <system_error>

namespace quorix {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

// A unique name beside `target`, so the rename stays on one file system:
// target + ".tmp-" + process id + "-" + counter.
fs::path TemporaryNameFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    fs::path temp = target;
    temp += std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    return temp;
}

// The process id in a temporary name, or 0 when the name is not one.
pid_t WriterOfTemporary(const std::string& name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return 0;
    const std::string_view tail = std::string_view(name).substr(mark + kTemporaryMark.size());
    const std::size_t dash = tail.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == tail.size() || dash > 9) return 0;
    pid_t pid = 0;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (i == dash) continue;
        if (tail[i] < '0' || tail[i] > '9') return 0;
        if (i < dash) pid = pid * 10 + (tail[i] - '0');
    }
    return pid;
}

// Makes the rename durable too; failure here loses nothing, so it is ignored.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

int RemoveStaleTemporaryFiles(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        const pid_t writer = WriterOfTemporary(it->path().filename().string());
        if (writer <= 0 || writer == ::getpid()) continue;
        // A writer that still runs may be about to rename its file.
        if (::kill(writer, 0) == 0 || errno == EPERM) continue;
        if (fs::remove(it->path(), fileError)) ++removed;
    }
    return removed;
}

bool WriteFileAtomically(const fs::path& file, std::string_view content, bool ownerOnly) {
    std::error_code ec;
    // Replace the file a symbolic link points at, not the link itself.
    fs::path target = fs::is_symlink(file, ec) ? fs::weakly_canonical(file, ec) : file;
    if (ec || target.empty()) target = file;

    const fs::path folder = target.parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);

    const fs::path temp = TemporaryNameFor(target);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
    if (fd < 0) return false;

    // A replaced file keeps its permissions (a 0600 file must not become
    // readable by others through a rewrite).
    struct stat old{};
    if (ownerOnly) ::fchmod(fd, 0600);
    else if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

std::optional<std::string> ReadWholeFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;  // e.g. a folder
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

bool AppendLine(const fs::path& file, std::string_view line) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    std::string entry;
    entry.reserve(line.size() + 2);
    entry.append(line).append("\r\n");
    // One write call, so concurrent appenders never interleave inside a line.
    bool ok = WriteAll(fd, entry);
    ok = (::close(fd) == 0) && ok;
    return ok;
}

}  // namespace quorix
