#pragma once

#include "core/atomic_file.h"
#include "core/command.h"
#include "core/result.h"
#include "core/unique_fd.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace quillary {

// The paths that the user chose in a dialog during this run. Only these may be written.
class WriteGrants {
public:
    void grant(std::string const& path);
    bool allows(std::string const& path) const;

private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_paths;
};

// A replacement of a file under way: its content goes to a temporary file in the target's
// folder, which is renamed over the target when the content is whole.
struct Replacement {
    std::string path;
    std::string target;
    std::optional<PendingFile> file;
};

// Checks that `path` may be replaced and opens its temporary file, with the permission bits
// the file will have.
Result<Replacement> begin_replacement(std::string const& path);
Result<void> append_to_replacement(Replacement& replacement, std::uint8_t const* data, std::size_t size);
// Syncs the temporary file, renames it over the target and syncs the folder; on a failure the
// temporary file is removed and the target keeps its earlier content.
Result<void> commit_replacement(Replacement& replacement);
// Closes and removes the temporary file; the target is untouched.
void discard_replacement(Replacement& replacement);

// Replaces `path` with `bytes` so that a failure at any step leaves the earlier file whole:
// a temporary file in the same folder, synced, renamed over the target, then the folder synced.
// An existing file keeps its permission bits.
Result<void> write_file_atomically(std::string const& path, Bytes const& bytes);

// The shell's whole-file write: the call carries the bytes as its body and the target path,
// percent-encoded, in the header "path".
Result<void> write_file_command(CommandCall const& call, WriteGrants const& grants);

}
