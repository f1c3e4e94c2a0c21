#pragma once
// Writes data files on one background thread so a burst of logouts or
// registrations never waits for the disk on the event loop. Jobs are keyed
// by file: a job submitted while an earlier one for the same file has not
// started replaces it, so each file is rewritten once with the latest state
// however many changes arrived meanwhile. Every write is an atomic replace.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace quorix::server {

class BackgroundFileWriter {
public:
    // A job writes its file; it returns an error text, or empty on success.
    using Job = std::function<std::string()>;
    using ErrorSink = std::function<void(const std::string& error)>;  // called on the writer thread

    explicit BackgroundFileWriter(ErrorSink onError);
    ~BackgroundFileWriter();  // runs what is queued, then ends the thread
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    void Submit(const std::string& fileKey, Job job);
    // Returns when every submitted job has run.
    void WaitIdle();

private:
    struct Pending {
        std::string key;
        Job job;
    };
    void Loop();

    ErrorSink onError_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Pending> queue_;
    bool running_ = false;  // a job is being run
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace quorix::server
