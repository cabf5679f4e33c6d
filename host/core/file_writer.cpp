#include "core/file_writer.h"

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

std::string percent_decode(std::string_view text)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = hex(text[i + 1]);
            int low = hex(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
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

Result<void> write_file_atomically(std::string const& path, Bytes const& bytes)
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

    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    UniqueFd file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file)
        return system_error("write", path, errno);
    // Until the rename succeeds, every way out removes the temporary file.
    ScopeGuard discard_temporary([&] { ::unlink(temporary.c_str()); });
    // A new file gets the permissions that a plain create would give it under the user's mask.
    if (::fchmod(file.get(), replaces ? (existing.st_mode & 07777) : (0666 & ~creation_mask())) != 0)
        return system_error("write", path, errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        auto count = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return system_error("write", path, errno);
        }
        written += static_cast<std::size_t>(count);
    }
    if (::fsync(file.get()) != 0)
        return system_error("write", path, errno);
    if (::close(file.release()) != 0)
        return system_error("write", path, errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return system_error("write", path, errno);
    discard_temporary.dismiss();

    UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory)
        ::fsync(directory.get());
    return {};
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
