#pragma once

#include "core/result.h"
#include "install/records.h"
#include "install/safe_fs.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <zip.h>

namespace quillary::install {

inline constexpr std::uint64_t MAX_ENTRIES = 4096;
inline constexpr std::uint64_t MAX_ENTRY_NAME = 240;
inline constexpr std::uint64_t MAX_ENTRY_SIZE = 33'554'432;
inline constexpr std::uint64_t MAX_TOTAL_SIZE = 536'870'912;

// An archive opened by the reader on its own duplicate of a descriptor; discarded on scope exit.
class ZipArchive {
public:
    static Result<ZipArchive> open(int fd);
    ZipArchive(ZipArchive&& other) noexcept
        : m_zip(std::exchange(other.m_zip, nullptr))
    {
    }
    ZipArchive(ZipArchive const&) = delete;
    ZipArchive& operator=(ZipArchive const&) = delete;
    ZipArchive& operator=(ZipArchive&&) = delete;
    ~ZipArchive();

    zip_t* get() const { return m_zip; }

private:
    explicit ZipArchive(zip_t* zip)
        : m_zip(zip)
    {
    }
    zip_t* m_zip { nullptr };
};

Result<std::string> resolve_project_root(std::string const& path);
std::string hash_bytes(std::string_view bytes);
Result<std::string> detect_project_kind(std::string const& root);
bool check_entry_name(std::string_view name);
// The target text under the root for an entry name, or nullopt when the entry is skipped.
std::optional<std::string> map_entry(std::string_view kind, std::string const& root, std::string_view name);

// A preview together with the one open archive file that it hashed and listed, so that an
// apply reads the entries from exactly the bytes whose digest it compared.
struct PreviewSession {
    std::string root;
    ApplyPreview preview;
    UniqueFd archive_file;
    ZipArchive archive;
};

Result<PreviewSession> run_preview(std::string const& archive_path, std::string const& project_path);

// The decompressed content of entry `index`, refused unless exactly `expected` bytes long. The
// reader is never trusted to stop at the recorded size, so at most `expected` + 1 bytes are read.
Result<std::optional<std::string>> read_entry_exactly(zip_t* archive, std::uint64_t index, std::uint64_t expected);

} // namespace quillary::install
