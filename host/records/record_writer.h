#pragma once

#include "records/file_store.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace quillary::records {

// The store as the page uses it. A write takes what can fail for lack of room (the temporary
// file and the room for the record) at once, so that a full disk or a used-up quota is the
// write's own error, and leaves the writing of the bytes, the sync and the rename, which take
// long for a large record, to a worker thread. A record can be written in parts, so that the
// page hands over a large text a little at a time. A later step that fails in the background is
// given by the next write of that key and by `flush`; the disk then keeps the earlier record.
class RecordWriter {
public:
    using WriteId = std::uint64_t;

    explicit RecordWriter(std::unique_ptr<FileStore> store);
    ~RecordWriter();
    RecordWriter(RecordWriter const&) = delete;
    RecordWriter& operator=(RecordWriter const&) = delete;

    // The record as the page last wrote it: a whole write still under way is answered from its
    // bytes, and a write in parts that is finished is waited for.
    Result<std::optional<std::string>> read(std::string const& key);
    Result<std::optional<MappedRecord>> map(std::string const& key, TextCheck check = TextCheck::Whole);
    // See FileStore::check_text.
    Result<void> check_text(std::string_view bytes) const { return m_store->check_text(bytes); }
    Result<std::optional<std::string>> version(std::string const& key);
    Result<void> write(std::string const& key, std::string bytes);
    Result<void> remove(std::string const& key);

    // A write in parts: `begin` makes the temporary file with room for at least `reserve` bytes,
    // `append` queues the next bytes, `finish` puts the record in place once they are written.
    // A later `begin` of the same key gives up a write that was not finished.
    Result<WriteId> begin(std::string const& key, std::size_t reserve);
    void append(WriteId id, std::string bytes);
    void finish(WriteId id);
    // Nothing while the write is under way; then the record's version, or why it failed. Given
    // once.
    std::optional<Result<std::string>> outcome(WriteId id);

    // The failure of an earlier background write of this key that was not yet reported; given
    // once.
    std::optional<Error> take_failure(std::string const& key);

    // Waits until every queued write and removal is done; gives the first background failure
    // since the last flush.
    Result<void> flush();

    FileStore const& store() const { return *m_store; }

private:
    struct Job {
        std::string key;
        std::optional<StagedRecord> staged;
        std::optional<Error> error;
        bool finished { false };
        bool superseded { false };
        std::optional<Result<std::string>> outcome;
    };
    enum class Step {
        Append,
        Commit,
        Discard,
        Remove,
    };
    struct Task {
        Step step;
        WriteId id { 0 };
        std::string key;
        std::shared_ptr<std::string const> bytes;
    };
    struct Pending {
        WriteId id { 0 };
        // Nothing for a removal.
        std::shared_ptr<std::string const> bytes;
    };

    void run();
    void queue(Task task);
    void supersede(std::string const& key, bool finished_too, WriteId kept = 0);
    void record_failure(std::string const& key, Error const& error);
    bool waits_for_commit(std::string const& key) const;

    std::unique_ptr<FileStore> m_store;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_progress;
    std::deque<Task> m_tasks;
    std::map<WriteId, Job> m_jobs;
    std::map<std::string, Pending> m_pending;
    std::map<std::string, Error> m_failures;
    std::optional<Error> m_first_failure;
    WriteId m_next_id { 1 };
    bool m_busy { false };
    bool m_stopping { false };
    std::thread m_worker;
};

}
