/*
 * Worker threads take jobs from one shared queue, oldest first, and sleep on a condition variable
 * while it is empty. The mutex guards both the queue and the stop flag. The destructor sets the
 * flag, wakes the workers and joins them, which waits for the jobs still queued.
 */
#include "core/task_pool.h"

#include <sched.h>

namespace quillary {

std::size_t TaskPool::default_worker_count()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<std::size_t>(count);
    }
    auto count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

TaskPool::TaskPool(std::size_t workers)
{
    if (workers == 0)
        workers = 1;
    for (std::size_t i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { run_worker(); });
}

TaskPool::~TaskPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

void TaskPool::spawn(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void TaskPool::run_worker()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // An empty queue here means that the pool is stopping; jobs queued before that are run
            // first.
            if (m_queue.empty())
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // The lock is released by now, so jobs run side by side and may themselves call spawn.
        job();
    }
}

}
