#pragma once

#include "core/command.h"
#include "core/file_writer.h"
#include "core/result.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace quillary {

// Files that the page writes in parts (a large archive a few megabytes at a time): each goes to
// a temporary file beside its target, renamed over the target once the page says it is whole,
// and removed when the page abandons it, when a part fails, or when the registry goes.
class StreamedWrites {
public:
    StreamedWrites() = default;
    StreamedWrites(StreamedWrites const&) = delete;
    StreamedWrites& operator=(StreamedWrites const&) = delete;
    ~StreamedWrites() { discard_all(); }

    // Starts a replacement of `path`, which a dialog must have granted; gives its number.
    Result<std::uint64_t> open(std::string const& path, WriteGrants const& grants);
    // Appends the part; on a failure the write is abandoned and its temporary file removed.
    Result<void> append(std::uint64_t id, Bytes const& part);
    // Renames the whole file over its target.
    Result<void> commit(std::uint64_t id);
    // Abandons the write: its temporary file goes, the target is untouched. Unknown numbers are ignored.
    void discard(std::uint64_t id);
    void discard_all();
    std::size_t open_count() const;

private:
    mutable std::mutex m_mutex;
    std::uint64_t m_next { 1 };
    std::map<std::uint64_t, Replacement> m_writes;
};

// The streamed form of the shell's file write: the call "plugin:fs|write_file" with the header
// "stream" set to "open" (with the header "path", percent-encoded; answers the write's number),
// "append" (the part as the body), "commit" or "abort" (both with the header "id").
Result<Json> streamed_write_command(CommandCall const& call, WriteGrants const& grants, StreamedWrites& writes);

}
