#pragma once

#include "core/command_table.h"

#include <functional>
#include <optional>
#include <string>

namespace quillary {

// The bodies behind the program's commands. Each takes plain values and gives a JSON value or
// one English sentence; none sees the transport.
struct CommandHandlers {
    std::function<Result<Json>()> ai_status;
    std::function<Result<Json>(std::string const& provider, std::string const& key)> ai_set_key;
    std::function<Result<Json>(std::string const& url, std::optional<std::string> const& page, bool binary)> ai_fetch;
    std::function<Result<Json>(HostHandle const&, std::string const& provider, std::optional<std::string> const& model,
        std::string const& system, std::string const& prompt, Json const& schema)>
        ai_generate;
    std::function<Result<Json>(std::string const& archive_path, std::string const& project_path)> preview_export;
    // Reads the `request` record; its error text is the record reader's, which is reported as
    // an argument error.
    std::function<Result<void>(Json const& request)> read_apply_request;
    std::function<Result<Json>(HostHandle const&, Json const& request)> apply_export;
    std::function<Result<Json>(HostHandle const&)> undo_last_apply;
};

// The program's own handlers: the assistant's and the installer's.
CommandHandlers default_handlers();

// The program's commands, one row each: its name, where it runs, how its arguments are read
// and which handler takes them.
CommandTable command_table(CommandHandlers const& handlers);

}
