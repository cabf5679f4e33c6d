#pragma once

#include <filesystem>
#include <webkit2/webkit2.h>

namespace quillary::shell {

// The folder of the page's records inside the data folder.
std::filesystem::path records_dir(std::filesystem::path const& data_dir);

// Has every web process of `context` load the record store extension, which gives our page
// its records from files in `records_dir` instead of the web view's local storage. Call before
// the context starts its first web process.
void load_records_extension(WebKitWebContext* context, std::filesystem::path const& records_dir);

}
