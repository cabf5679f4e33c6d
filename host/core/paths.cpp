/*
 * Builds the per-user folders from GLib's base directories, and from a data folder's path the name
 * that tells running instances apart, comparing paths by their text alone.
 */
#include "core/paths.h"

#include "core/config.h"

#include <cstdint>
#include <cstdio>
#include <glib.h>

namespace quillary {

std::filesystem::path app_data_dir()
{
    return std::filesystem::path(g_get_user_data_dir()) / std::string(config::IDENTIFIER);
}

std::filesystem::path app_cache_dir()
{
    return std::filesystem::path(g_get_user_cache_dir()) / std::string(config::IDENTIFIER);
}

std::string instance_identifier(std::filesystem::path const& data_dir, std::filesystem::path const& home)
{
    std::string identifier(config::IDENTIFIER);
    auto normal = [](std::filesystem::path const& path) {
        auto plain = path.lexically_normal();
        // A trailing slash leaves an empty filename, so "/a/b/" becomes "/a/b" and both spellings
        // give one name.
        return plain.has_filename() ? plain : plain.parent_path();
    };
    auto folder = normal(data_dir);
    if (folder == normal(home / ".local/share" / identifier))
        return identifier;
    // FNV-1a: the same on every build, since both programs of one folder must find one name.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : folder.string()) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    char element[20];
    // The F keeps the element from starting with a digit, which bus names forbid; 2 + 16
    // characters and the terminator take 19 of the 20 bytes.
    std::snprintf(element, sizeof element, ".F%016llx", static_cast<unsigned long long>(hash));
    return identifier + element;
}

}
