/*
 * Reads, writes and removes files below a project root, and handles the installer's own files by
 * full path. For project files, parent_at walks to the parent folder and returns its descriptor
 * with the last name; reading, writing and removal then act on that name relative to the
 * descriptor, so the path is not resolved a second time. missing_folders repeats the same walk
 * without creating anything and has to run before the write whose new folders it predicts. Both
 * write paths end in write_atomically and differ in how they reach the folder and in the file
 * mode.
 */
#include "install/safe_fs.h"

#include "install/errors.h"
#include "install/messages.h"
#include "install/records.h"

#include "core/atomic_file.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quillary::install {

namespace {

// Keeps empty pieces: "a//b" gives "a", "" and "b", and an empty text gives one empty piece.
// Callers rely on this to detect or drop them. The pieces point into the given text, which must
// outlive them.
std::vector<std::string_view> split(std::string_view text)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        auto slash = text.find('/', start);
        pieces.push_back(text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos)
            return pieces;
        start = slash + 1;
    }
}

// One write may take only part of the bytes, so the loop drops what was taken and goes on with the
// rest. A call interrupted by a signal is repeated.
Result<void> write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return last_os_error();
        }
        // Without this check a write that takes nothing would repeat forever.
        if (written == 0)
            return Error::from_message("failed to write whole buffer");
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

// Serves files and folders alike; on a folder it makes added, renamed or removed names durable.
Result<void> sync_fd(int fd)
{
    if (::fsync(fd) != 0)
        return last_os_error();
    return {};
}

// The expected size is only a starting size for the buffer, so a file that grows or shrinks
// meanwhile is still read to its real end.
Result<std::string> read_to_end(int fd, size_t expected)
{
    std::string bytes;
    bytes.resize(expected);
    size_t filled = 0;
    while (true) {
        // A full buffer must grow before the next read, because a read of zero bytes returns 0 and
        // would look like the end. With 10 bytes expected and read, the buffer grows to 65546 and
        // the next read finds the true end.
        if (filled == bytes.size())
            bytes.resize(bytes.size() + 65536);
        ssize_t count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return last_os_error();
        }
        if (count == 0)
            break;
        filled += static_cast<size_t>(count);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace

Result<std::string> read_regular_file(int fd, SizeLimit limit)
{
    struct stat status { };
    if (::fstat(fd, &status) != 0)
        return last_os_error();
    if (!S_ISREG(status.st_mode))
        return Error::from_message(messages::TARGET_NOT_REGULAR_FILE);
    // The limit itself is allowed: 33554432 bytes pass and 33554433 are refused, before any
    // content is read.
    if (limit == SizeLimit::Target && static_cast<std::uint64_t>(status.st_size) > MAX_TARGET_SIZE)
        return Error::from_message(messages::TARGET_LARGER_THAN_32MB);
    return read_to_end(fd, static_cast<size_t>(status.st_size));
}

Result<std::string> safe_relative_path(std::string const& text)
{
    auto forbidden = Error::from_message(messages::FORBIDDEN_PATH_COMPONENTS);
    if (text.empty() || text.size() > 512)
        return forbidden;
    // The length 3 is needed because the third character is NUL, where a plain literal would end.
    // The check for emptiness above must come first, since front() needs a character.
    if (text.find_first_of(std::string_view("\\:\0", 3)) != std::string::npos || text.front() == '/')
        return forbidden;
    // Whole pieces are compared, so "..." and "a..b" pass, while "a/" and "a//b" fail through
    // their empty piece.
    for (auto piece : split(text)) {
        if (piece.empty() || piece == "." || piece == "..")
            return forbidden;
    }
    return text;
}

Result<std::string> relative_string(std::filesystem::path const& path)
{
    std::string const& native = path.native();
    std::string text;
    auto pieces = split(native);
    for (size_t index = 0; index < pieces.size(); ++index) {
        auto piece = pieces[index];
        // A leading "/" is a root component, and a leading "." stays a component of its own.
        if (index == 0 && native.starts_with('/'))
            return Error::from_message(messages::INVALID_TARGET);
        // Doubled slashes and inner dots vanish, so "a//./b" becomes "a/b". A dot in first place
        // is not skipped and is refused by the next check.
        if (piece.empty() || (piece == "." && index > 0))
            continue;
        if (piece == "." || piece == "..")
            return Error::from_message(messages::INVALID_TARGET);
        if (!text.empty())
            text += '/';
        text += utf8_lossy(piece);
    }
    return text;
}

unsigned __int128 now_nanos()
{
    struct timespec now { };
    // A failed clock call also gives 0, the same as a time before the epoch.
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0)
        return 0;
    // Widening before the multiplication keeps the product from overflowing for any 64-bit count
    // of seconds.
    return static_cast<unsigned __int128>(now.tv_sec) * 1'000'000'000u + static_cast<unsigned __int128>(now.tv_nsec);
}

std::string to_decimal(unsigned __int128 value)
{
    std::string digits;
    // The body runs once even for zero, which gives "0". For 120 the text grows from the right:
    // "0", "20", "120".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

// System calls stop at the first NUL, so a name such as "a", NUL, "b" would otherwise reach the
// file "a".
Result<std::string> c_name(std::string_view bytes)
{
    if (bytes.find('\0') != std::string_view::npos)
        return Error::from_message(messages::INVALID_FILE_NAME);
    return std::string(bytes);
}

// O_NOFOLLOW guards only the last component of a path, so the name must be a single component; a
// link or a plain file in its place makes the open fail.
Result<UniqueFd> open_dir_at(int folder, std::string const& name)
{
    int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return last_os_error();
    return UniqueFd(fd);
}

Result<ParentHandle> parent_at(std::string const& root, std::string const& target, CreateFolders create)
{
    // O_DIRECTORY keeps a named pipe put in the root's place from blocking the open.
    int root_fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root_fd < 0)
        return last_os_error();
    UniqueFd current(root_fd);

    std::vector<std::string_view> names;
    // Empty, "." and ".." pieces are dropped, not resolved, so the walk cannot climb above the
    // root: "a/../b" is walked as "a/b". Refusing such texts is the task of safe_relative_path.
    for (auto piece : split(target)) {
        if (!piece.empty() && piece != "." && piece != "..")
            names.push_back(piece);
    }
    if (names.empty())
        return Error::from_message(messages::TARGET_WITHOUT_FILE_NAME);

    // Stops before the last name: "a/b/c.png" opens "a", then "b" inside it, and returns the
    // descriptor of "b" with "c.png".
    for (size_t index = 0; index + 1 < names.size(); ++index) {
        auto name = TRY(c_name(names[index]));
        auto next = open_dir_at(current.get(), name);
        if (next.is_error()) {
            Error error = next.release_error();
            // Only an absent folder may be created; a link or a file in the way fails in both
            // modes. Callers still test the wrapped error with is_absent, so wrapping has to
            // preserve what that test looks at.
            if (create == CreateFolders::No || !is_absent(error))
                return wrap(messages::INTERMEDIATE_FOLDER_UNSAFE, "error", error);
            // EEXIST is accepted because another process may have made the folder in the meantime;
            // the second open then decides whether it is a real folder. The umask can reduce the
            // mode 0755.
            if (::mkdirat(current.get(), name.c_str(), 0755) != 0 && errno != EEXIST)
                return last_os_error();
            next = open_dir_at(current.get(), name);
            if (next.is_error())
                return next.release_error();
        }
        current = next.release_value();
    }
    auto last = TRY(c_name(names.back()));
    return ParentHandle { std::move(current), std::move(last) };
}

Result<std::vector<std::string>> missing_folders(std::string const& root, std::string const& target)
{
    int root_fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root_fd < 0)
        return last_os_error();
    UniqueFd current(root_fd);
    // This filter must stay equal to the one in parent_at, or the list would differ from the
    // folders that a write makes.
    std::vector<std::string_view> names;
    for (auto piece : split(target)) {
        if (!piece.empty() && piece != "." && piece != "..")
            names.push_back(piece);
    }
    std::vector<std::string> missing;
    std::string path;
    for (size_t index = 0; index + 1 < names.size(); ++index) {
        auto name = TRY(c_name(names[index]));
        path += path.empty() ? name : "/" + name;
        // Below a missing folder nothing can exist, so the remaining names are listed without an
        // open. If only "a" is missing for "a/b/c.png", the result is "a" and "a/b".
        if (!missing.empty()) {
            missing.push_back(path);
            continue;
        }
        auto next = open_dir_at(current.get(), name);
        if (next.is_error()) {
            // Nothing has been listed when this is reached, so the result is an empty list.
            if (!is_absent(next.error()))
                break;
            missing.push_back(path);
            continue;
        }
        current = next.release_value();
    }
    return missing;
}

Result<void> remove_if_empty(std::string const& root, std::string const& folder)
{
    auto parent = parent_at(root, folder, CreateFolders::No);
    // Any failure to reach the parent, not only an absent folder, counts as nothing to remove.
    if (parent.is_error())
        return {};
    // The system refuses to remove a folder with content, so no separate look inside is needed.
    // Nested folders must therefore be removed deepest first, "a/b" before "a".
    if (::unlinkat(parent.value().folder.get(), parent.value().name.c_str(), AT_REMOVEDIR) != 0) {
        if (errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST || errno == ENOTDIR)
            return {};
        return last_os_error();
    }
    return sync_fd(parent.value().folder.get());
}

Result<std::optional<std::string>> read_target(std::string const& root, std::string const& target)
{
    auto parent = parent_at(root, target, CreateFolders::No);
    if (parent.is_error()) {
        // An absent root or folder means that the file is absent too; a link or a file on the way
        // stays an error.
        if (is_absent(parent.error()))
            return std::optional<std::string> {};
        return parent.release_error();
    }
    auto& handle = parent.value();
    // Non-blocking, so that a named pipe at the target cannot stall the caller; the file-type
    // check below then refuses it.
    int fd = ::openat(handle.folder.get(), handle.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::optional<std::string> {};
        return wrap(messages::TARGET_NOT_NORMAL_FILE, "error", last_os_error());
    }
    UniqueFd file(fd);
    auto bytes = TRY(read_regular_file(file.get(), SizeLimit::Target));
    return std::optional<std::string> { std::move(bytes) };
}

Result<void> atomic_write(std::string const& root, std::string const& target, std::string_view bytes, WriteEffect* effect)
{
    // Set first, so that every early return reports that the target was not touched.
    if (effect)
        *effect = WriteEffect::None;
    auto handle = TRY(parent_at(root, target, CreateFolders::Yes));

    struct stat status { };
    // Does not follow a link, so a link at the target is refused here and not replaced by the
    // rename. An absent target makes the call fail and the write goes on.
    if (::fstatat(handle.folder.get(), handle.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode))
        return Error::from_message(messages::TARGET_NOT_REGULAR_FILE);

    // The temporary file lies in the target's own folder, because a rename is atomic only within
    // one file system. Process id and time keep the names of different writers apart.
    std::string temporary = ".corvane-" + std::to_string(::getpid()) + "-" + to_decimal(now_nanos()) + ".tmp";
    // Takes over the folder descriptor, so the handle's folder must not be used afterwards. The
    // mode is 0600 whatever mode the replaced file had.
    auto written = write_atomically(std::move(handle.folder), handle.name, std::move(temporary), bytes, 0600, effect);
    if (written.is_error())
        return display_error(OsError { written.error().code });
    return {};
}

Result<void> unlink_target(std::string const& root, std::string const& target, WriteEffect* effect)
{
    if (effect)
        *effect = WriteEffect::None;
    auto parent = parent_at(root, target, CreateFolders::No);
    if (parent.is_error()) {
        if (is_absent(parent.error()))
            return {};
        return parent.release_error();
    }
    int folder = parent.value().folder.get();
    // Without AT_REMOVEDIR this removes files and links but no folders, and a link is removed
    // itself, not the file it points to.
    if (::unlinkat(folder, parent.value().name.c_str(), 0) != 0 && errno != ENOENT)
        return last_os_error();
    // Set before the sync, so that a failing sync still reports the change.
    if (effect)
        *effect = WriteEffect::InPlace;
    TRY(sync_fd(folder));
    return {};
}

Result<void> write_new_file(std::filesystem::path const& path, std::string_view bytes)
{
    // O_EXCL refuses any existing name, even a dangling link. Only the content is synced here;
    // sync_dir makes the new name durable.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return last_os_error();
    UniqueFd file(fd);
    TRY(write_all(file.get(), bytes));
    TRY(sync_fd(file.get()));
    return {};
}

Result<void> atomic_write_absolute(std::filesystem::path const& path, std::string_view bytes, WriteEffect* effect)
{
    if (effect)
        *effect = WriteEffect::None;
    // A bare file name such as "record.json" has an empty parent path and is refused, not taken
    // relative to the working directory.
    auto folder = path.parent_path();
    if (folder.empty())
        return Error::from_message(messages::PATH_WITHOUT_FOLDER);
    auto opened = open_folder(folder.string());
    if (opened.is_error())
        return display_error(OsError { opened.error().code });
    auto temporary = ".latest-" + to_decimal(now_nanos()) + ".tmp";
    auto written = write_atomically(opened.release_value(), path.filename().string(), std::move(temporary), bytes, 0666, effect);
    if (written.is_error())
        return display_error(OsError { written.error().code });
    return {};
}

Result<void> sync_dir(std::filesystem::path const& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return last_os_error();
    UniqueFd folder(fd);
    return sync_fd(folder.get());
}

Result<std::string> read_whole_file(std::filesystem::path const& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return last_os_error();
    UniqueFd file(fd);
    struct stat status { };
    // The size is a hint only for regular files; for others, or when fstat fails, reading starts
    // from an empty buffer that grows as needed. Unlike read_target this follows links and sets no
    // size limit.
    size_t expected = ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) ? static_cast<size_t>(status.st_size) : 0;
    return read_to_end(file.get(), expected);
}

} // namespace quillary::install
