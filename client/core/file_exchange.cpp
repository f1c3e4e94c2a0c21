/*
 * Runs the file exchange of one private conversation, on the sender's side and on the receiver's
 * side, one mode at a time. The receiver's RFILE requests pace the transfer. The sender answers
 * each request with one SFILE chunk of up to kFileChunkSize bytes from its first unfinished file,
 * and sends SREND once all files are done. Chunk numbers alternate, with odd requests and even
 * chunks, and chunkCounter_ rejects any request that is out of turn. Tick drives quietSeconds_,
 * which Stalled reads, and elapsedSeconds_ for the display. When an exchange ends, its files and
 * totals move into finished_ before Reset zeroes the counters.
 */
#include "client/core/file_exchange.h"

#include "common/unicode_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "client/settings/file_names.h"

namespace quorix::client {

namespace {

int Percent(std::int64_t part, std::int64_t whole) {
    // An empty total counts as complete. For example, 5000 of 20000 bytes gives 25.
    if (whole <= 0) return 100;
    return static_cast<int>(std::lround(static_cast<double>(part) * 100.0 / static_cast<double>(whole)));
}

std::string Clock(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char buffer[32];
    // Hours wrap at 100. For example, 3725 seconds gives "01:02:05".
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600 % 100),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buffer;
}

std::string Speed(std::int64_t bytes, int seconds) {
    if (seconds <= 0) return "0 kb/s";
    // Kilobytes per second, rounded. For example, 20480 bytes in 2 seconds gives "10 kb/s".
    return std::to_string(std::lround(static_cast<double>(bytes) / 1024.0 / seconds)) + " kb/s";
}

}  // namespace

std::string FileExchange::Finished::ElapsedText() const { return Clock(seconds); }

// An exchange done within its first second is counted as taking one.
std::string FileExchange::Finished::SpeedText() const { return Speed(bytes, std::max(seconds, 1)); }

std::string LastNameComponent(std::string_view name) {
    // Both separators count whatever system sent the name. For example, "dir\\.." leaves "..",
    // which is then cleared.
    const auto cut = name.find_last_of("/\\");
    std::string last(cut == std::string_view::npos ? name : name.substr(cut + 1));
    if (last == "." || last == "..") last.clear();
    return last;
}

NewFile CreateFreeFile(const std::filesystem::path& folder, std::string_view name,
                       const std::vector<std::string>& taken) {
    // Far more than anyone keeps of one name; the search ends in bounded time.
    constexpr int kMaxNumber = 9999;
    NewFile made;
    for (int number = 0; number <= kMaxNumber; ++number) {
        // Number 0 tries the name as given. From 1 on, NumberedFileName builds the numbered
        // variants.
        std::string candidate = number == 0 ? std::string(name) : NumberedFileName(name, number);
        // A name already used by another file in this exchange is skipped before the disk is
        // touched. Such a file may not exist on disk yet.
        if (std::find(taken.begin(), taken.end(), candidate) != taken.end()) continue;
        // File names are held as people write them, in UTF-8.
        made.path = folder / std::filesystem::path(std::u8string(candidate.begin(), candidate.end()));
        // "x": created here or not at all, so a file that appears between a
        // look and the open is never truncated.
        std::FILE* created = std::fopen(made.path.c_str(), "wbx");
        if (!created) {
            // Only "already exists" moves on to the next number. Any other error ends the search
            // with a null stream and `path` set to the name that failed.
            if (errno == EEXIST) continue;
            return made;
        }
        std::fclose(created);
        // The file was just created empty, so reopening it for output truncates nothing.
        made.stream = std::make_unique<std::fstream>(made.path, std::ios::out | std::ios::binary);
        if (!*made.stream) {
            made.stream.reset();
            return made;
        }
        // `name` is set only on success, so a failed search leaves it empty.
        made.name = std::move(candidate);
        return made;
    }
    return made;
}

FileExchange::AddResult FileExchange::AddFile(const std::filesystem::path& path) {
    // The list can change only while idle. Otherwise finished_ would be cleared in the middle of
    // an exchange.
    if (!idle()) return AddResult::Busy;
    // Adding a file starts a new list, so the panel stops showing the last finished exchange, even
    // when the add is then refused.
    finished_ = {};
    for (const ExchangeFile& f : outgoing_)
        if (f.source == path) return AddResult::Duplicate;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A full list (kMaxExchangeFiles) is reported as Unreadable, like a size that cannot be read.
    if (ec || static_cast<int>(outgoing_.size()) >= kMaxExchangeFiles) return AddResult::Unreadable;
    ExchangeFile f;
    f.source = path;
    const std::u8string name = path.filename().u8string();
    // The system's file name is passed through RepairUtf8 before it is shown and sent.
    f.name = text::RepairUtf8(std::string(name.begin(), name.end()));
    f.size = static_cast<std::int64_t>(size);
    f.status = "not sended";
    outgoing_.push_back(std::move(f));
    return AddResult::Added;
}

bool FileExchange::RemoveFile(int index) {
    if (!idle() || index < 0 || index >= static_cast<int>(outgoing_.size())) return false;
    outgoing_.erase(outgoing_.begin() + index);
    return true;
}

std::string FileExchange::OfferRequest(std::string_view peer, std::uint8_t avatar) const {
    if (!idle() || outgoing_.empty()) return {};
    protocol::SrReqRequest offer{std::string(peer), avatar, {}};
    for (const ExchangeFile& f : outgoing_) offer.files.push_back({f.name, f.size});
    return protocol::BuildSrReq(offer);
}

// Called when the peer accepts. The size total is fixed here, and the counter starts at 0, so the
// first valid request is chunk 1.
std::string FileExchange::Start(std::string_view peer) {
    if (outgoing_.empty()) return {};
    finished_ = {};
    chunkCounter_ = 0;
    quietSeconds_ = 0;
    mode_ = Mode::Sending;
    total_ = 0;
    sent_ = 0;
    elapsedSeconds_ = 0;
    protocol::SrFilesRequest request{std::string(peer), {}};
    for (const ExchangeFile& f : outgoing_) {
        total_ += f.size;
        request.files.push_back({f.name, f.size});
    }
    return protocol::BuildSrFiles(request);
}

FileExchange::ChunkReply FileExchange::OnChunkRequested(std::string_view peer, std::int64_t chunk) {
    ChunkReply reply;
    // A repeated or stray request must not resend a chunk.
    if (mode_ != Mode::Sending || chunk != chunkCounter_ + 1) return reply;
    quietSeconds_ = 0;
    chunkCounter_ += 2;
    ExchangeFile* file = nullptr;
    for (ExchangeFile& f : outgoing_)
        if (f.state < 2) {
            file = &f;
            break;
        }
    // With no file left, the next valid request ends the exchange. finished_ takes sent_ and
    // elapsedSeconds_ before Reset zeroes them. The Idle mode then makes later requests ignored.
    if (!file) {
        reply.message = protocol::BuildSrEnd(peer);
        reply.finished = true;
        finished_ = {Mode::Sending, std::move(outgoing_), sent_, elapsedSeconds_, {}};
        Reset();
        // Clearing makes the moved-from list certainly empty.
        outgoing_.clear();
        return reply;
    }
    if (file->state == 0) {
        file->stream = std::make_unique<std::fstream>(file->source,
                                                      std::ios::in | std::ios::binary);
        file->state = 1;
        file->status = "sending...";
    }
    // For example, a 25000-byte file is sent in chunks of 10000, 10000 and 5000. An empty file is
    // sent as one empty chunk and then counts as done.
    const std::int64_t want = std::min<std::int64_t>(file->size - file->done, kFileChunkSize);
    // The max keeps the buffer size from going negative.
    std::string data(static_cast<std::size_t>(std::max<std::int64_t>(want, 0)), '\0');
    if (!data.empty() && file->stream) {
        file->stream->read(data.data(), static_cast<std::streamsize>(data.size()));
        // A short read shrinks the chunk to the bytes actually read.
        data.resize(static_cast<std::size_t>(std::max<std::streamsize>(file->stream->gcount(), 0)));
    }
    const auto d = static_cast<std::int64_t>(data.size());
    reply.message = protocol::BuildSFile({std::string(peer), std::move(data), chunkCounter_});
    sent_ += d;
    progress_ = Percent(sent_, total_);
    file->done += d;
    file->percent = Percent(file->done, file->size);
    // A file that shrank since it was listed ends where its data ends.
    if (file->done >= file->size || d < want) {
        file->stream.reset();
        file->state = 2;
        file->status = "sended";
    }
    return reply;
}

std::string FileExchange::OnFileList(std::string_view peer,
                                     const std::vector<protocol::FileEntry>& files) {
    // Receiving resets everything from any mode, since a new list replaces the old exchange. Items
    // past kMaxExchangeFiles are dropped and left out of total_.
    mode_ = Mode::Receiving;
    finished_ = {};
    receivedFolder_.clear();
    elapsedSeconds_ = 0;
    quietSeconds_ = 0;
    // Set to 1 to match the RFILE 1 returned below.
    chunkCounter_ = 1;
    received_ = 0;
    total_ = 0;
    incoming_.clear();
    for (const protocol::FileEntry& entry : files) {
        if (static_cast<int>(incoming_.size()) >= kMaxExchangeFiles) break;
        ExchangeFile f;
        f.name = entry.name;
        f.size = entry.size;
        f.status = "not recieved";
        total_ += entry.size;
        incoming_.push_back(std::move(f));
    }
    return protocol::BuildRFile({std::string(peer), 1});
}

FileExchange::ReceiveReply FileExchange::OnChunk(std::string_view peer, std::string_view data,
                                                 std::int64_t chunk,
                                                 const std::filesystem::path& filesFolder) {
    ReceiveReply reply;
    // Chunks are ignored unless a file list was received first.
    if (mode_ != Mode::Receiving) return reply;
    quietSeconds_ = 0;
    ExchangeFile* file = nullptr;
    for (ExchangeFile& f : incoming_)
        if (f.state < 2) {
            file = &f;
            break;
        }
    // A chunk beyond the listed files writes nothing but is still answered. Each chunk is credited
    // whole to the current file.
    if (file) {
        if (file->state == 0) {
            file->state = 1;
            const std::string last = LastNameComponent(file->name);
            if (last.empty()) {
                // Such a name would write outside the Files folder or onto it:
                // its bytes are taken and dropped, the exchange goes on.
                // Notices are 1251: the name in its closest form.
                reply.error = "File name \"" + text::Utf8To1251Counted(file->name).text +
                              "\" refused: it names no file in the Files folder";
                file->status = "refused";
            } else {
                // Saved names of earlier files in this exchange are avoided, so two files listed
                // with the same name get different numbered names.
                std::vector<std::string> taken;
                for (const ExchangeFile& f : incoming_)
                    if (!f.savedName.empty()) taken.push_back(f.savedName);
                NewFile made = CreateFreeFile(filesFolder, last, taken);
                receivedFolder_ = filesFolder;
                file->stream = std::move(made.stream);
                file->savedName = std::move(made.name);
                // With no stream, this and later chunks of the file are counted but not written.
                if (!file->stream) reply.error = "Cannot create file " + TextFromPath(made.path);
                file->status = "recieving...";
            }
        }
        if (file->stream && *file->stream)
            file->stream->write(data.data(), static_cast<std::streamsize>(data.size()));
        received_ += static_cast<std::int64_t>(data.size());
        progress_ = Percent(received_, total_);
        file->done += static_cast<std::int64_t>(data.size());
        file->percent = Percent(file->done, file->size);
        if (file->done >= file->size) {
            file->stream.reset();
            file->state = 2;
            // A refused file keeps its status once its bytes are all taken.
            if (file->status != "refused") file->status = "recieved";
            file->percent = 100;
        }
    }
    // The next request follows the sender's chunk number, not a local count. For example, chunk 2
    // is answered with RFILE 3.
    chunkCounter_ = chunk + 1;
    reply.message = protocol::BuildRFile({std::string(peer), chunkCounter_});
    return reply;
}

void FileExchange::OnAllReceived() {
    if (mode_ == Mode::Receiving)
        finished_ = {Mode::Receiving, std::move(incoming_), received_, elapsedSeconds_, receivedFolder_};
    Reset();
    incoming_.clear();
}

void FileExchange::Break() {
    // Break keeps no finished record, unlike a normal end. Reset leaves the file lists alone, so
    // they are closed and cleared here.
    Reset();
    finished_ = {};
    // The partly written file stays on disk; closing the stream flushes it.
    for (ExchangeFile& f : incoming_) f.stream.reset();
    for (ExchangeFile& f : outgoing_) f.stream.reset();
    incoming_.clear();
    outgoing_.clear();
}

void FileExchange::Reset() {
    // chunkCounter_, the lists and finished_ are left as they are; each caller handles them.
    mode_ = Mode::Idle;
    quietSeconds_ = 0;
    total_ = sent_ = received_ = 0;
    progress_ = 0;
    elapsedSeconds_ = 0;
}

void FileExchange::Tick() {
    if (mode_ == Mode::Idle) return;
    // Quiet time counts in every active mode and feeds Stalled. Any chunk or request within the
    // mode resets it.
    ++quietSeconds_;
    if (mode_ == Mode::Sending && sent_ >= total_) return;  // the speed timer stopped
    ++elapsedSeconds_;
}

std::string FileExchange::ElapsedText() const { return Clock(elapsedSeconds_); }

std::string FileExchange::EstimatedText() const {
    const std::int64_t d = doneBytes();
    if (elapsedSeconds_ == 0 || d == 0) return Clock(0);
    const double rate = static_cast<double>(d) / elapsedSeconds_;
    // This is an estimate of the whole exchange's time at the average rate, not the time
    // remaining. For example, 50000 of 200000 bytes in 10 seconds gives 5000 bytes per second and
    // "00:00:40".
    return Clock(static_cast<std::int64_t>(static_cast<double>(total_) / rate));
}

// Zero elapsed seconds shows "0 kb/s".
std::string FileExchange::SpeedText() const { return Speed(doneBytes(), elapsedSeconds_); }

}  // namespace quorix::client
