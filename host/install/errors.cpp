/*
 * Converts errno values and libzip codes into Error values, and builds longer messages around
 * them. A failed system call goes through last_os_error to the errno overload, while archive
 * failures are sorted by libzip code first. wrap puts an inner message into a sentence with fill
 * and passes the number on, so is_absent still works on the wrapped error.
 */
#include "install/errors.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <zip.h>

namespace quillary::install {

namespace {

locale_t c_locale()
{
    // Created on first use and kept for the life of the process. If newlocale fails, the null
    // result makes display_error fall back to "Unknown error".
    static locale_t const locale = newlocale(LC_ALL_MASK, "C", locale_t {});
    return locale;
}

} // namespace

Error display_error(OsError error)
{
    std::string description = c_locale() ? strerror_l(error.code, c_locale()) : "Unknown error";
    return Error::from_errno(description + " (os error " + std::to_string(error.code) + ")", error.code);
}

Error display_error(ZipReaderError error)
{
    switch (error.zip_code) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return Error::from_message("unsupported Zip archive: Password required to decrypt file");
    case ZIP_ER_COMPNOTSUPP:
        return Error::from_message("unsupported Zip archive: Compression method not supported");
    case ZIP_ER_WRONGPASSWD:
        return Error::from_message("provided password is incorrect");
    case ZIP_ER_CRC:
        return Error::from_message("Invalid checksum");
    default:
        break;
    }
    zip_error_t zip_error;
    zip_error_init(&zip_error);
    zip_error_set(&zip_error, error.zip_code, error.system_code);
    if (zip_error_system_type(&zip_error) == ZIP_ET_SYS) {
        // The reader failed to read the file itself; its text names no cause of its own.
        zip_error_fini(&zip_error);
        return Error::from_errno("i/o error", error.system_code);
    }
    // Copied before zip_error_fini, because the text belongs to zip_error.
    std::string reason = zip_error_strerror(&zip_error);
    zip_error_fini(&zip_error);
    return Error::from_message("invalid Zip archive: " + reason);
}

Error last_os_error()
{
    // Call this straight after the failure, since another library call may overwrite errno.
    return display_error(OsError { errno });
}

bool is_absent(Error const& error)
{
    return error.code == ENOENT;
}

std::string fill(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string_view>> values)
{
    std::string text;
    size_t position = 0;
    while (position < pattern.size()) {
        bool replaced = false;
        if (pattern[position] == '{') {
            for (auto const& [name, value] : values) {
                // The name is compared first, so the second substr starts inside the pattern or at
                // its end and cannot throw. An unmatched "{" is copied like any other character,
                // and inserted values are not scanned again.
                if (pattern.substr(position + 1, name.size()) == name && pattern.substr(position + 1 + name.size(), 1) == "}") {
                    text += value;
                    position += name.size() + 2;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            text += pattern[position++];
    }
    return text;
}

Error wrap(std::string_view pattern, std::string_view name, Error const& inner)
{
    return Error::from_errno(fill(pattern, { { name, inner.message } }), inner.code);
}

} // namespace quillary::install
