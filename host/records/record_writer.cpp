#include "records/record_writer.h"

namespace quillary::records {

RecordWriter::RecordWriter(std::unique_ptr<FileStore> store)
    : m_store(std::move(store))
{
    m_worker = std::thread([this] { run(); });
}

RecordWriter::~RecordWriter()
{
    (void)flush();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

std::optional<Error> RecordWriter::take_failure(std::string const& key)
{
    auto found = m_failures.find(key);
    if (found == m_failures.end())
        return std::nullopt;
    Error error = std::move(found->second);
    m_failures.erase(found);
    return error;
}

Result<std::optional<std::string>> RecordWriter::read(std::string const& key)
{
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_pending.find(key); found != m_pending.end()) {
            if (!found->second.bytes)
                return std::optional<std::string> {};
            return std::optional<std::string> { *found->second.bytes };
        }
    }
    return m_store->read(key);
}

Result<void> RecordWriter::write(std::string const& key, std::string bytes)
{
    // Staged outside the lock: the worker may be syncing a large record meanwhile.
    auto staged = m_store->stage(key, bytes);
    std::lock_guard lock(m_mutex);
    auto earlier = take_failure(key);
    if (staged.is_error())
        return staged.release_error();
    // A write of this key that still waits is superseded: its file goes, so that saves made
    // faster than the disk syncs neither pile up temporary files nor sync each in turn.
    std::erase_if(m_jobs, [&](Job& job) {
        if (job.key != key || !job.staged)
            return false;
        m_store->discard(std::move(*job.staged));
        return true;
    });
    auto sequence = m_next_sequence++;
    m_pending[key] = Pending { sequence, std::make_shared<std::string const>(std::move(bytes)) };
    m_jobs.push_back(Job { key, sequence, staged.release_value() });
    m_wake.notify_one();
    if (earlier)
        return *earlier;
    return {};
}

Result<void> RecordWriter::remove(std::string const& key)
{
    std::lock_guard lock(m_mutex);
    auto sequence = m_next_sequence++;
    m_pending[key] = Pending { sequence, nullptr };
    m_jobs.push_back(Job { key, sequence, std::nullopt });
    m_wake.notify_one();
    return {};
}

Result<void> RecordWriter::flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    if (auto failure = std::exchange(m_first_failure, std::nullopt))
        return *failure;
    return {};
}

void RecordWriter::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        Result<void> done = job.staged ? m_store->commit(std::move(*job.staged)) : m_store->remove(job.key);
        lock.lock();
        m_busy = false;
        if (done.is_error()) {
            m_failures.insert_or_assign(job.key, done.error());
            if (!m_first_failure)
                m_first_failure = done.error();
        }
        // A later write of the key stays pending; this one is on disk, or failed and the disk
        // keeps the earlier record.
        if (auto found = m_pending.find(job.key); found != m_pending.end() && found->second.sequence == job.sequence)
            m_pending.erase(found);
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

}
