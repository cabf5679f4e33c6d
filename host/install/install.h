#pragma once

#include "core/result.h"
#include "install/errors.h"
#include "install/records.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

// Installs an exported package into a local Xcode, Flutter or Android project: a preview that
// writes nothing, an apply that backs up every file it replaces and records how to undo it,
// and an undo of the last apply. Every failure is one English sentence.
namespace quillary::install {

// What installing the package would write; reads the archive and the project, writes nothing.
Result<ApplyPreview> preview_export(std::string const& archive_path, std::string const& project_path);

// Applies a confirmed preview after checking that nothing changed; gives the transaction id.
// `app_data_dir` is the per-user application data folder, created when missing.
Result<std::string> apply_export(std::filesystem::path const& app_data_dir, ApplyRequest const& request);

// Restores the files of the last completed apply and removes its undo record.
Result<void> undo_last_apply(std::filesystem::path const& app_data_dir);

// Removes those of the folders an apply made (target texts) that are empty now, deepest first.
// A folder that holds something, or cannot be removed, stays.
void remove_created_folders(std::string const& root, std::vector<std::string> const& folders);

// Restores the first `count` entries of an apply, the last first.
Result<void> rollback_partial(
    std::string const& root, std::filesystem::path const& transaction_dir, std::vector<BackupEntry> const& entries, size_t count);

} // namespace quillary::install
