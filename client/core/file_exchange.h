#pragma once
// The file exchange of one private conversation: the sender's and the
// receiver's side, paced by the receiver's chunk requests and relayed by the
// server. It builds the requests to send and keeps what the file panel
// shows; the private window observes it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/requests.h"

namespace quorix::client {

inline constexpr std::size_t kFileChunkSize = 10000;
inline constexpr int kMaxExchangeFiles = 100;

struct ExchangeFile {
    std::filesystem::path source;  // sender only: the file as the system names it
    std::string name;              // 1251, as shown and sent
    std::string savedName;         // receiver only: the name it was saved under, 1251
    std::int64_t size = 0;
    std::int64_t done = 0;
    std::uint8_t state = 0;  // 0 not started, 1 open, 2 done
    std::string status;      // "not sended", "sending...", "sended", ...
    int percent = 0;
    std::unique_ptr<std::fstream> stream;
    // The file panel's name: where a received file went, once it has a file.
    const std::string& shownName() const { return savedName.empty() ? name : savedName; }
};

class FileExchange {
public:
    enum class Mode : std::uint8_t { Idle = 0, Sending = 1, Receiving = 2 };

    // The exchange that ended last, with every file: the panel keeps showing
    // it (and the receiver where the files went) until a new one begins.
    struct Finished {
        Mode mode = Mode::Idle;  // Sending or Receiving; Idle when there is none
        std::vector<ExchangeFile> files;
        std::int64_t bytes = 0;
        int seconds = 0;
        std::filesystem::path folder;  // receiver only
        std::string ElapsedText() const;
        std::string SpeedText() const;
    };
    enum class AddResult { Added, Duplicate, Busy, Unreadable };

    Mode mode() const { return mode_; }
    bool idle() const { return mode_ == Mode::Idle; }

    // Sender side.
    AddResult AddFile(const std::filesystem::path& path);
    bool RemoveFile(int index);  // 0-based row; only while idle
    // SRREQ, or empty when busy or nothing is listed.
    std::string OfferRequest(std::string_view peer, std::uint8_t avatar) const;
    // Peer accepted: SRFILES, or empty when nothing is listed.
    std::string Start(std::string_view peer);
    struct ChunkReply {
        std::string message;    // SFILE or SREND; empty when the request is ignored
        bool finished = false;  // all files sent: "All files sended"
    };
    ChunkReply OnChunkRequested(std::string_view peer, std::int64_t chunk);

    // Receiver side.
    // The file list arrived: RFILE for chunk 1.
    std::string OnFileList(std::string_view peer, const std::vector<protocol::FileEntry>& files);
    struct ReceiveReply {
        std::string message;  // RFILE for the next chunk
        std::string error;    // the file could not be written
    };
    ReceiveReply OnChunk(std::string_view peer, std::string_view data, std::int64_t chunk,
                         const std::filesystem::path& filesFolder);
    void OnAllReceived();  // "All files recieved"

    // Either side: closes what is open and resets the panel.
    void Break();
    // No exchange message for more than `limit` one-second ticks while not
    // idle: the peer is gone (the server drops relays to a user who left
    // without a word).
    bool Stalled(int limit) const { return !idle() && quietSeconds_ > limit; }

    // The 1-second tick of the speed display.
    void Tick();
    std::string ElapsedText() const;
    std::string EstimatedText() const;
    std::string SpeedText() const;

    const Finished& finished() const { return finished_; }
    const std::vector<ExchangeFile>& outgoing() const { return outgoing_; }
    const std::vector<ExchangeFile>& incoming() const { return incoming_; }
    int progress() const { return progress_; }

private:
    void Reset();
    std::int64_t doneBytes() const { return mode_ == Mode::Sending ? sent_ : received_; }

    Mode mode_ = Mode::Idle;
    std::int64_t chunkCounter_ = 0;
    std::int64_t total_ = 0, sent_ = 0, received_ = 0;
    int elapsedSeconds_ = 0;
    int quietSeconds_ = 0;
    int progress_ = 0;
    std::vector<ExchangeFile> outgoing_, incoming_;
    std::filesystem::path receivedFolder_;
    Finished finished_;
};

// The last component of a received file name ("a\\b/c.txt" -> "c.txt");
// empty when that names no file ("", ".", "..").
std::string LastNameComponent(std::string_view name);

// A received file is never written over an existing one: it is created new
// in `folder` under `name` or, when that is taken on disk or by a name in
// `taken`, under the first free "name (1).ext", "name (2).ext", ...
struct NewFile {
    std::unique_ptr<std::fstream> stream;  // null when no file could be created
    std::string name;                      // 1251, the name it was created under
    std::filesystem::path path;            // the last name tried when none could be created
};
NewFile CreateFreeFile(const std::filesystem::path& folder, std::string_view name,
                       const std::vector<std::string>& taken);

}  // namespace quorix::client
