#include "records/file_store.h"

#include "core/utf8.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <openssl/sha.h>
#include <random>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary::records {

namespace {

constexpr std::string_view TEMPORARY_PREFIX = ".tmp-";
// Well below NAME_MAX (255), so that a temporary name built from it fits as well.
constexpr std::size_t LONGEST_PLAIN_NAME = 200;
constexpr std::size_t KEPT_PREFIX = 120;
constexpr char HEX[] = "0123456789ABCDEF";
// A record's text reaches its file in whole blocks of this size, each at a multiple of it, and
// its end at the commit; a record of at least this size is mapped with pages of it. The kernel
// keeps a file's cached bytes in pieces as large as the writes that brought them (where its file
// system can), and maps a piece of this size with one large page: reading a listing's record of
// tens of megabytes then takes a seventh of the time it takes when smaller writes left it in
// smaller pieces, mapped by thousands of small pages that the processor looks up one by one.
constexpr std::size_t BLOCK = 2 * 1024 * 1024;

bool kept_as_is(unsigned char byte, bool first)
{
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-' || byte == '_')
        return true;
    return byte == '.' && !first;
}

std::string sha256_hex(std::string_view bytes)
{
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest {};
    SHA256(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), digest.data());
    std::string out;
    for (unsigned char byte : digest) {
        out.push_back(HEX[byte >> 4]);
        out.push_back(HEX[byte & 15]);
    }
    return out;
}

std::string random_suffix()
{
    thread_local std::mt19937_64 generator { std::random_device {}() };
    constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (int i = 0; i < 12; ++i)
        out.push_back(LETTERS[generator() % (sizeof LETTERS - 1)]);
    return out;
}

std::string failure_start(std::string_view what, std::filesystem::path const& folder)
{
    return "Could not " + std::string(what) + " in " + folder.string() + ": ";
}

std::string version_of(struct stat const& info)
{
    return std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "."
        + std::to_string(info.st_mtim.tv_nsec);
}

}

MappedRecord::MappedRecord(MappedRecord&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_version(std::move(other.m_version))
{
}

MappedRecord& MappedRecord::operator=(MappedRecord&& other) noexcept
{
    if (this != &other) {
        if (m_data)
            ::munmap(m_data, m_size);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_version = std::move(other.m_version);
    }
    return *this;
}

MappedRecord::~MappedRecord()
{
    if (m_data)
        ::munmap(m_data, m_size);
}

std::string file_name_for_key(std::string_view key)
{
    if (key.empty())
        return "%";
    std::string name;
    name.reserve(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        auto byte = static_cast<unsigned char>(key[i]);
        if (kept_as_is(byte, i == 0)) {
            name.push_back(static_cast<char>(byte));
        } else {
            name.push_back('%');
            name.push_back(HEX[byte >> 4]);
            name.push_back(HEX[byte & 15]);
        }
    }
    if (name.size() <= LONGEST_PLAIN_NAME)
        return name;
    std::size_t cut = KEPT_PREFIX;
    // Never split an escape.
    while (cut > 0 && (name[cut - 1] == '%' || (cut >= 2 && name[cut - 2] == '%')))
        --cut;
    return name.substr(0, cut) + "~" + sha256_hex(key);
}

std::string failure_text(std::string_view what, std::filesystem::path const& folder, int code)
{
    std::string start = failure_start(what, folder);
    switch (code) {
    case ENOSPC:
        return start + "the disk is full.";
    case EDQUOT:
        return start + "the disk quota is used up.";
    case EIO:
        return start + "the disk reported an input/output error.";
    case EACCES:
    case EPERM:
        return start + "permission denied.";
    case EROFS:
        return start + "the disk is read-only.";
    default:
        return start + std::strerror(code) + ".";
    }
}

Error FileStore::failure(std::string_view what, int code) const
{
    return Error::from_errno(failure_text(what, m_folder, code), code);
}

Error FileStore::refusal(std::string_view what, std::string_view why) const
{
    return Error::from_errno(failure_start(what, m_folder) + std::string(why), EINVAL);
}

Result<std::unique_ptr<FileStore>> FileStore::open(std::filesystem::path folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return Error::from_errno(failure_text("create the records folder", folder, error.value()), error.value());
    // The records are the user's own: no other account reads them. A folder on a read-only disk
    // keeps the mode it has: its records are still read, and each save says why it fails.
    if (::chmod(folder.c_str(), 0700) != 0 && errno != EROFS)
        return Error::from_errno(failure_text("open the records folder", folder, errno), errno);
    UniqueFd folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder_fd)
        return Error::from_errno(failure_text("open the records folder", folder, errno), errno);

    // Leftovers of writes that a crash interrupted: never a record, so they go.
    int listing_fd = ::dup(folder_fd.get());
    if (DIR* listing = listing_fd >= 0 ? ::fdopendir(listing_fd) : nullptr) {
        while (dirent* entry = ::readdir(listing)) {
            if (std::string_view(entry->d_name).starts_with(TEMPORARY_PREFIX))
                ::unlinkat(folder_fd.get(), entry->d_name, 0);
        }
        ::closedir(listing);
    } else if (listing_fd >= 0) {
        ::close(listing_fd);
    }
    return std::unique_ptr<FileStore>(new FileStore(std::move(folder), std::move(folder_fd)));
}

Result<std::optional<std::pair<UniqueFd, struct stat>>> FileStore::open_record(std::string_view key) const
{
    std::string name = file_name_for_key(key);
    // Without blocking, so that what is no file (a named pipe with no writer) is never waited on;
    // its type is then taken from what was opened.
    UniqueFd file(::openat(m_folder_fd.get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file) {
        if (errno == ENOENT)
            return std::optional<std::pair<UniqueFd, struct stat>> {};
        return failure("read a record", errno);
    }
    struct stat info { };
    if (::fstat(file.get(), &info) != 0)
        return failure("read a record", errno);
    if (!S_ISREG(info.st_mode))
        return refusal("read a record", "it is not a regular file.");
    return std::optional { std::pair { std::move(file), info } };
}

Result<std::optional<std::string>> FileStore::read(std::string_view key) const
{
    auto mapped = TRY(map(key));
    if (!mapped)
        return std::optional<std::string> {};
    return std::optional<std::string> { std::string(mapped->bytes()) };
}

Result<std::optional<MappedRecord>> FileStore::map(std::string_view key, TextCheck check) const
{
    auto opened = TRY(open_record(key));
    if (!opened)
        return std::optional<MappedRecord> {};
    auto& [file, info] = *opened;
    // The store never writes an empty record: a file of no bytes is what a crash or another
    // program left, not a record.
    if (info.st_size == 0)
        return refusal("read a record", "it is empty.");
    auto size = static_cast<std::size_t>(info.st_size);
    bool large = size >= BLOCK;
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | (large ? 0 : MAP_POPULATE), file.get(), 0);
    if (data == MAP_FAILED)
        return failure("read a record", errno);
    // Large pages are asked for before the pages are brought in: bytes that the kernel still has
    // to read from the disk then come in pieces that such a page maps. A kernel without either
    // advice brings the pages in as they are read.
    if (large) {
        ::madvise(data, size, MADV_HUGEPAGE);
        ::madvise(data, size, MADV_POPULATE_READ);
    }
    MappedRecord record(data, size, version_of(info));
    if (check == TextCheck::Whole)
        TRY(check_text(record.bytes()));
    return std::optional<MappedRecord> { std::move(record) };
}

Result<void> FileStore::check_text(std::string_view bytes) const
{
    // The page writes UTF-8, with a lone surrogate of a text that is not well-formed as its
    // three bytes; anything else would reach the page altered and be saved back so.
    if (!is_valid_utf8(bytes, Surrogates::Allowed))
        return refusal("read a record", "it is not UTF-8 text.");
    return {};
}

Result<std::optional<std::string>> FileStore::version(std::string_view key) const
{
    std::string name = file_name_for_key(key);
    struct stat info { };
    if (::fstatat(m_folder_fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return std::optional<std::string> {};
        return failure("read a record", errno);
    }
    // Whatever stands under the key is its record, readable or not: a read then says why not.
    return std::optional<std::string> { version_of(info) };
}

Result<StagedRecord> FileStore::open_staged(std::string_view key, std::size_t reserve)
{
    UniqueFd folder(::dup(m_folder_fd.get()));
    if (!folder)
        return failure("save a record", errno);
    auto created = PendingFile::create(std::move(folder), std::string(TEMPORARY_PREFIX) + random_suffix(), 0600);
    if (created.is_error())
        return failure("save a record", created.error().code);
    StagedRecord staged { created.release_value(), file_name_for_key(key), 0, {} };
    if (reserve > 0 && ::fallocate(staged.file.fd(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(reserve)) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS)
        return failure("save a record", errno);
    return staged;
}

Result<void> FileStore::write_staged(StagedRecord& staged, std::string_view bytes) const
{
    if (auto appended = staged.file.append(bytes); appended.is_error())
        return failure("save a record", appended.error().code);
    return {};
}

Result<void> FileStore::append(StagedRecord& staged, std::string_view bytes)
{
    staged.size += bytes.size();
    if (staged.unwritten.size() + bytes.size() < BLOCK) {
        staged.unwritten.append(bytes);
        return {};
    }
    // The block begun is filled up and written, then the whole blocks of `bytes` as they stand.
    if (!staged.unwritten.empty()) {
        std::size_t filling = BLOCK - staged.unwritten.size();
        staged.unwritten.append(bytes.substr(0, filling));
        bytes.remove_prefix(filling);
        TRY(write_staged(staged, staged.unwritten));
        staged.unwritten.clear();
    }
    std::size_t whole = bytes.size() - bytes.size() % BLOCK;
    TRY(write_staged(staged, bytes.substr(0, whole)));
    staged.unwritten.assign(bytes.substr(whole));
    return {};
}

Result<StagedRecord> FileStore::stage(std::string_view key, std::string_view bytes)
{
    auto staged = TRY(open_staged(key, bytes.size()));
    TRY(append(staged, bytes));
    return staged;
}

Result<std::string> FileStore::commit(StagedRecord staged)
{
    // An empty record could not be read back (see `map`).
    if (staged.size == 0) {
        staged.file.discard();
        return refusal("save a record", "a record cannot be empty.");
    }
    TRY(write_staged(staged, staged.unwritten));
    staged.unwritten.clear();
    // The version is taken before the rename: the file's identity, size and time stay with it.
    struct stat info { };
    if (::fstat(staged.file.fd(), &info) != 0)
        return failure("save a record", errno);
    if (auto committed = staged.file.commit(staged.target_name); committed.is_error())
        return failure("save a record", committed.error().code);
    return version_of(info);
}

void FileStore::discard(StagedRecord staged)
{
    staged.file.discard();
}

Result<void> FileStore::write(std::string_view key, std::string_view bytes)
{
    TRY(commit(TRY(stage(key, bytes))));
    return {};
}

Result<void> FileStore::remove(std::string_view key)
{
    std::string name = file_name_for_key(key);
    if (::unlinkat(m_folder_fd.get(), name.c_str(), 0) != 0) {
        if (errno == ENOENT)
            return {};
        return failure("remove a record", errno);
    }
    return sync_folder();
}

Result<void> FileStore::sync_folder() const
{
    if (::fsync(m_folder_fd.get()) != 0)
        return failure("save a record", errno);
    return {};
}

}
