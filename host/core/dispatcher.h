#pragma once

#include "core/command.h"
#include "core/command_table.h"
#include "core/result.h"
#include "core/task_pool.h"

#include <functional>

namespace quillary {

struct Host {
    HostHandle handle;
    CommandTable commands;
    TaskPool* pool { nullptr };
};

// Answers yes when `call` names a command of the host's table (the call is then answered
// later, from the task pool) and no otherwise, leaving the call untouched. Runs on the UI thread.
bool dispatch_command(CommandCall& call, Host& host);

// Runs `body` and turns a library exception (allocation, JSON access) into a failure, so that
// none escapes into the main loop or a worker. Every command body runs inside it.
Result<Json> guarded(std::function<Result<Json>()> const& body);

}
