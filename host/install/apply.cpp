#include "install/errors.h"
#include "install/install.h"
#include "install/messages.h"
#include "install/preview.h"
#include "install/safe_fs.h"

#include "core/scope_guard.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace quillary::install {

namespace {

bool same_preview(ApplyPreview const& fresh, ApplyRequest const& request)
{
    return fresh.archive_sha256 == request.archive_sha256 && fresh.files == request.files;
}

bool matches_preview(std::optional<std::string> const& current, PreviewFile const& file)
{
    if (!file.existing)
        return !current.has_value();
    return current.has_value() && file.existing_sha256.has_value() && hash_bytes(*current) == *file.existing_sha256;
}

void remove_folder_quietly(std::filesystem::path const& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The new content of every listed file, in list order, read from the archive that the fresh
// preview hashed. Each file is read from the first entry of its name.
Result<std::vector<std::string>> read_contents(zip_t* archive, std::vector<PreviewFile> const& files)
{
    std::unordered_map<std::string, std::uint64_t> first_index;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = count - 1; index >= 0; --index) {
        if (char const* name = zip_get_name(archive, static_cast<std::uint64_t>(index), 0))
            first_index[name] = static_cast<std::uint64_t>(index);
    }
    std::vector<std::string> contents;
    contents.reserve(files.size());
    for (auto const& file : files) {
        auto found = first_index.find(file.source);
        if (found == first_index.end())
            return Error::from_message(messages::ZIP_FILE_DISAPPEARED);
        auto content = TRY(read_entry_exactly(archive, found->second, file.size));
        if (!content)
            return Error::from_message(fill(messages::FILE_CHANGED_OR_OVER_LIMIT, { { "source", file.source } }));
        contents.push_back(std::move(*content));
    }
    return contents;
}

Result<void> make_folder(std::filesystem::path const& path)
{
    if (::mkdir(path.c_str(), 0777) != 0)
        return last_os_error();
    return {};
}

Result<void> ensure_data_folder(std::filesystem::path const& folder)
{
    if (folder.empty())
        return Error::from_message("unknown path");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return display_error(OsError { error.value() });
    return {};
}

// The undo record of the previous apply, kept aside while the new one is committed. A failed
// commit may already have renamed the new record into place (only the folder sync after it
// failed); the previous record is then put back, so that no record describes an apply that
// was rolled back. It is kept as a second link to the same file, because putting a link back
// is one rename, which works even when writing and syncing new files no longer do.
class PreviousRecord {
public:
    static Result<PreviousRecord> keep(std::filesystem::path const& record)
    {
        PreviousRecord previous;
        previous.m_record = record;
        previous.m_link = record.parent_path() / (".previous-" + to_decimal(now_nanos()) + ".json");
        if (::link(record.c_str(), previous.m_link.c_str()) == 0) {
            previous.m_state = State::Linked;
            return previous;
        }
        if (errno == ENOENT) {
            previous.m_state = State::None;
            return previous;
        }
        // Where the folder does not allow a second link, a copy in memory serves.
        auto bytes = read_whole_file(record);
        if (bytes.is_error()) {
            if (is_absent(bytes.error())) {
                previous.m_state = State::None;
                return previous;
            }
            return bytes.release_error();
        }
        previous.m_bytes = bytes.release_value();
        previous.m_state = State::InMemory;
        return previous;
    }

    Result<void> put_back()
    {
        switch (m_state) {
        case State::Linked:
            if (::rename(m_link.c_str(), m_record.c_str()) != 0)
                return last_os_error();
            m_state = State::None;
            break;
        case State::InMemory:
            return atomic_write_absolute(m_record, m_bytes);
        case State::None:
            if (::unlink(m_record.c_str()) != 0 && errno != ENOENT)
                return last_os_error();
            break;
        }
        // The record is right again; a failed sync here adds nothing that the caller could
        // still act on.
        (void)sync_dir(m_record.parent_path());
        return {};
    }

    void drop()
    {
        if (m_state == State::Linked)
            ::unlink(m_link.c_str());
        m_state = State::None;
    }

private:
    enum class State {
        None,
        Linked,
        InMemory,
    };
    std::filesystem::path m_record;
    std::filesystem::path m_link;
    std::string m_bytes;
    State m_state { State::None };
};

} // namespace

void remove_created_folders(std::string const& root, std::vector<std::string> const& folders)
{
    // Deepest first, so that a folder emptied by the removal of the one inside it goes too.
    std::vector<std::string> order = folders;
    std::stable_sort(order.begin(), order.end(), [](std::string const& a, std::string const& b) {
        return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
    });
    for (auto const& folder : order) {
        if (!safe_relative_path(folder).is_error())
            (void)remove_if_empty(root, folder);
    }
}

Result<void> rollback_partial(
    std::string const& root, std::filesystem::path const& transaction_dir, std::vector<BackupEntry> const& entries, size_t count)
{
    for (size_t index = count; index-- > 0;) {
        auto const& entry = entries[index];
        TRY(safe_relative_path(entry.target));
        if (entry.existed) {
            if (!entry.backup_file)
                return Error::from_message(messages::BACKUP_MISSING);
            auto bytes = TRY(read_whole_file(transaction_dir / *entry.backup_file));
            TRY(atomic_write(root, entry.target, bytes));
        } else {
            TRY(unlink_target(root, entry.target));
        }
    }
    return {};
}

Result<std::string> apply_export(std::filesystem::path const& app_data_dir, ApplyRequest const& request)
{
    auto root = TRY(resolve_project_root(request.project_path));
    auto session = TRY(run_preview(request.archive_path, request.project_path));
    if (!same_preview(session.preview, request))
        return Error::from_message(messages::CHANGED_AFTER_PREVIEW);
    // The contents come from the very file that the fresh preview hashed: a package replaced
    // on disk meanwhile cannot slip in between the check and the copy.
    auto contents = TRY(read_contents(session.archive.get(), request.files));

    TRY(ensure_data_folder(app_data_dir));
    auto transaction_id = std::to_string(::getpid()) + "-" + to_decimal(now_nanos());
    auto transaction_dir = app_data_dir / ("sync-" + transaction_id);
    TRY(make_folder(transaction_dir));
    auto const dir_text = transaction_dir.string();
    // Until the first project file is written, a failure leaves nothing worth keeping.
    ScopeGuard drop_transaction([&] { remove_folder_quietly(transaction_dir); });

    std::vector<BackupEntry> entries;
    std::vector<std::string> created_folders;
    for (size_t index = 0; index < request.files.size(); ++index) {
        auto const& file = request.files[index];
        TRY(safe_relative_path(file.target));
        auto current = TRY(read_target(root, file.target));
        if (!matches_preview(current, file))
            return Error::from_message(fill(messages::TARGET_CHANGED_SINCE_PREVIEW, { { "target", file.target } }));
        BackupEntry entry { file.target, std::nullopt, current.has_value(), hash_bytes(contents[index]) };
        if (current) {
            entry.backup_file = std::to_string(index) + ".backup";
            TRY(write_new_file(transaction_dir / *entry.backup_file, *current));
        } else {
            for (auto& folder : TRY(missing_folders(root, file.target))) {
                if (std::find(created_folders.begin(), created_folders.end(), folder) == created_folders.end())
                    created_folders.push_back(std::move(folder));
            }
        }
        entries.push_back(std::move(entry));
    }

    BackupManifest manifest { transaction_id, utf8_lossy(root), entries, created_folders };
    auto manifest_text = to_compact_text(to_json(manifest));
    TRY(write_new_file(transaction_dir / "manifest.json", manifest_text));
    TRY(sync_dir(transaction_dir));
    drop_transaction.dismiss();

    // Undoes the files written so far after `error`, and answers how that went.
    auto abandon = [&](Error const& error, size_t written_count) -> Error {
        auto rolled_back = rollback_partial(root, transaction_dir, entries, written_count);
        if (rolled_back.is_error())
            return Error::from_message(fill(messages::APPLY_AND_UNDO_FAILED,
                { { "dir", dir_text }, { "error", error.message }, { "recovery", rolled_back.error().message } }));
        remove_created_folders(root, created_folders);
        remove_folder_quietly(transaction_dir);
        return Error::from_message(fill(messages::APPLY_FAILED_UNDONE, { { "error", error.message } }));
    };
    for (size_t index = 0; index < request.files.size(); ++index) {
        auto const& file = request.files[index];
        if (auto checked = safe_relative_path(file.target); checked.is_error())
            return abandon(checked.error(), index);
        auto current = read_target(root, file.target);
        if (current.is_error())
            return abandon(current.error(), index);
        if (!matches_preview(current.value(), file)) {
            auto rolled_back = rollback_partial(root, transaction_dir, entries, index);
            if (rolled_back.is_error())
                return Error::from_message(
                    fill(messages::CHANGED_DURING_APPLY_BACKUP_KEPT, { { "dir", dir_text }, { "recovery", rolled_back.error().message } }));
            remove_created_folders(root, created_folders);
            remove_folder_quietly(transaction_dir);
            return Error::from_message(fill(messages::CHANGED_DURING_APPLY_UNDONE, { { "target", file.target } }));
        }
        WriteEffect effect = WriteEffect::None;
        if (auto write = atomic_write(root, file.target, contents[index], &effect); write.is_error()) {
            // A failed sync after the rename leaves the new content in place: that file is
            // rolled back too, so its backup is never removed while the new bytes stay.
            return abandon(write.error(), effect == WriteEffect::InPlace ? index + 1 : index);
        }
    }

    auto record = app_data_dir / "latest-sync.json";
    // Undoes the whole apply after the undo record could not be committed.
    auto record_failed = [&](Error const& error, Result<void> recovered) -> Error {
        auto rolled_back = rollback_partial(root, transaction_dir, entries, entries.size());
        if (rolled_back.is_error())
            recovered = rolled_back.release_error();
        if (recovered.is_error())
            return Error::from_message(fill(messages::RECORD_FAILED_BACKUP_KEPT,
                { { "dir", dir_text }, { "error", error.message }, { "recovery", recovered.error().message } }));
        remove_created_folders(root, created_folders);
        remove_folder_quietly(transaction_dir);
        return Error::from_message(fill(messages::RECORD_FAILED_UNDONE, { { "error", error.message } }));
    };
    auto previous = PreviousRecord::keep(record);
    if (previous.is_error())
        return record_failed(previous.error(), {});
    WriteEffect effect = WriteEffect::None;
    auto committed = atomic_write_absolute(record, manifest_text, &effect);
    if (committed.is_error()) {
        Result<void> recovered {};
        if (effect == WriteEffect::InPlace)
            recovered = previous.value().put_back();
        previous.value().drop();
        return record_failed(committed.error(), std::move(recovered));
    }
    previous.value().drop();
    TRY(sync_dir(app_data_dir));
    return transaction_id;
}

} // namespace quillary::install
