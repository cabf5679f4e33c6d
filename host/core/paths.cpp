#include "core/paths.h"

#include "core/config.h"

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

}
