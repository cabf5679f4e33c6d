#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/utf8.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillary::install {

// One file that an installation would write.
struct PreviewFile {
    std::string source;
    std::string target;
    std::uint64_t size { 0 };
    bool existing { false };
    std::optional<std::string> existing_sha256;

    bool operator==(PreviewFile const&) const = default;
};

// The answer of `preview_export`.
struct ApplyPreview {
    std::string archive_sha256;
    std::string project_kind;
    std::vector<PreviewFile> files;
    std::vector<std::string> skipped;
};

// The preview that the user confirmed, sent back to `apply_export`.
struct ApplyRequest {
    std::string archive_path;
    std::string project_path;
    std::string archive_sha256;
    std::vector<PreviewFile> files;
};

// One written file of an undo record.
struct BackupEntry {
    std::string target;
    std::optional<std::string> backup_file;
    bool existed { false };
    std::string applied_sha256;
};

// The undo record of one apply. `created_folders` are the folders that the apply made on the
// way to its new files (relative to the project root, shallowest first); a record written
// before they were kept has none, and its undo leaves folders as they are.
struct BackupManifest {
    std::string transaction_id;
    std::string project_path;
    std::vector<BackupEntry> files;
    std::vector<std::string> created_folders {};
};

// Writers keep the records' fixed key order and write an absent optional as null.
Json to_json(PreviewFile const&);
Json to_json(ApplyPreview const&);
Json to_json(BackupEntry const&);
Json to_json(BackupManifest const&);

// Compact JSON text: no white space outside strings, only the escapes JSON requires, and a
// byte that is not UTF-8 written as U+FFFD rather than failing.
std::string to_compact_text(Json const&);

// Reads the `request` argument: an object, or an array of the values in key order. The error
// message is the reader's own text, which the dispatcher wraps in its argument error.
Result<ApplyRequest> read_apply_request(Json const& value);

// Reads the stored undo record. The file lives in a folder that the user can edit, so it is
// read strictly: duplicate keys, trailing data, and a transaction id or backup name that could
// lead outside the transaction folder make it invalid (nullopt).
std::optional<BackupManifest> read_backup_manifest(std::string_view bytes);

using quillary::utf8_lossy;

} // namespace quillary::install
