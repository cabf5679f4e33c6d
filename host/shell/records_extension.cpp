#include "shell/records_extension.h"

#include "shell/shell.h"

#include <cstdio>
#include <unistd.h>

namespace quillary::shell {

namespace {

// The extension is built into, and installed in, the folder "web-extensions" beside the
// program; WebKit loads every module in it, so it holds only our own: this one and the
// language's (see language_extension.cpp).
std::filesystem::path extensions_dir()
{
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return program.parent_path() / "web-extensions";
}

}

std::filesystem::path records_dir(std::filesystem::path const& data_dir)
{
    return data_dir / "records";
}

void load_records_extension(WebKitWebContext* context, std::filesystem::path const& records_dir)
{
    auto folder = extensions_dir();
    std::error_code error;
    if (folder.empty() || !std::filesystem::exists(folder / "libquillary_records.so", error)) {
        std::fprintf(stderr, "quillary: the record store extension is missing from %s; records stay in the web view\n", folder.c_str());
        return;
    }
    webkit_web_context_set_web_extensions_directory(context, folder.c_str());
    webkit_web_context_set_web_extensions_initialization_user_data(
        context, g_variant_new("(ss)", records_dir.c_str(), app_origin().c_str()));
}

}
