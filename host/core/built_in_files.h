#pragma once

#include "core/command.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillary {

// One file of the interface, stored Brotli-compressed in the program.
struct BuiltInFile {
    std::string_view path;
    std::span<std::uint8_t const> data;
};

struct BuiltInFiles {
    std::span<BuiltInFile const> files;
    // "'sha256-…'" sources of the interface's script files, added to every page's policy.
    std::span<std::string_view const> script_hashes;
};

struct ServedFile {
    std::string path; // the file that answered
    Bytes body;
    std::string content_type;
    std::optional<std::string> content_security_policy;
};

// Answers one request path of the web view. Every path answers: one that names no file gets
// the page. Nothing is cached; each answer expands its file anew.
ServedFile serve_built_in_file(BuiltInFiles const& table, std::string_view request_path);

// The policy sent with every page: the configured one plus the script sources.
std::string page_content_security_policy(BuiltInFiles const& table);

// The table compiled into the program from the built interface.
BuiltInFiles const& built_in_files();

}
