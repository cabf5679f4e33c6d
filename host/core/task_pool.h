#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quillary {

// A fixed set of worker threads for the long commands. Jobs cannot be cancelled; a job that
// was queued runs to its end unless the process ends first. The pool is never destroyed while
// the program runs: at exit the process ends with its workers still busy.
class TaskPool {
public:
    explicit TaskPool(std::size_t workers = default_worker_count());
    ~TaskPool();

    TaskPool(TaskPool const&) = delete;
    TaskPool& operator=(TaskPool const&) = delete;

    void spawn(std::function<void()> job);
    std::size_t worker_count() const { return m_workers.size(); }

    // One worker per logical processor available to this process.
    static std::size_t default_worker_count();

private:
    void run_worker();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping { false };
    std::vector<std::thread> m_workers;
};

}
