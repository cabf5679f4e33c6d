/*
 * Decides which shell commands a page may call and whether a page belongs to the app. Lists of
 * commands by module are flattened once into sorted full names, which later checks search by
 * bisection. A name passes only on an exact, case-sensitive match. The origin test works on the
 * address text and stands apart: shell_command_allowed does not run it, so a caller needs both
 * answers.
 */
#include "core/permissions.h"

#include "core/config.h"

#include <algorithm>
#include <initializer_list>
#include <set>

namespace quillary {

namespace {

// The list does not own its elements: they live as long as the array in build_table, so a Module
// must not be kept beyond that function.
struct Module {
    std::string_view name;
    std::initializer_list<std::string_view> commands;
};

// The core modules' default sets, then exactly the open and save dialogs and the whole-file
// write permission.
std::vector<std::string> build_table()
{
    Module const modules[] = {
        { "app",
            { "bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows", "version",
                "shell_version" } },
        { "dialog", { "open", "save" } },
        { "event", { "emit", "emit_to", "listen", "unlisten" } },
        { "fs", { "open", "write", "write_file" } },
        { "image", { "from_bytes", "from_path", "new", "rgba", "size" } },
        { "menu",
            { "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend", "remove",
                "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_window_menu",
                "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text", "text" } },
        { "path", { "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory" } },
        { "resources", { "close" } },
        { "tray",
            { "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
                "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible" } },
        { "webview", { "get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size" } },
        { "window",
            { "activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position",
                "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
                "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible",
                "monitor_from_point", "outer_position", "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme",
                "title" } },
    };
    std::vector<std::string> table;
    for (auto const& module : modules) {
        // Module "dialog" with command "open" becomes "plugin:dialog|open", the form in which
        // calls arrive.
        for (auto command : module.commands)
            table.push_back("plugin:" + std::string(module.name) + "|" + std::string(command));
    }
    // The binary search needs this order, and the lists above do not supply it: "app" has
    // "version" before "shell_version".
    std::sort(table.begin(), table.end());
    return table;
}

}

std::vector<std::string> const& granted_shell_commands()
{
    // Built on the first call, once even when threads race for it, and kept until the program
    // ends, so the returned reference stays valid.
    static std::vector<std::string> const table = build_table();
    return table;
}

bool shell_command_allowed(std::string_view window, std::string_view name)
{
    if (window != config::WINDOW_LABEL)
        return false;
    auto const& table = granted_shell_commands();
    return std::binary_search(table.begin(), table.end(), name);
}

bool page_is_own_origin(std::string_view page_uri)
{
    std::string origin = std::string(config::SCHEME) + "://" + std::string(config::HOST);
    if (!page_uri.starts_with(origin))
        return false;
    auto rest = page_uri.substr(origin.size());
    return rest.empty() || rest.starts_with('/') || rest.starts_with('?') || rest.starts_with('#');
}

std::string not_allowed_error(std::string const& name)
{
    return "Command " + name + " not allowed by ACL";
}

}
