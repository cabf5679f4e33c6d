#pragma once

#include "core/atomic_file.h"
#include "core/result.h"
#include "core/unique_fd.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File operations of the installer. Project files are reached through a chain of folder
// descriptors opened one component at a time from the project root without following any
// symbolic link, and new content becomes visible only by renaming a fully written and synced
// temporary file over the target.
namespace quillary::install {

inline constexpr std::uint64_t MAX_TARGET_SIZE = 33'554'432;

using quillary::WriteEffect;

enum class CreateFolders {
    No,
    Yes,
};

struct ParentHandle {
    UniqueFd folder;
    std::string name;
};

// The check of a stored or requested target text; gives the text back unchanged.
Result<std::string> safe_relative_path(std::string const& text);

// The components of a relative POSIX path as target text, joined with "/".
Result<std::string> relative_string(std::filesystem::path const& path);

// Nanoseconds since the Unix epoch (0 before it), and its decimal form.
unsigned __int128 now_nanos();
std::string to_decimal(unsigned __int128 value);

Result<std::string> c_name(std::string_view bytes);
Result<UniqueFd> open_dir_at(int folder, std::string const& name);
Result<ParentHandle> parent_at(std::string const& root, std::string const& target, CreateFolders create);

// The bytes of a regular file of at most 32 MiB, or nullopt when it (or a folder on its way)
// does not exist. Named pipes and devices are opened without blocking and refused.
Result<std::optional<std::string>> read_target(std::string const& root, std::string const& target);

Result<void> atomic_write(std::string const& root, std::string const& target, std::string_view bytes, WriteEffect* effect = nullptr);
Result<void> unlink_target(std::string const& root, std::string const& target, WriteEffect* effect = nullptr);

// The folders on the way to `target` that do not exist yet, shallowest first, as target texts
// ("a", "a/b"): the folders that a write of the target would make. A folder on the way that
// cannot be opened for another reason ends the list, as the write would fail there.
Result<std::vector<std::string>> missing_folders(std::string const& root, std::string const& target);

// Removes the folder `folder` (a target text) when it is empty. A folder that is gone already,
// holds something or is no folder stays as it is, and that is no failure.
Result<void> remove_if_empty(std::string const& root, std::string const& folder);

// The installer's own files in its data folder, addressed by full path.
Result<void> write_new_file(std::filesystem::path const& path, std::string_view bytes);
Result<void> atomic_write_absolute(std::filesystem::path const& path, std::string_view bytes, WriteEffect* effect = nullptr);
Result<void> sync_dir(std::filesystem::path const& path);

// The whole content of a file by path; a named pipe reads as empty instead of blocking.
Result<std::string> read_whole_file(std::filesystem::path const& path);

// Whether a read refuses a file above MAX_TARGET_SIZE.
enum class SizeLimit {
    Target,
    None,
};

// The whole content of an open regular file; any other kind of file is refused, so that a
// descriptor opened without blocking never waits here.
Result<std::string> read_regular_file(int fd, SizeLimit limit);

} // namespace quillary::install
