/*
 * Runs file jobs on one thread. Submit merges jobs by file key. Loop takes jobs under mutex_ but
 * runs each unlocked. WaitIdle sleeps until the queue is empty and no job runs, and the destructor
 * sets stopping_ and joins once the queue is drained.
 */
#include "server/core/accounts/file_writer.h"

#include <algorithm>

namespace quorix::server {

BackgroundFileWriter::BackgroundFileWriter(ErrorSink onError)
    : onError_(std::move(onError)), thread_([this] { Loop(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundFileWriter::Submit(const std::string& fileKey, Job job) {
    {
        std::lock_guard lock(mutex_);
        auto queued = std::find_if(queue_.begin(), queue_.end(),
                                   [&](const Pending& p) { return p.key == fileKey; });
        // The newer job takes the older one's place in the queue; a job already running has left
        // the queue, so its successor queues behind it.
        if (queued != queue_.end()) queued->job = std::move(job);
        else queue_.push_back(Pending{fileKey, std::move(job)});
    }
    wake_.notify_one();
}

void BackgroundFileWriter::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return queue_.empty() && !running_; });
}

void BackgroundFileWriter::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // Stopping breaks only on an empty queue, so jobs still queued at destruction are written
        // first.
        if (queue_.empty()) break;  // stopping, nothing left to write
        Pending next = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
        // Unlocked while the job runs, so Submit and WaitIdle do not wait on the disk.
        lock.unlock();
        std::string error = next.job();
        if (!error.empty() && onError_) onError_(error);
        lock.lock();
        running_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace quorix::server
