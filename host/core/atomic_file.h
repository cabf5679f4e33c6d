#pragma once

#include "core/result.h"
#include "core/unique_fd.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quillary {

// Whether a failed write had already put its new content in place: the rename happened and
// only the sync of the folder that followed it failed.
enum class WriteEffect {
    None,
    InPlace,
};

// New content for a file in an open folder. It goes to a temporary file beside the target,
// which one rename puts in place once it is whole and synced; the folder is synced after, so
// that the rename outlives a crash. Until the rename the target keeps its earlier content, and
// the temporary file goes with the pending file unless it was committed.
//
// Every failure carries the errno of the call that failed as its code; callers word it.
class PendingFile {
public:
    // Creates `temporary`, a name that must not exist yet, in `folder` with the permission bits
    // `mode` (less the creation mask). A symbolic link in its place is not followed.
    static Result<PendingFile> create(UniqueFd folder, std::string temporary, mode_t mode);
    // As create, with a name nobody holds: `prefix` followed by six random characters.
    static Result<PendingFile> create_unique(UniqueFd folder, std::string const& prefix, mode_t mode);

    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    PendingFile(PendingFile const&) = delete;
    PendingFile& operator=(PendingFile const&) = delete;
    ~PendingFile() { discard(); }

    int fd() const { return m_file.get(); }
    int folder() const { return m_folder.get(); }
    std::string const& temporary() const { return m_temporary; }

    Result<void> append(void const* data, std::size_t size);
    Result<void> append(std::string_view bytes) { return append(bytes.data(), bytes.size()); }
    // Syncs and closes the file, renames it over `target` in the same folder, then syncs the
    // folder. On a failure before the rename the temporary file is removed; `effect` says
    // whether the new content was in place when the call failed.
    Result<void> commit(std::string const& target, WriteEffect* effect = nullptr);
    // Closes and removes the temporary file; the target is untouched.
    void discard();

private:
    PendingFile(UniqueFd folder, UniqueFd file, std::string temporary);

    UniqueFd m_folder;
    UniqueFd m_file;
    std::string m_temporary;
};

// Replaces `target` in `folder` with `bytes` through the temporary file `temporary`.
Result<void> write_atomically(
    UniqueFd folder, std::string const& target, std::string temporary, std::string_view bytes, mode_t mode, WriteEffect* effect = nullptr);

// Opens a folder to write in by path (following links, as a path given by the user does).
Result<UniqueFd> open_folder(std::string const& path);

}
