/*
 * Holds each failure sentence once, as a compile-time constant, and lists them all again in one
 * array. Code that reports a failure takes the constant and, where it has placeholders, passes it
 * through `fill` with a value for each name, as the preview does with {path} and {source}. The
 * names in braces are therefore shared with the callers as well as with the translations. A new
 * sentence must also be added to the array by hand, because the test against the translation table
 * sees only what is listed there.
 */
#pragma once

// The installer's own English sentences. The interface translates exactly these texts (with
// their "{name}" placeholders), so they must never be reworded here alone.

namespace quillary::install::messages {

// The limit counts every entry of the archive, folders and entries that fit nothing included,
// because it is checked before any entry is looked at.
inline constexpr char const ZIP_TOO_MANY_FILES[] = "The ZIP has too many files.";
inline constexpr char const ZIP_SYMBOLIC_LINK[] = "The ZIP has a symbolic link: {source}";
// Judged by the size recorded in the archive, before any content is read. The number is plain
// text, so a change of MAX_ENTRY_SIZE needs a new sentence here and in the table.
inline constexpr char const FILE_LARGER_THAN_32MB[] = "File is larger than 32 MB: {source}";
// Given when adding an entry's size would wrap the 64-bit total.
inline constexpr char const INVALID_ZIP_SIZE[] = "Invalid ZIP size.";
// The total covers only entries that have a place in the project; skipped ones do not count. The
// number has to agree with MAX_TOTAL_SIZE.
inline constexpr char const ZIP_CONTENT_TOO_LARGE[] = "The content of the ZIP is larger than 512 MB.";
inline constexpr char const TARGET_OUTSIDE_PROJECT[] = "Target outside the selected project.";
// Covers an archive without entries as well as one whose entries are all folders or skipped.
inline constexpr char const ZIP_NO_FITTING_FILES[] = "The ZIP has no files that fit this project.";
inline constexpr char const CHANGED_AFTER_PREVIEW[] = "The ZIP or the targets changed after the preview. Make a new preview.";
inline constexpr char const ZIP_FILE_DISAPPEARED[] = "A file of the ZIP disappeared after the preview.";
inline constexpr char const FILE_CHANGED_OR_OVER_LIMIT[] = "The file changed or went over the limit: {source}";
inline constexpr char const TARGET_CHANGED_SINCE_PREVIEW[] = "The target changed since the preview: {target}. Nothing was applied.";
inline constexpr char const CHANGED_DURING_APPLY_BACKUP_KEPT[] = "File changed during the apply; backup kept in {dir}. Error: {recovery}";
inline constexpr char const CHANGED_DURING_APPLY_UNDONE[] = "The file was changed during the apply: {target}. No change was kept.";
// Both causes need a text that is not empty: the test's pattern turns each placeholder into one or
// more characters, so a blank one would not match.
inline constexpr char const APPLY_AND_UNDO_FAILED[]
    = "Apply and undo both failed. Backup kept in {dir}. Error: {error}; recovery: {recovery}";
inline constexpr char const APPLY_FAILED_UNDONE[] = "The apply failed; partial changes were undone: {error}";
inline constexpr char const RECORD_FAILED_BACKUP_KEPT[]
    = "Could not record the undo. Backup kept in {dir}. Error: {error}; recovery: {recovery}";
inline constexpr char const RECORD_FAILED_UNDONE[] = "Could not record the recovery; the apply was undone: {error}";
inline constexpr char const UNDO_RECORD_INVALID[] = "The undo record is invalid; backups were kept.";
inline constexpr char const FILE_REMOVED_SINCE_APPLY[] = "File removed since the apply: {target}. Nothing was undone.";
inline constexpr char const FILE_CHANGED_SINCE_APPLY[] = "File changed since the apply: {target}. Nothing was undone.";
inline constexpr char const BACKUP_MISSING_DATA_KEPT[] = "Backup missing; data was kept.";
inline constexpr char const UNDO_FAILED_WRITTEN_BACK[] = "Undo failed; changes restored to the applied state: {error}";
inline constexpr char const UNDO_FAILED_BACKUP_KEPT[] = "Undo failed. Backup kept in {dir}. Error: {error}; recovery: {recovery}";
inline constexpr char const BACKUP_MISSING[] = "Backup missing.";
// Given for a path that exists but is no folder; a path that does not resolve gives the operating
// system's error instead.
inline constexpr char const SELECT_ROOT_FOLDER[] = "Select the root folder of the project, not a file.";
// The last resort of the project detection, after every marker file and folder has been tried.
inline constexpr char const FOLDER_NOT_RECOGNISED[]
    = "Folder not recognised. Select the root of a Flutter or Xcode app, or of an Android module.";
// {path} is the entry name just as the archive gives it.
inline constexpr char const UNSAFE_PATH_IN_ZIP[] = "Unsafe path in the ZIP: {path}";
inline constexpr char const FORBIDDEN_PATH_COMPONENTS[] = "The target has forbidden path components.";
inline constexpr char const INVALID_TARGET[] = "Invalid target.";
inline constexpr char const INVALID_FILE_NAME[] = "Invalid file name.";
inline constexpr char const TARGET_WITHOUT_FILE_NAME[] = "Target without a file name.";
inline constexpr char const INTERMEDIATE_FOLDER_UNSAFE[] = "Intermediate folder is unsafe or missing: {error}";
inline constexpr char const TARGET_NOT_NORMAL_FILE[] = "The target is not a normal file: {error}";
inline constexpr char const TARGET_NOT_REGULAR_FILE[] = "The target is not a regular file.";
inline constexpr char const TARGET_LARGER_THAN_32MB[] = "Target file is larger than 32 MB.";
inline constexpr char const PATH_WITHOUT_FOLDER[] = "Path without a folder.";

// Every sentence above, for the check against the interface's translation table.
inline constexpr char const* const ALL[] = {
    ZIP_TOO_MANY_FILES,
    ZIP_SYMBOLIC_LINK,
    FILE_LARGER_THAN_32MB,
    INVALID_ZIP_SIZE,
    ZIP_CONTENT_TOO_LARGE,
    TARGET_OUTSIDE_PROJECT,
    ZIP_NO_FITTING_FILES,
    CHANGED_AFTER_PREVIEW,
    ZIP_FILE_DISAPPEARED,
    FILE_CHANGED_OR_OVER_LIMIT,
    TARGET_CHANGED_SINCE_PREVIEW,
    CHANGED_DURING_APPLY_BACKUP_KEPT,
    CHANGED_DURING_APPLY_UNDONE,
    APPLY_AND_UNDO_FAILED,
    APPLY_FAILED_UNDONE,
    RECORD_FAILED_BACKUP_KEPT,
    RECORD_FAILED_UNDONE,
    UNDO_RECORD_INVALID,
    FILE_REMOVED_SINCE_APPLY,
    FILE_CHANGED_SINCE_APPLY,
    BACKUP_MISSING_DATA_KEPT,
    UNDO_FAILED_WRITTEN_BACK,
    UNDO_FAILED_BACKUP_KEPT,
    BACKUP_MISSING,
    SELECT_ROOT_FOLDER,
    FOLDER_NOT_RECOGNISED,
    UNSAFE_PATH_IN_ZIP,
    FORBIDDEN_PATH_COMPONENTS,
    INVALID_TARGET,
    INVALID_FILE_NAME,
    TARGET_WITHOUT_FILE_NAME,
    INTERMEDIATE_FOLDER_UNSAFE,
    TARGET_NOT_NORMAL_FILE,
    TARGET_NOT_REGULAR_FILE,
    TARGET_LARGER_THAN_32MB,
    PATH_WITHOUT_FOLDER,
};

} // namespace quillary::install::messages
