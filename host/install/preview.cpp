/*
 * Works out what a package would write into a project, without writing anything. The project path
 * is resolved and its kind detected; then the archive is opened once, hashed and listed through
 * that same descriptor. Each entry is checked, mapped to a target for that kind of project, and
 * paired with the hash of the file already there. An entry without a place is skipped, while an
 * unsafe or unreadable one ends the whole preview. The session keeps the root and the open archive
 * for a caller that goes on to read the entries.
 */
#include "install/preview.h"

#include "install/errors.h"
#include "install/install.h"
#include "install/messages.h"
#include "install/package_layout.h"

#include "core/scope_guard.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary::install {

namespace {

// The error object belongs to the archive or entry it came from, so it must be read before that is
// closed.
Error archive_error(zip_error_t* error)
{
    return display_error(ZipReaderError { zip_error_code_zip(error), zip_error_code_system(error) });
}

// Owns one OpenSSL digest context; a copy would free it twice, so copying is ruled out. An object
// serves for one digest: `hex` finishes it, and no `update` may follow.
class Sha256 {
public:
    Sha256()
        : m_context(EVP_MD_CTX_new())
    {
        EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr);
    }
    ~Sha256() { EVP_MD_CTX_free(m_context); }
    Sha256(Sha256 const&) = delete;
    Sha256& operator=(Sha256 const&) = delete;

    void update(void const* data, size_t size) { EVP_DigestUpdate(m_context, data, size); }
    std::string hex()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context, digest, &length);
        static constexpr char digits[] = "0123456789abcdef";
        std::string text;
        for (unsigned int i = 0; i < length; ++i) {
            // High half first, so the byte 0xAF gives "af" and a SHA-256 digest gives 64
            // characters.
            text += digits[digest[i] >> 4];
            text += digits[digest[i] & 0xF];
        }
        return text;
    }

private:
    EVP_MD_CTX* m_context;
};

// Reads with `pread` and its own offset, which leaves the descriptor's position alone for the
// archive reader that uses the file next.
Result<std::string> hash_file(int fd)
{
    Sha256 digest;
    std::string buffer(65536, '\0');
    off_t offset = 0;
    while (true) {
        ssize_t count = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (count < 0) {
            // Interrupted by a signal before anything was read; the offset has not moved, so the
            // same read is tried again.
            if (errno == EINTR)
                continue;
            return last_os_error();
        }
        if (count == 0)
            return digest.hex();
        digest.update(buffer.data(), static_cast<size_t>(count));
        offset += count;
    }
}

// Follows symbolic links, and counts any failure, such as a missing path or one without access, as
// no.
bool is_regular_file(std::string const& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool is_folder(std::string const& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

Result<bool> has_xcodeproj_folder(std::string const& root)
{
    DIR* listing = ::opendir(root.c_str());
    if (!listing)
        return last_os_error();
    struct Closer {
        DIR* listing;
        ~Closer() { ::closedir(listing); }
    } closer { listing };
    while (true) {
        // `readdir` returns null both at the end and on failure, and only errno tells them apart.
        // It has to be cleared before each call, or an old value would look like a failure.
        errno = 0;
        dirent* entry = ::readdir(listing);
        if (!entry) {
            if (errno != 0)
                return last_os_error();
            return false;
        }
        bool folder = entry->d_type == DT_DIR;
        // Some file systems do not report the type. The extra look does not follow links, so a
        // link to a folder counts as no folder here, just as it does by its reported type.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status { };
            if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                return last_os_error();
            folder = S_ISDIR(status.st_mode);
        }
        if (folder && utf8_lossy(entry->d_name).ends_with(".xcodeproj"))
            return true;
    }
}

} // namespace

Result<ZipArchive> ZipArchive::open(int fd)
{
    // The archive gets a duplicate, so the caller's descriptor stays open and usable whatever
    // happens to the archive. Until `release`, `own` closes the duplicate on a failed open.
    UniqueFd own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!own)
        return last_os_error();
    int code = 0;
    // Consistency checks make the reader compare every local header with the central
    // directory; without them it silently trusts a wrong local header.
    zip_t* zip = zip_fdopen(own.get(), ZIP_CHECKCONS, &code);
    if (!zip)
        return display_error(ZipReaderError { code, errno });
    // The archive owns the descriptor from here on.
    own.release();
    return ZipArchive(zip);
}

ZipArchive::~ZipArchive()
{
    // Discarding closes the archive without writing anything back to it.
    if (m_zip)
        zip_discard(m_zip);
}

// Gives the absolute path with symbolic links resolved, on which the later root-based paths are
// built. A missing path gives the system's error.
Result<std::string> resolve_project_root(std::string const& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return last_os_error();
    std::string root(resolved);
    std::free(resolved);
    if (!is_folder(root))
        return Error::from_message(messages::SELECT_ROOT_FOLDER);
    return root;
}

std::string hash_bytes(std::string_view bytes)
{
    Sha256 digest;
    digest.update(bytes.data(), bytes.size());
    return digest.hex();
}

// The first marker found decides, so the order is part of the result: a folder with both
// pubspec.yaml and Assets.xcassets is "flutter".
Result<std::string> detect_project_kind(std::string const& root)
{
    if (is_regular_file(root + "/pubspec.yaml"))
        return std::string("flutter");
    if (is_folder(root + "/Assets.xcassets"))
        return std::string("xcode");
    if (TRY(has_xcodeproj_folder(root)))
        return std::string("xcode");
    if (is_regular_file(root + "/src/main/AndroidManifest.xml"))
        return std::string("android-app");
    if (is_regular_file(root + "/app/src/main/AndroidManifest.xml"))
        return std::string("android-project");
    // Gradle settings alone are enough for "android-project", even without an app module;
    // `map_entry` then finds no place for launcher icons.
    if (is_regular_file(root + "/settings.gradle"))
        return std::string("android-project");
    if (is_regular_file(root + "/settings.gradle.kts"))
        return std::string("android-project");
    return Error::from_message(messages::FOLDER_NOT_RECOGNISED);
}

// Accepts only relative names with plain components. "a/b" and the folder "a/" pass; "/a", "a//b",
// "a/../b" and "a:b" do not.
bool check_entry_name(std::string_view name)
{
    if (name.empty() || name.size() > MAX_ENTRY_NAME)
        return false;
    // The explicit length of 3 keeps the zero byte in the set; without it the text would end
    // before that byte.
    if (name.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos || name.front() == '/')
        return false;
    // Only one closing slash is dropped, so "a//" still has an empty last component and is
    // refused.
    if (name.ends_with('/'))
        name.remove_suffix(1);
    if (name.empty())
        return false;
    size_t start = 0;
    while (true) {
        auto slash = name.find('/', start);
        auto piece = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (piece.empty() || piece == "." || piece == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

// Gives the target relative to the project, or nothing when the entry has no place in this kind of
// project. The caller lists such entries as skipped, so nothing here is an error.
std::optional<std::string> map_entry(std::string_view kind, std::string const& root, std::string_view name)
{
    auto const& layout = package_layout();
    std::string_view ios_icons = layout.ios_icons;
    std::string_view android_res = layout.android_resources;
    std::string_view store_icon = layout.store_icon;
    std::string_view screenshots = layout.app_store_screenshots;
    std::string_view metadata = layout.google_play_metadata;
    std::string_view images = layout.google_play_images;

    auto with = [](std::string_view folder, std::string_view rest) { return std::string(folder) + "/" + std::string(rest); };
    if (name.starts_with(ios_icons)) {
        auto rest = name.substr(ios_icons.size());
        if (kind == "xcode")
            return with("Assets.xcassets/AppIcon.appiconset", rest);
        if (kind == "flutter")
            return with("ios/Runner/Assets.xcassets/AppIcon.appiconset", rest);
        return std::nullopt;
    }
    if (name.starts_with(android_res)) {
        auto rest = name.substr(android_res.size());
        if (kind == "flutter")
            return with("android/app/src/main/res", rest);
        if (kind == "android-app")
            return with("src/main/res", rest);
        // The kinds not handled above get here, and take the resources only if an app module with
        // a manifest exists under the root.
        if (is_regular_file(root + "/app/src/main/AndroidManifest.xml"))
            return with("app/src/main/res", rest);
        return std::nullopt;
    }
    if (name == store_icon) {
        if (kind == "xcode")
            return std::nullopt;
        // The pieces are joined as they are, so the metadata prefix must end with a slash and the
        // images name must not.
        return std::string(metadata) + "en-US/" + std::string(images) + "/icon.png";
    }
    if (name.starts_with(screenshots)) {
        auto rest = name.substr(screenshots.size());
        // Without a further slash, `find` gives npos and the whole rest is tested as the locale.
        if (layout.is_locale(rest.substr(0, rest.find('/'))))
            return std::string(name);
        return std::nullopt;
    }
    if (name.starts_with(metadata)) {
        auto rest = name.substr(metadata.size());
        auto slash = rest.find('/');
        if (slash == std::string_view::npos || !layout.is_locale(rest.substr(0, slash)))
            return std::nullopt;
        auto after = rest.substr(slash + 1);
        // The slash after the images name is required, so a sibling folder whose name merely
        // begins the same way is not accepted.
        if (after == images || (after.starts_with(images) && after.substr(images.size()).starts_with('/')))
            return std::string(name);
        return std::nullopt;
    }
    return std::nullopt;
}

// An empty result means that the content does not have the expected size or is over the limit; an
// error means that the reader failed.
Result<std::optional<std::string>> read_entry_exactly(zip_t* archive, std::uint64_t index, std::uint64_t expected)
{
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file)
        return archive_error(zip_get_error(archive));
    ScopeGuard close_entry([file] { zip_fclose(file); });
    // One byte more than expected is asked for, so that a longer stream shows itself: with 10
    // expected, 11 bytes read prove it too long. The smaller of the two bounds also keeps a huge
    // expected size from causing a huge allocation.
    std::uint64_t limit = std::min(expected, MAX_ENTRY_SIZE) + 1;
    std::string bytes;
    bytes.resize(static_cast<size_t>(limit));
    std::uint64_t filled = 0;
    // A read may give less than was asked for, so it goes on until the end or the limit. A good
    // entry ends with a read of 0 bytes, which is where libzip compares the checksum.
    while (filled < limit) {
        zip_int64_t count = zip_fread(file, bytes.data() + filled, limit - filled);
        if (count < 0)
            return archive_error(zip_file_get_error(file));
        if (count == 0)
            break;
        filled += static_cast<std::uint64_t>(count);
    }
    if (filled != expected || filled > MAX_ENTRY_SIZE)
        return std::optional<std::string> {};
    bytes.resize(static_cast<size_t>(filled));
    return std::optional<std::string> { std::move(bytes) };
}

namespace {

// Opens entry `index` without reading it, to refuse what the installer cannot read: any
// method other than stored and deflate (the reader would accept others), encryption, and a
// local header that the reader rejects.
Result<void> check_entry_opens(zip_t* archive, std::uint64_t index)
{
    zip_stat_t status;
    zip_stat_init(&status);
    if (zip_stat_index(archive, index, 0, &status) != 0)
        return archive_error(zip_get_error(archive));
    // A field of the status means something only if its bit in `valid` is set.
    if ((status.valid & ZIP_STAT_ENCRYPTION_METHOD) && status.encryption_method != ZIP_EM_NONE)
        return display_error(ZipReaderError { ZIP_ER_NOPASSWD, 0 });
    if ((status.valid & ZIP_STAT_COMP_METHOD) && status.comp_method != ZIP_CM_STORE && status.comp_method != ZIP_CM_DEFLATE)
        return display_error(ZipReaderError { ZIP_ER_COMPNOTSUPP, 0 });
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file)
        return archive_error(zip_get_error(archive));
    zip_fclose(file);
    return {};
}

bool is_symbolic_link(zip_t* archive, std::uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // Only entries marked as made on Unix keep a file mode in the upper half of the attributes.
    // For a link with mode 0120777, the mask 0170000 leaves 0120000.
    if (system != ZIP_OPSYS_UNIX || attributes == 0)
        return false;
    return ((attributes >> 16) & 0170000) == 0120000;
}

Result<ApplyPreview> list_entries(std::string const& root, std::string const& kind, zip_t* archive)
{
    zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        return archive_error(zip_get_error(archive));
    if (static_cast<std::uint64_t>(count) > MAX_ENTRIES)
        return Error::from_message(messages::ZIP_TOO_MANY_FILES);
    if (count == 0)
        return Error::from_message(messages::ZIP_NO_FITTING_FILES);

    ApplyPreview preview;
    preview.project_kind = kind;
    std::uint64_t total = 0;
    for (std::uint64_t index = 0; index < static_cast<std::uint64_t>(count); ++index) {
        // Comes before the mapping, so an encrypted or unreadable entry refuses the package even
        // if it would have been skipped.
        TRY(check_entry_opens(archive, index));
        char const* raw_name = zip_get_name(archive, index, 0);
        if (!raw_name)
            return archive_error(zip_get_error(archive));
        std::string name(raw_name);
        if (!check_entry_name(name))
            return Error::from_message(fill(messages::UNSAFE_PATH_IN_ZIP, { { "path", name } }));
        // Folder entries have had their name checked by now, but appear neither among the files
        // nor among the skipped.
        if (name.ends_with('/'))
            continue;
        if (is_symbolic_link(archive, index))
            return Error::from_message(fill(messages::ZIP_SYMBOLIC_LINK, { { "source", name } }));
        auto target = map_entry(kind, root, name);
        if (!target) {
            preview.skipped.push_back(name);
            continue;
        }
        zip_stat_t status;
        zip_stat_init(&status);
        if (zip_stat_index(archive, index, 0, &status) != 0)
            return archive_error(zip_get_error(archive));
        std::uint64_t size = status.size;
        if (size > MAX_ENTRY_SIZE)
            return Error::from_message(fill(messages::FILE_LARGER_THAN_32MB, { { "source", name } }));
        // Unsigned addition wraps around, so a sum below the old total means an overflow.
        if (total + size < total)
            return Error::from_message(messages::INVALID_ZIP_SIZE);
        total += size;
        if (total > MAX_TOTAL_SIZE)
            return Error::from_message(messages::ZIP_CONTENT_TOO_LARGE);
        auto relative = TRY(relative_string(*target));
        // The present content is hashed, not just noted as existing, so that a later change of the
        // target can be detected.
        auto present = TRY(read_target(root, relative));
        PreviewFile file { name, relative, size, present.has_value(), std::nullopt };
        if (present)
            file.existing_sha256 = hash_bytes(*present);
        preview.files.push_back(std::move(file));
    }
    if (preview.files.empty())
        return Error::from_message(messages::ZIP_NO_FITTING_FILES);
    return preview;
}

} // namespace

// The order matters: the digest and the listing come from the same open file, so replacing the
// file at that path in between cannot make them describe different packages.
Result<PreviewSession> run_preview(std::string const& archive_path, std::string const& project_path)
{
    auto root = TRY(resolve_project_root(project_path));
    auto kind = TRY(detect_project_kind(root));
    // Non-blocking, so that a named pipe chosen as the package cannot stall the UI thread.
    int fd = ::open(archive_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return last_os_error();
    UniqueFd archive_file(fd);
    auto digest = TRY(hash_file(archive_file.get()));
    auto archive = TRY(ZipArchive::open(archive_file.get()));
    auto preview = TRY(list_entries(root, kind, archive.get()));
    preview.archive_sha256 = std::move(digest);
    return PreviewSession { std::move(root), std::move(preview), std::move(archive_file), std::move(archive) };
}

Result<ApplyPreview> preview_export(std::string const& archive_path, std::string const& project_path)
{
    // Only the preview leaves this function; the session's descriptor and archive are closed on
    // return.
    auto session = TRY(run_preview(archive_path, project_path));
    return std::move(session.preview);
}

} // namespace quillary::install
