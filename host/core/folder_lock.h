#pragma once

#include "core/result.h"
#include "core/unique_fd.h"

#include <filesystem>

namespace quillary {

// An exclusive lock on one data folder, held for as long as the object lives (normally the
// process's life): two programs never write the same records at once. The lock is the kernel's
// (flock on a file in the folder), so it goes with the process however the process ends.
class FolderLock {
public:
    // Takes the lock, making the folder when it is missing. Fails when another process holds
    // it, or when the folder can neither be made nor read. A folder on a read-only file system
    // that has never had a lock file cannot be written by anyone: it is taken without one.
    static Result<FolderLock> take(std::filesystem::path const& folder);

    // Whether a lock file is held (false only for the read-only folder above).
    bool holds_file() const { return m_fd.valid(); }

private:
    explicit FolderLock(UniqueFd fd)
        : m_fd(std::move(fd))
    {
    }
    UniqueFd m_fd;
};

// The name of the lock file inside the data folder.
inline constexpr char const* FOLDER_LOCK_NAME = "instance.lock";

}
