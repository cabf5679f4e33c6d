/*
 * Writes new content under a temporary name and swaps it in with one renameat, working relative to
 * an open folder descriptor. create or create_unique opens the temporary file, append adds to it
 * any number of times, and commit finishes it. m_temporary carries the state: while it holds a
 * name there is a file to remove, and commit empties it right after the rename. discard cleans up
 * and also runs from the destructor and from move assignment, so an early return leaves no
 * temporary name behind to manage.
 */
#include "core/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace quillary {

namespace {

Error failure(int code)
{
    return Error::from_errno(std::strerror(code), code);
}

Result<void> sync(int fd)
{
    if (::fsync(fd) != 0)
        return failure(errno);
    return {};
}

}

PendingFile::PendingFile(UniqueFd folder, UniqueFd file, std::string temporary)
    : m_folder(std::move(folder))
    , m_file(std::move(file))
    , m_temporary(std::move(temporary))
{
}

// A moved-from string need not be empty, so exchange clears it. Otherwise the destructor of
// `other` would unlink the file that now belongs here.
PendingFile::PendingFile(PendingFile&& other) noexcept
    : m_folder(std::move(other.m_folder))
    , m_file(std::move(other.m_file))
    , m_temporary(std::exchange(other.m_temporary, {}))
{
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept
{
    // Moving an object onto itself would otherwise discard its own file.
    if (this != &other) {
        // Must come before m_folder is replaced, since unlinkat needs the old folder.
        discard();
        m_folder = std::move(other.m_folder);
        m_file = std::move(other.m_file);
        m_temporary = std::exchange(other.m_temporary, {});
    }
    return *this;
}

Result<PendingFile> PendingFile::create(UniqueFd folder, std::string temporary, mode_t mode)
{
    int fd = ::openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return failure(errno);
    return PendingFile(std::move(folder), UniqueFd(fd), std::move(temporary));
}

Result<PendingFile> PendingFile::create_unique(UniqueFd folder, std::string const& prefix, mode_t mode)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random { std::random_device {}() };
    // The array has 62 letters and a closing null, so sizeof is 63 and the highest index, which is
    // included, is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(letters) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i)
            name += letters[pick(random)];
        int fd = ::openat(folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0)
            return PendingFile(std::move(folder), UniqueFd(fd), std::move(name));
        // Only a taken name is worth another try; any other error would come back with every name.
        if (errno != EEXIST)
            return failure(errno);
    }
    return failure(EEXIST);
}

Result<void> PendingFile::append(void const* data, std::size_t size)
{
    auto const* bytes = static_cast<char const*>(data);
    // write may take only part: of 10 bytes it may take 4, and the loop goes on with the remaining
    // 6. Size 0 succeeds without a write.
    while (size > 0) {
        auto count = ::write(m_file.get(), bytes, size);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return failure(errno);
        }
        // A regular file that takes nothing and reports no error would loop here for ever.
        if (count == 0)
            return failure(EIO);
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return {};
}

Result<void> PendingFile::commit(std::string const& target, WriteEffect* effect)
{
    if (effect)
        *effect = WriteEffect::None;
    // Already committed, discarded or moved from: there is nothing to rename.
    if (m_temporary.empty())
        return failure(EBADF);
    // The content must be on disk before the rename, or a crash could leave the target name on
    // incomplete data.
    TRY(sync(m_file.get()));
    // release gives the descriptor up first, so it is not closed a second time when close reports
    // an error.
    if (::close(m_file.release()) != 0)
        return failure(errno);
    if (::renameat(m_folder.get(), m_temporary.c_str(), m_folder.get(), target.c_str()) != 0)
        return failure(errno);
    // Keeps a later discard from unlinking a name that is no longer ours.
    m_temporary.clear();
    if (effect)
        *effect = WriteEffect::InPlace;
    // A failure here is still returned, although the target already has its new content.
    return sync(m_folder.get());
}

// Can be called repeatedly: after the first call there is no descriptor and no name left.
void PendingFile::discard()
{
    m_file.reset();
    if (!m_temporary.empty())
        ::unlinkat(m_folder.get(), m_temporary.c_str(), 0);
    m_temporary.clear();
}

Result<void> write_atomically(
    UniqueFd folder, std::string const& target, std::string temporary, std::string_view bytes, mode_t mode, WriteEffect* effect)
{
    if (effect)
        *effect = WriteEffect::None;
    auto pending = TRY(PendingFile::create(std::move(folder), std::move(temporary), mode));
    TRY(pending.append(bytes));
    return pending.commit(target, effect);
}

Result<UniqueFd> open_folder(std::string const& path)
{
    // O_DIRECTORY makes the open fail for anything that is not a folder.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failure(errno);
    return UniqueFd(fd);
}

}
