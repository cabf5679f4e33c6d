/*
 * Builds a full set of command handlers that need no service behind them. Nearly all of them
 * answer with an error naming their command, so a caller gets a readable refusal rather than an
 * empty function, whose call would throw.
 */
#include "core/handlers.h"

namespace quillary {

namespace {

Error not_available(std::string const& command)
{
    return Error::from_message("The command " + command + " is not available yet.");
}

}

CommandHandlers default_handlers()
{
    CommandHandlers handlers;
    handlers.ai_status = []() -> Result<Json> { return not_available("ai_status"); };
    handlers.ai_set_key = [](std::string const&, std::string const&) -> Result<Json> { return not_available("ai_set_key"); };
    handlers.ai_fetch = [](std::string const&, std::optional<std::string> const&, bool) -> Result<Json> { return not_available("ai_fetch"); };
    handlers.ai_generate = [](HostHandle const&, std::string const&, std::optional<std::string> const&, std::string const&,
                               std::string const&, Json const&) -> Result<Json> { return not_available("ai_generate"); };
    handlers.preview_export = [](std::string const&, std::string const&) -> Result<Json> { return not_available("preview_export"); };
    // Succeeds for whatever value it gets, without looking at it; the refusal comes from
    // apply_export instead.
    handlers.read_apply_request = [](Json const&) -> Result<void> { return {}; };
    handlers.apply_export = [](HostHandle const&, Json const&) -> Result<Json> { return not_available("apply_export"); };
    handlers.undo_last_apply = [](HostHandle const&) -> Result<Json> { return not_available("undo_last_apply"); };
    return handlers;
}

}
