#pragma once

#include <filesystem>
#include <string>

namespace quillary {

// The per-user application data folder, named by the application identifier. The platform
// decides where it lies ($XDG_DATA_HOME, else ~/.local/share).
std::filesystem::path app_data_dir();
std::filesystem::path app_cache_dir();

// The name the program holds on the session bus while it runs on `data_dir`: the application
// identifier on the usual folder (~/.local/share), and the identifier followed by an element
// made from the folder's path on any other, so that programs on different data folders stay
// apart.
std::string instance_identifier(std::filesystem::path const& data_dir, std::filesystem::path const& home);

}
