#include "core/file_writer.h"
#include "core/hex.h"

#include "core/scope_guard.h"
#include "core/unique_fd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

void WriteGrants::grant(std::string const& path)
{
    std::lock_guard lock(m_mutex);
    m_paths.insert(path);
}

bool WriteGrants::allows(std::string const& path) const
{
    std::lock_guard lock(m_mutex);
    return m_paths.contains(path);
}

namespace {

// The process's file-creation mask, read without changing it (umask() can only be read by
// setting it, which would race with other threads creating files).
mode_t creation_mask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
    }
    return 022;
}

Error system_error(std::string const& what, std::string const& path, int code)
{
    return Error::from_errno("Could not " + what + " " + path + ": " + std::strerror(code), code);
}

}

Result<Replacement> begin_replacement(std::string const& path)
{
    namespace fs = std::filesystem;
    fs::path target(path);
    if (target.filename().empty())
        return Error::from_message("Could not write " + path + ": the path names no file");
    // A chosen path that is a symbolic link stands for the file it points to: the new content
    // goes there, and the link stays a link. Renaming over the link itself would replace it
    // with a plain file and leave the file it names unchanged.
    std::error_code link_error;
    if (fs::is_symlink(fs::symlink_status(target, link_error))) {
        auto resolved = fs::canonical(target, link_error);
        if (!link_error)
            target = resolved;
    }
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    struct stat existing { };
    bool replaces = ::stat(target.c_str(), &existing) == 0;
    if (replaces && !S_ISREG(existing.st_mode))
        return Error::from_message("Could not write " + path + ": it is not a regular file");
    // The rename below would replace a file that the user may not write; refuse it as a plain
    // write into that file would.
    if (replaces && ::access(target.c_str(), W_OK) != 0)
        return system_error("write", path, errno);

    auto opened = open_folder(folder.string());
    if (opened.is_error())
        return system_error("write", path, opened.error().code);
    auto file = PendingFile::create_unique(opened.release_value(), "." + target.filename().string() + ".", 0600);
    if (file.is_error())
        return system_error("write", path, file.error().code);
    Replacement replacement;
    replacement.path = path;
    replacement.target = target.filename().string();
    replacement.file.emplace(file.release_value());
    // A new file gets the permissions that a plain create would give it under the user's mask.
    if (::fchmod(replacement.file->fd(), replaces ? (existing.st_mode & 07777) : (0666 & ~creation_mask())) != 0) {
        int code = errno;
        discard_replacement(replacement);
        return system_error("write", path, code);
    }
    return replacement;
}

Result<void> append_to_replacement(Replacement& replacement, std::uint8_t const* data, std::size_t size)
{
    auto appended = replacement.file->append(data, size);
    if (appended.is_error())
        return system_error("write", replacement.path, appended.error().code);
    return {};
}

Result<void> commit_replacement(Replacement& replacement)
{
    // Until the rename succeeds, every way out removes the temporary file.
    ScopeGuard discard_temporary([&] { discard_replacement(replacement); });
    WriteEffect effect = WriteEffect::None;
    auto committed = replacement.file->commit(replacement.target, &effect);
    // Once renamed, the new content is the file's: a folder that cannot be synced fails nothing.
    if (committed.is_error() && effect == WriteEffect::None)
        return system_error("write", replacement.path, committed.error().code);
    return {};
}

void discard_replacement(Replacement& replacement)
{
    replacement.file.reset();
}

Result<void> write_file_atomically(std::string const& path, Bytes const& bytes)
{
    auto begun = begin_replacement(path);
    if (begun.is_error())
        return begun.release_error();
    Replacement replacement = begun.release_value();
    ScopeGuard discard_temporary([&] { discard_replacement(replacement); });
    if (auto appended = append_to_replacement(replacement, bytes.data(), bytes.size()); appended.is_error())
        return appended;
    discard_temporary.dismiss();
    return commit_replacement(replacement);
}

Result<void> write_file_command(CommandCall const& call, WriteGrants const& grants)
{
    if (!call.has_bytes())
        return Error::from_message("The file write needs the file's bytes as the call's body.");
    auto header = call.headers.find("path");
    if (header == call.headers.end() || header->second.empty())
        return Error::from_message("The file write needs a path.");
    std::string path = percent_decode(header->second);
    if (!grants.allows(path))
        return Error::from_message("Writing to " + path + " is not allowed: only a file chosen in a dialog can be written.");
    return write_file_atomically(path, std::get<Bytes>(call.arguments));
}
}
