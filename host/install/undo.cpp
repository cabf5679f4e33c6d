#include "install/errors.h"
#include "install/install.h"
#include "install/messages.h"
#include "install/preview.h"
#include "install/safe_fs.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace quillary::install {

namespace {

// A backup inside the transaction folder, opened without following a link at either step:
// the data folder is the user's to edit, and a planted link must not make the undo read
// another file into the project.
Result<std::string> read_backup(std::filesystem::path const& transaction_dir, std::string const& name)
{
    int folder_fd = ::open(transaction_dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_fd < 0)
        return last_os_error();
    UniqueFd folder(folder_fd);
    int fd = ::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return last_os_error();
    UniqueFd file(fd);
    return read_regular_file(file.get(), SizeLimit::None);
}

// Removes a folder with its content; a folder that is already gone is reported, as the undo
// promises to remove exactly the transaction folder of its record.
Result<void> remove_tree(std::filesystem::path const& folder)
{
    struct stat status { };
    if (::lstat(folder.c_str(), &status) != 0)
        return last_os_error();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (error)
        return display_error(OsError { error.value() });
    return {};
}

} // namespace

Result<void> undo_last_apply(std::filesystem::path const& app_data_dir)
{
    if (app_data_dir.empty())
        return Error::from_message("unknown path");
    auto record_path = app_data_dir / "latest-sync.json";
    auto record = TRY(read_whole_file(record_path));
    auto manifest = read_backup_manifest(record);
    if (!manifest)
        return Error::from_message(messages::UNDO_RECORD_INVALID);
    auto root = TRY(resolve_project_root(manifest->project_path));
    auto transaction_dir = app_data_dir / ("sync-" + manifest->transaction_id);
    auto const& entries = manifest->files;

    // Every target must still hold what the apply wrote before anything is touched.
    std::vector<std::string> applied;
    applied.reserve(entries.size());
    for (auto const& entry : entries) {
        TRY(safe_relative_path(entry.target));
        auto current = TRY(read_target(root, entry.target));
        if (!current)
            return Error::from_message(fill(messages::FILE_REMOVED_SINCE_APPLY, { { "target", entry.target } }));
        if (hash_bytes(*current) != entry.applied_sha256)
            return Error::from_message(fill(messages::FILE_CHANGED_SINCE_APPLY, { { "target", entry.target } }));
        applied.push_back(std::move(*current));
    }

    for (size_t index = 0; index < entries.size(); ++index) {
        auto const& entry = entries[index];
        TRY(safe_relative_path(entry.target));
        WriteEffect effect = WriteEffect::None;
        Result<void> restored {};
        if (!entry.existed) {
            restored = unlink_target(root, entry.target, &effect);
        } else {
            if (!entry.backup_file)
                return Error::from_message(messages::BACKUP_MISSING_DATA_KEPT);
            auto backup = read_backup(transaction_dir, *entry.backup_file);
            if (backup.is_error())
                return Error::from_message(messages::BACKUP_MISSING_DATA_KEPT);
            restored = atomic_write(root, entry.target, backup.value(), &effect);
        }
        if (restored.is_error()) {
            auto const& error = restored.error().message;
            // When the change took effect before its folder sync failed, this entry is written
            // back as well, so that every entry really holds its applied content again.
            size_t write_back = effect == WriteEffect::InPlace ? index + 1 : index;
            for (size_t earlier = 0; earlier < write_back; ++earlier) {
                auto recovery = [&]() -> Result<void> {
                    TRY(safe_relative_path(entries[earlier].target));
                    return atomic_write(root, entries[earlier].target, applied[earlier]);
                }();
                if (recovery.is_error())
                    return Error::from_message(fill(messages::UNDO_FAILED_BACKUP_KEPT,
                        { { "dir", transaction_dir.string() }, { "error", error }, { "recovery", recovery.error().message } }));
            }
            return Error::from_message(fill(messages::UNDO_FAILED_WRITTEN_BACK, { { "error", error } }));
        }
    }

    // Folders that the apply made for its new files go as well once nothing is left in them;
    // a folder the user has put something into since stays.
    remove_created_folders(root, manifest->created_folders);

    if (::unlink(record_path.c_str()) != 0)
        return last_os_error();
    TRY(remove_tree(transaction_dir));
    return {};
}

} // namespace quillary::install
