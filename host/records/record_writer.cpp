/*
 * Moves slow disk work off the calling thread: callers put tasks on one queue, and a single worker
 * takes them in order, so the steps for a key reach the store in the order they were queued. A
 * write becomes a job with a staged file, then append tasks, then a commit that settles its
 * outcome. One mutex guards queue, jobs, pending values and failures; the worker lets go of it
 * around appends, commits and removals. Readers are answered from a pending value or wait for the
 * commit.
 */
#include "records/record_writer.h"

namespace quillary::records {

RecordWriter::RecordWriter(std::unique_ptr<FileStore> store)
    : m_store(std::move(store))
{
    // Started in the body, once the members exist, since run() uses the mutex and the queue at
    // once.
    m_worker = std::thread([this] { run(); });
}

RecordWriter::~RecordWriter()
{
    (void)flush();
    {
        // Set under the lock, so that the worker cannot test the flag, miss the change and then
        // sleep through the wake-up.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
    // Writes that were begun and never finished leave no temporary file behind.
    for (auto& [id, job] : m_jobs) {
        if (job.staged)
            m_store->discard(std::move(*job.staged));
    }
}

std::optional<Error> RecordWriter::take_failure(std::string const& key)
{
    std::lock_guard lock(m_mutex);
    auto found = m_failures.find(key);
    if (found == m_failures.end())
        return std::nullopt;
    Error error = std::move(found->second);
    m_failures.erase(found);
    return error;
}

// Called with the lock held. The map keeps the latest failure of a key for its next write, the
// other field the first of all keys for flush(), so one failure can be given by both.
void RecordWriter::record_failure(std::string const& key, Error const& error)
{
    m_failures.insert_or_assign(key, error);
    if (!m_first_failure)
        m_first_failure = error;
}

// Called with the lock held. Whole writes and removals have a pending entry; writes in parts have
// none, so their jobs are searched. An unfinished one does not count, and readers get the earlier
// record.
bool RecordWriter::waits_for_commit(std::string const& key) const
{
    if (m_pending.contains(key))
        return true;
    for (auto const& [id, job] : m_jobs) {
        if (job.key == key && job.finished && !job.superseded && !job.outcome)
            return true;
    }
    return false;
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
    auto mapped = TRY(map(key));
    if (!mapped)
        return std::optional<std::string> {};
    return std::optional<std::string> { std::string(mapped->bytes()) };
}

Result<std::optional<MappedRecord>> RecordWriter::map(std::string const& key, TextCheck check)
{
    {
        std::unique_lock lock(m_mutex);
        m_progress.wait(lock, [&] { return !waits_for_commit(key); });
    }
    return m_store->map(key, check);
}

Result<std::optional<std::string>> RecordWriter::version(std::string const& key)
{
    {
        std::unique_lock lock(m_mutex);
        m_progress.wait(lock, [&] { return !waits_for_commit(key); });
    }
    return m_store->version(key);
}

Result<void> RecordWriter::write(std::string const& key, std::string bytes)
{
    // The size is read before the bytes are moved away. A failure here returns before the pending
    // value changes, so reads go on giving the earlier one.
    auto id = TRY(begin(key, bytes.size()));
    auto shared = std::make_shared<std::string const>(std::move(bytes));
    {
        std::lock_guard lock(m_mutex);
        // The entry and the task share one buffer. The new id replaces an older one here, so that
        // finish(), in giving up the older write, does not erase this entry.
        m_pending[key] = Pending { id, shared };
        queue(Task { Step::Append, id, key, shared });
    }
    finish(id);
    // An error given here does not stop this write: its tasks are already queued and still run.
    if (auto earlier = take_failure(key))
        return *earlier;
    return {};
}

Result<void> RecordWriter::remove(std::string const& key)
{
    std::lock_guard lock(m_mutex);
    supersede(key, true);
    auto id = m_next_id++;
    // No job has this id; it lets run() tell whether the pending entry is still this removal's
    // own.
    m_pending[key] = Pending { id, nullptr };
    queue(Task { Step::Remove, id, key, {} });
    return {};
}

Result<RecordWriter::WriteId> RecordWriter::begin(std::string const& key, std::size_t reserve)
{
    {
        std::lock_guard lock(m_mutex);
        // Outcomes that were not fetched go here, or whole writes, whose id the caller never sees,
        // would pile up in the map.
        std::erase_if(m_jobs, [&](auto const& entry) { return entry.second.key == key && entry.second.outcome; });
        // A finished write is left to commit, so that it is not lost if the staged file below
        // cannot be opened.
        supersede(key, false);
    }
    // Outside the lock: the worker may be syncing a large record meanwhile.
    auto staged = TRY(m_store->open_staged(key, reserve));
    std::lock_guard lock(m_mutex);
    auto id = m_next_id++;
    m_jobs.emplace(id, Job { key, std::move(staged), std::nullopt, false, false, std::nullopt });
    return id;
}

void RecordWriter::append(WriteId id, std::string bytes)
{
    std::lock_guard lock(m_mutex);
    // The id is not checked: the worker drops bytes whose job is gone or given up.
    queue(Task { Step::Append, id, {}, std::make_shared<std::string const>(std::move(bytes)) });
}

void RecordWriter::finish(WriteId id)
{
    std::lock_guard lock(m_mutex);
    auto found = m_jobs.find(id);
    if (found == m_jobs.end() || found->second.finished || found->second.superseded)
        return;
    // An earlier write of the key that still waits for its turn is superseded, so that saves
    // made faster than the disk syncs neither pile up nor sync each in turn.
    supersede(found->second.key, true, id);
    found->second.finished = true;
    queue(Task { Step::Commit, id, {}, {} });
}

std::optional<Result<std::string>> RecordWriter::outcome(WriteId id)
{
    std::lock_guard lock(m_mutex);
    auto found = m_jobs.find(id);
    if (found == m_jobs.end())
        return Result<std::string>(Error::from_message("The record was written again before this write was finished."));
    if (!found->second.outcome)
        return std::nullopt;
    auto result = std::move(*found->second.outcome);
    m_jobs.erase(found);
    return result;
}

Result<void> RecordWriter::flush()
{
    std::unique_lock lock(m_mutex);
    // Both are tested because the worker takes a task off the queue before running it: with one
    // task left, the queue is empty while that task still runs.
    m_progress.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
    if (auto failure = std::exchange(m_first_failure, std::nullopt))
        return *failure;
    return {};
}

// Called with the lock held.
void RecordWriter::queue(Task task)
{
    m_tasks.push_back(std::move(task));
    m_wake.notify_one();
}

// Called with the lock held: every write of `key` that is not done (and, unless
// `finished_too`, not finished) is given up, and its temporary file goes.
void RecordWriter::supersede(std::string const& key, bool finished_too, WriteId kept)
{
    for (auto& [id, job] : m_jobs) {
        // Ids start at 1, so the default `kept` of 0 spares no job. A job in the middle of its
        // commit is marked too; its discard then waits behind the commit.
        if (id == kept || job.key != key || job.superseded || job.outcome || (job.finished && !finished_too))
            continue;
        job.superseded = true;
        if (auto pending = m_pending.find(key); pending != m_pending.end() && pending->second.id == id)
            m_pending.erase(pending);
        queue(Task { Step::Discard, id, {}, {} });
    }
}

void RecordWriter::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        // Tested instead of the stop flag, so that tasks still queued at the end are run first.
        if (m_tasks.empty())
            return;
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_busy = true;
        auto found = m_jobs.find(task.id);
        // Stays valid while the lock is released: map entries do not move, and other threads erase
        // a job only once it has an outcome.
        Job* job = found == m_jobs.end() ? nullptr : &found->second;
        switch (task.step) {
        case Step::Append:
            // After one failed append the rest are skipped; the error waits in the job until the
            // commit reports it.
            if (job && job->staged && !job->superseded && !job->error) {
                lock.unlock();
                auto appended = m_store->append(*job->staged, *task.bytes);
                lock.lock();
                if (appended.is_error())
                    job->error = appended.release_error();
            }
            break;
        case Step::Commit: {
            if (!job || !job->staged || job->superseded)
                break;
            // Taken out before the lock is released, so that a discard queued meanwhile finds no
            // file and just erases the job.
            StagedRecord staged = std::move(*job->staged);
            job->staged.reset();
            if (job->error) {
                m_store->discard(std::move(staged));
                job->outcome = Result<std::string>(*job->error);
            } else {
                lock.unlock();
                auto committed = m_store->commit(std::move(staged));
                lock.lock();
                job->outcome = std::move(committed);
            }
            if (job->outcome->is_error())
                record_failure(job->key, job->outcome->error());
            // A later write of the key stays pending; this one is on disk, or failed and the
            // disk keeps the earlier record.
            if (auto pending = m_pending.find(job->key); pending != m_pending.end() && pending->second.id == task.id)
                m_pending.erase(pending);
            break;
        }
        case Step::Discard:
            if (job) {
                if (job->staged)
                    m_store->discard(std::move(*job->staged));
                m_jobs.erase(found);
            }
            break;
        case Step::Remove: {
            lock.unlock();
            auto removed = m_store->remove(task.key);
            lock.lock();
            if (removed.is_error())
                record_failure(task.key, removed.error());
            if (auto pending = m_pending.find(task.key); pending != m_pending.end() && pending->second.id == task.id)
                m_pending.erase(pending);
            break;
        }
        }
        m_busy = false;
        // Wakes all waiters, since flush() and readers of different keys wait here on different
        // conditions.
        m_progress.notify_all();
    }
}

}
