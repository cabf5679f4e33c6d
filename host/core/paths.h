#pragma once

#include <filesystem>

namespace quillary {

// The per-user application data folder, named by the application identifier. The platform
// decides where it lies ($XDG_DATA_HOME, else ~/.local/share).
std::filesystem::path app_data_dir();
std::filesystem::path app_cache_dir();

}
