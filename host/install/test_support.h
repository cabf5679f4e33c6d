#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Builders for the installer's tests: ZIP archives written byte by byte (so that every field,
// including the broken ones, is under the test's control), project folders of each kind, and
// a fresh temporary folder per test.
namespace quillary::install::testing {

inline constexpr std::uint16_t STORED = 0;
inline constexpr std::uint16_t DEFLATE = 8;
inline constexpr std::uint16_t BZIP2 = 12;

struct ZipEntry {
    std::string name {};
    std::string data {};
    std::uint16_t method { DEFLATE };
    // Written into both headers instead of the data's real length.
    std::optional<std::uint32_t> recorded_size {};
    // The compressed stream as stored, instead of compressing `data`.
    std::optional<std::string> raw_stream {};
    bool encrypted { false };
    std::uint8_t made_by_system { 3 };
    std::uint32_t external_attributes { 0100644u << 16 };
    // A local header whose name differs from the central directory's.
    bool wrong_local_header { false };
};

std::string make_zip(std::vector<ZipEntry> const& entries);
void write_file(std::filesystem::path const& path, std::string const& bytes);
std::string read_file(std::filesystem::path const& path);
// The raw deflate stream of `count` zero bytes, made in pieces so that a gigabyte costs little.
std::string deflate_zeros(std::uint64_t count);

// Makes the marker files of a project kind under `root`.
void make_project(std::filesystem::path const& root, std::string const& kind);

// Every regular file under `root` (relative path → bytes), and each symbolic link as "->target".
std::vector<std::pair<std::string, std::string>> snapshot(std::filesystem::path const& root);

struct ProgramRun {
    bool killed { false };
    int exit_code { -1 };
    std::string output;
};

// Runs a program with extra environment variables; gives its standard output without the
// final line break, its exit status, and whether SIGKILL ended it.
ProgramRun run_program(std::vector<std::string> const& argv, std::map<std::string, std::string> const& variables);

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;
    std::filesystem::path const& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace quillary::install::testing
