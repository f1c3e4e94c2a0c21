#include "server/core/accounts/background_work.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace quorix::server {

std::shared_ptr<LoopPoster> LoopPoster::Create(QObject* target) {
    return std::shared_ptr<LoopPoster>(new LoopPoster(target));
}

void LoopPoster::Post(std::function<void()> function) {
    std::lock_guard lock(mutex_);
    if (!target_) return;
    // Posting under the lock: Detach() cannot complete while an event for a
    // target about to go away is being queued; the check at delivery covers
    // events queued before Detach().
    QMetaObject::invokeMethod(
        target_,
        [self = shared_from_this(), function = std::move(function)] {
            bool attached;
            {
                std::lock_guard lock(self->mutex_);
                attached = self->target_ != nullptr;
            }
            if (attached) function();
        },
        Qt::QueuedConnection);
}

void LoopPoster::Detach() {
    std::lock_guard lock(mutex_);
    target_ = nullptr;
}

WorkerPool::WorkerPool(int threads, int niceness) : queue_(std::make_shared<Queue>()) {
    for (int i = 0; i < std::max(1, threads); ++i) std::thread(Work, queue_, niceness).detach();
}

WorkerPool::~WorkerPool() {
    std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
    queue_->jobs.clear();
    queue_->wake.notify_all();
}

void WorkerPool::Run(std::function<void()> job) {
    std::lock_guard lock(queue_->mutex);
    queue_->jobs.push_back(std::move(job));
    queue_->wake.notify_one();
}

void WorkerPool::Work(std::shared_ptr<Queue> queue, int niceness) {
    // On Linux the nice value is per thread. Failing leaves the default.
    if (niceness > 0) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), niceness);
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(queue->mutex);
            queue->wake.wait(lock, [&] { return queue->stopping || !queue->jobs.empty(); });
            if (queue->stopping) return;
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        job();
    }
}

WorkerPool& PasswordWorkers() {
    // Never destroyed: jobs of an engine that is gone finish and post nowhere.
    static WorkerPool* pool =
        new WorkerPool(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)), 10);
    return *pool;
}

WorkerPool& LookupWorkers() {
    static WorkerPool* pool = new WorkerPool(4, 10);
    return *pool;
}

}  // namespace quorix::server
