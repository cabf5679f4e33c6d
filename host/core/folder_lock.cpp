/*
 * Makes the data folder if needed, opens its lock file and takes a kernel lock on it without
 * waiting. The open descriptor moves into the returned object, whose life is then the lock's life.
 */
#include "core/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace quillary {

Result<FolderLock> FolderLock::take(std::filesystem::path const& folder)
{
    std::error_code error;
    // True only when the folder was newly made, so an existing folder keeps its permissions. A
    // failure here shows up when the lock file is opened.
    if (std::filesystem::create_directories(folder, error))
        ::chmod(folder.c_str(), 0700);
    auto path = folder / FOLDER_LOCK_NAME;
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd && (errno == EROFS || errno == EACCES)) {
        // A lock is taken on a file opened for reading too, so a read-only folder keeps it.
        // Without a lock file, nobody can write there.
        fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (!fd && errno == ENOENT)
            return FolderLock(UniqueFd {});
    }
    if (!fd) {
        // Kept at once, because building the message may change errno.
        int code = errno;
        return Error::from_errno("Could not open the lock file in " + folder.string() + ": " + std::strerror(code) + ".", code);
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        int code = errno;
        if (code == EWOULDBLOCK)
            return Error::from_errno("Quillary is already running on the data folder " + folder.string() + ".", code);
        return Error::from_errno("Could not lock the data folder " + folder.string() + ": " + std::strerror(code) + ".", code);
    }
    return FolderLock(std::move(fd));
}

}
