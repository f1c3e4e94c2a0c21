#pragma once
// Work that must not run on the event-loop thread (password hashes, reverse
// host-name lookups) goes to small worker pools; its result comes back to
// the loop through a LoopPoster, which drops results once its owner is gone.

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace quorix::server {

// Hands functions to the thread of `target`. Detach() (on that thread) makes
// every later delivery a no-op, also for calls already queued.
class LoopPoster : public std::enable_shared_from_this<LoopPoster> {
public:
    static std::shared_ptr<LoopPoster> Create(QObject* target);
    void Post(std::function<void()> function);
    void Detach();

private:
    explicit LoopPoster(QObject* target) : target_(target) {}
    std::mutex mutex_;
    QObject* target_;
};

// A fixed set of threads taking jobs in order. Threads are detached and hold
// the queue themselves, so dropping the pool never waits for a slow job.
// With a `niceness` above 0 the threads yield the processor to the event
// loop whenever both want it (they may share one core).
class WorkerPool {
public:
    explicit WorkerPool(int threads, int niceness = 0);
    ~WorkerPool();  // queued jobs that did not start are dropped
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Run(std::function<void()> job);

private:
    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> jobs;
        bool stopping = false;
    };
    static void Work(std::shared_ptr<Queue> queue, int niceness);
    std::shared_ptr<Queue> queue_;
};

// Process-wide pools: CPU-bound password work, and host-name lookups (which
// may wait seconds on a name server, so they never block password checks).
WorkerPool& PasswordWorkers();
WorkerPool& LookupWorkers();

}  // namespace quorix::server
