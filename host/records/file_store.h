#pragma once

#include "core/atomic_file.h"
#include "core/result.h"
#include "core/unique_fd.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace quillary::records {

// The file name that holds the record of `key` (any bytes). Only letters, digits, '-', '_' and
// a '.' that does not lead are kept; every other byte is written %XX, so the name never holds
// a '/', a NUL, nor is "." or "..", and never starts with '.', which temporary files use. A
// name that would pass NAME_MAX keeps its start and ends in '~' and the key's SHA-256, a
// character no short name holds. The empty key is "%", which no encoding yields either.
std::string file_name_for_key(std::string_view key);

// A record written to a temporary file beside its target, waiting to be made durable and put
// in place by `FileStore::commit`.
struct StagedRecord {
    PendingFile file;
    std::string target_name;
    // The bytes given so far; the file may hold more room than that.
    std::size_t size { 0 };
    // The end of what was given, short of a whole block, that the file takes with the next block
    // or at the commit (see `FileStore::append`).
    std::string unwritten;
};

// A record's file mapped into memory for reading. The record's text stays as it was read even
// when the record is replaced meanwhile.
class MappedRecord {
public:
    MappedRecord() = default;
    MappedRecord(void* data, std::size_t size, std::string version)
        : m_data(data)
        , m_size(size)
        , m_version(std::move(version))
    {
    }
    MappedRecord(MappedRecord&& other) noexcept;
    MappedRecord& operator=(MappedRecord&& other) noexcept;
    ~MappedRecord();

    std::string_view bytes() const { return { static_cast<char const*>(m_data), m_size }; }
    std::string const& version() const { return m_version; }

private:
    void* m_data { nullptr };
    std::size_t m_size { 0 };
    std::string m_version;
};

// How much of a record's file `FileStore::map` checks to be UTF-8 text.
enum class TextCheck {
    Whole,
    // None of it: the caller reads only part of the file, or checks what it reads (`check_text`).
    Caller,
};

// One file per record in one folder (0700, files 0600). A record is replaced whole or not at
// all: its bytes go to a temporary file in the same folder, which is synced and renamed over
// the record, and then the folder is synced. Temporary files left by a process that died are
// removed when the store opens, and are never read as records. A file that the store could not
// have written (no regular file, no bytes, no UTF-8 text) is unreadable: a read fails with
// why, without waiting, and leaves the file as it is.
class FileStore {
public:
    static Result<std::unique_ptr<FileStore>> open(std::filesystem::path folder);

    // The record's bytes, or nothing when the key holds no record; an error when its file is
    // unreadable.
    Result<std::optional<std::string>> read(std::string_view key) const;
    // The same without copying, with the record's version (see `commit`).
    Result<std::optional<MappedRecord>> map(std::string_view key, TextCheck check = TextCheck::Whole) const;
    // The refusal that a read gives when `bytes` are not UTF-8 text (a lone surrogate may stand
    // as its three bytes), for a caller of `map` that checks the file itself.
    Result<void> check_text(std::string_view bytes) const;
    // The record's version (see `commit`), or nothing when the key holds no record; an
    // unreadable record has one too.
    Result<std::optional<std::string>> version(std::string_view key) const;
    Result<void> write(std::string_view key, std::string_view bytes);
    // Writes the bytes to a temporary file: the part of a write that meets a full disk or a
    // quota. The earlier record is untouched until `commit`.
    Result<StagedRecord> stage(std::string_view key, std::string_view bytes);
    // A temporary file for a record written in parts, with room for at least `reserve` bytes
    // taken at once where the file system can, so that a disk without that room fails here.
    Result<StagedRecord> open_staged(std::string_view key, std::size_t reserve);
    Result<void> append(StagedRecord& staged, std::string_view bytes);
    // Syncs the staged file, renames it over the record and syncs the folder; gives the
    // record's version, a text that changes whenever the record's file is replaced. On an error
    // (an empty record included) the temporary file is gone and the earlier record stays whole.
    Result<std::string> commit(StagedRecord staged);
    void discard(StagedRecord staged);
    Result<void> remove(std::string_view key);

    std::filesystem::path const& folder() const { return m_folder; }

private:
    FileStore(std::filesystem::path folder, UniqueFd folder_fd)
        : m_folder(std::move(folder))
        , m_folder_fd(std::move(folder_fd))
    {
    }
    Error failure(std::string_view what, int code) const;
    // A file that the store will not read, or a record that it will not write, and why.
    Error refusal(std::string_view what, std::string_view why) const;
    Result<void> sync_folder() const;
    // Writes `bytes` at the end of the staged file itself, past what waits in memory.
    Result<void> write_staged(StagedRecord& staged, std::string_view bytes) const;
    // The record's file, open for reading, and its status; nothing when the key holds none.
    Result<std::optional<std::pair<UniqueFd, struct stat>>> open_record(std::string_view key) const;

    std::filesystem::path m_folder;
    UniqueFd m_folder_fd;
};

// The sentence for a failed store operation, naming the folder and, for the usual causes, what
// the user can do.
std::string failure_text(std::string_view what, std::filesystem::path const& folder, int code);

}
