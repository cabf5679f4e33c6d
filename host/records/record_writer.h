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

// The store as the page uses it: a write puts the bytes in a temporary file at once, so that a
// full disk or a used-up quota is the write's own error, and leaves the sync and the rename,
// which can take long for a large record, to a worker thread. Until then a read of that key is
// answered from the pending bytes. `flush` waits until every pending write is in place.
class RecordWriter {
public:
    explicit RecordWriter(std::unique_ptr<FileStore> store);
    ~RecordWriter();
    RecordWriter(RecordWriter const&) = delete;
    RecordWriter& operator=(RecordWriter const&) = delete;

    Result<std::optional<std::string>> read(std::string const& key);
    // On success the record reaches the disk in the background. An earlier background step of
    // this key that failed is reported here once, so the page learns of it at its next save.
    Result<void> write(std::string const& key, std::string bytes);
    Result<void> remove(std::string const& key);
    // Waits until every pending write and removal is done; gives the first background failure
    // since the last flush.
    Result<void> flush();

    FileStore const& store() const { return *m_store; }

private:
    struct Job {
        std::string key;
        std::uint64_t sequence { 0 };
        std::optional<StagedRecord> staged;
    };
    struct Pending {
        std::uint64_t sequence { 0 };
        // Nothing for a removal.
        std::shared_ptr<std::string const> bytes;
    };

    void run();
    std::optional<Error> take_failure(std::string const& key);

    std::unique_ptr<FileStore> m_store;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::map<std::string, Pending> m_pending;
    std::map<std::string, Error> m_failures;
    std::optional<Error> m_first_failure;
    std::uint64_t m_next_sequence { 1 };
    bool m_busy { false };
    bool m_stopping { false };
    std::thread m_worker;
};

}
