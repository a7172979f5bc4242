#pragma once
// A thread that runs jobs in order, and the queue of their completions for the game
// thread to run.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace accounts {

class Completions {
public:
    void Push(std::function<void()> done) {
        std::lock_guard lock(mutex_);
        done_.push_back(std::move(done));
    }
    // Runs what finished, in order (on the game thread).
    void RunAll() {
        std::deque<std::function<void()>> ready;
        {
            std::lock_guard lock(mutex_);
            ready.swap(done_);
        }
        for (auto& done : ready) done();
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> done_;
};

class BackgroundWorker {
public:
    BackgroundWorker() : thread_([this] { Loop(); }) {}
    ~BackgroundWorker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_all();
    }

private:
    // Jobs left when it stops still run, so a sign-out or a disconnect reaches the service.
    void Loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace accounts
