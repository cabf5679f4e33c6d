#pragma once

#include "core/result.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace quillary::install {

// An error of an operating-system call, identified by its errno.
struct OsError {
    int code { 0 };
};

// An error of the archive reader: its own error number and, for failed file access, the errno.
struct ZipReaderError {
    int zip_code { 0 };
    int system_code { 0 };
};

// Turns a lower-level error into the one English text that a command returns. The description
// of an errno is always the C locale's, because the desktop toolkit switches the process to the
// user's language and the interface matches these texts in English. The errno stays in
// `Error::code`, so callers decide "missing" by the number, never by the words.
Error display_error(OsError error);
Error display_error(ZipReaderError error);

// The error of the call that just failed.
Error last_os_error();

bool is_absent(Error const& error);

// Sets each "{name}" of a sentence to its value; the values are inserted verbatim.
std::string fill(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// A sentence with its placeholders filled, keeping the errno of the error it wraps.
Error wrap(std::string_view pattern, std::string_view name, Error const& inner);

} // namespace quillary::install
