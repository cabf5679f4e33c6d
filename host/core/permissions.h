#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillary {

// The shell commands that the page of the window "main" may call, as full names
// ("plugin:" module "|" command). The program's own commands, those of the host's command
// table, are not in this one: the page may always call them.
std::vector<std::string> const& granted_shell_commands();

// True when `window` may call the shell command `name` from the app's own page.
bool shell_command_allowed(std::string_view window, std::string_view name);

// True when `page_uri`, the address of the calling page, is on the app's own origin. A page of
// any other origin may call nothing, not even the program's own commands.
bool page_is_own_origin(std::string_view page_uri);

std::string not_allowed_error(std::string const& name);

}
