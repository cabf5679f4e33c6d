/*
 * Finds the called command in the host's table and runs it on the task pool, where its result or
 * failure settles the call's reply.
 */
#include "core/dispatcher.h"

#include <mutex>

namespace quillary {

namespace {

void answer(Reply& reply, Result<Json> result)
{
    if (result.is_error())
        reply.fail(result.error().message);
    else
        reply.succeed(std::move(result).value());
}

}

Result<Json> guarded(std::function<Result<Json>()> const& body)
{
    try {
        return body();
    } catch (std::exception const& error) {
        return Error::from_message(error.what());
    }
}

bool dispatch_command(CommandCall& call, Host& host)
{
    auto const* command = host.commands.find(call.name);
    if (!command)
        return false;
    // The arguments are read on the worker too: a large one never holds up the window.
    static std::mutex turn;
    // The call is moved only once its name is found. The row and the host are held by address and
    // must outlive the task.
    auto task = [call = std::move(call), command, &host]() mutable {
        std::unique_lock<std::mutex> in_turn;
        // Declared outside the branch so that a turn lasts until the answer is given.
        if (command->runs_on == RunsOn::WorkerInTurn)
            in_turn = std::unique_lock(turn);
        answer(*call.reply, guarded([&] {
            ArgumentReader read(call);
            return command->run(read, host.handle);
        }));
    };
    host.pool->spawn(std::move(task));
    return true;
}

}
