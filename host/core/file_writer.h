#pragma once

#include "core/command.h"
#include "core/result.h"

#include <mutex>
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

// Replaces `path` with `bytes` so that a failure at any step leaves the earlier file whole:
// a temporary file in the same folder, synced, renamed over the target, then the folder synced.
// An existing file keeps its permission bits.
Result<void> write_file_atomically(std::string const& path, Bytes const& bytes);

// The shell's whole-file write: the call carries the bytes as its body and the target path,
// percent-encoded, in the header "path".
Result<void> write_file_command(CommandCall const& call, WriteGrants const& grants);

std::string percent_decode(std::string_view text);

}
