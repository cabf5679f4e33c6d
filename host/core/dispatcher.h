#pragma once

#include "core/command.h"
#include "core/result.h"
#include "core/task_pool.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quillary {

// The shell's handle of the running application, given to the install commands by the
// dispatcher (never read from the page's arguments).
struct HostHandle {
    std::filesystem::path app_data_dir;
};

// The bodies behind the seven commands. Each takes plain values and gives a JSON value or one
// English sentence; none sees the transport.
struct CommandHandlers {
    std::function<Result<Json>()> ai_status;
    std::function<Result<Json>(std::string const& provider, std::string const& key)> ai_set_key;
    std::function<Result<Json>(std::string const& url, std::optional<std::string> const& page, bool binary)> ai_fetch;
    std::function<Result<Json>(HostHandle const&, std::string const& provider, std::optional<std::string> const& model,
        std::string const& system, std::string const& prompt, Json const& schema)>
        ai_generate;
    std::function<Result<Json>(std::string const& archive_path, std::string const& project_path)> preview_export;
    // Reads the `request` record; its error text is the record reader's, which the dispatcher
    // reports as an argument error.
    std::function<Result<void>(Json const& request)> read_apply_request;
    std::function<Result<Json>(HostHandle const&, Json const& request)> apply_export;
    std::function<Result<Json>(HostHandle const&)> undo_last_apply;
};

struct Host {
    HostHandle handle;
    CommandHandlers handlers;
    TaskPool* pool { nullptr };
};

// Answers yes when `call` names one of the seven commands (the call is then answered later,
// from the task pool) and no otherwise, leaving the call untouched. Runs on the UI thread.
bool dispatch_command(CommandCall& call, Host& host);

// Runs `body` and turns a library exception (allocation, JSON access) into a failure, so that
// none escapes into the main loop or a worker. Every command body runs inside it.
Result<Json> guarded(std::function<Result<Json>()> const& body);

// The texts of argument errors.
std::string missing_key_error(std::string const& command, std::string const& key);
std::string bytes_payload_error(std::string const& command, std::string const& key);
std::string argument_error(std::string const& command, std::string const& key, std::string const& reason);

}
