/*
 * Connects command names to the assistant and the installer. For each command a reader turns the
 * named JSON arguments into a tuple of plain values, and a handler takes those values, calls the
 * feature and turns its answer into JSON. command_table pairs the two, so a reader's tuple must
 * match its handler's parameters in number, order and type, apart from a leading HostHandle. An
 * error met by TRY, in a reader or a handler, ends that step at once and is passed on as it is.
 */
#include "app/commands.h"

#include "assistant/fetch.h"
#include "assistant/generate.h"
#include "assistant/status.h"
#include "assistant/vault.h"
#include "install/install.h"

#include <tuple>

namespace quillary {

namespace {

using NoArguments = std::tuple<>;

// Never looks at the arguments, so extra ones sent by the page are ignored and not refused.
Result<NoArguments> no_arguments(ArgumentReader&)
{
    return NoArguments {};
}

// Reading stops at the first failure, so the order of these lines decides which argument an error
// names: with both missing, it is `provider`.
Result<std::tuple<std::string, std::string>> read_key(ArgumentReader& read)
{
    auto provider = TRY(read.text("provider"));
    auto key = TRY(read.text("key"));
    return std::tuple { std::move(provider), std::move(key) };
}

// A missing or null `page` becomes an empty optional, while `binary` has no default and must be
// sent.
Result<std::tuple<std::string, std::optional<std::string>, bool>> read_fetch(ArgumentReader& read)
{
    auto url = TRY(read.text("url"));
    auto page = TRY(read.optional_text("page"));
    auto binary = TRY(read.flag("binary"));
    return std::tuple { std::move(url), std::move(page), binary };
}

Result<std::tuple<std::string, std::optional<std::string>, std::string, std::string, Json>> read_generate(ArgumentReader& read)
{
    auto provider = TRY(read.text("provider"));
    auto model = TRY(read.optional_text("model"));
    auto system = TRY(read.text("system"));
    auto prompt = TRY(read.text("prompt"));
    // Taken as raw JSON of whatever type, null included; only its absence is an error at this
    // point.
    auto schema = TRY(read.take("schema"));
    return std::tuple { std::move(provider), std::move(model), std::move(system), std::move(prompt), std::move(schema) };
}

Result<std::tuple<std::string, std::string>> read_preview(ArgumentReader& read)
{
    auto archive_path = TRY(read.text("archivePath"));
    auto project_path = TRY(read.text("projectPath"));
    return std::tuple { std::move(archive_path), std::move(project_path) };
}

// The request record is read before the apply starts, so that a malformed one is an argument
// error and nothing is touched.
auto read_apply(std::function<Result<void>(Json const&)> read_request)
{
    // The returned reader owns its copy of the function, so it does not depend on read_apply's
    // parameter after the return.
    return [read_request = std::move(read_request)](ArgumentReader& read) -> Result<std::tuple<Json>> {
        auto request = TRY(read.take("request"));
        // Only success or failure matters here. The untouched JSON goes on to the handler, which
        // reads it into a record itself.
        auto readable = read_request(request);
        if (readable.is_error())
            return Error::from_message(argument_error(read.command(), "request", readable.error().message));
        return std::tuple { std::move(request) };
    };
}

}

// Features that have nothing to return, such as setting a key or undoing, answer with JSON null.
CommandHandlers default_handlers()
{
    CommandHandlers handlers;
    handlers.ai_status = []() -> Result<Json> { return assistant::to_json(assistant::ai_status()); };
    handlers.ai_set_key = [](std::string const& provider, std::string const& key) -> Result<Json> {
        TRY(assistant::set_key(provider, key));
        return Json(nullptr);
    };
    handlers.ai_fetch = [](std::string const& url, std::optional<std::string> const& page, bool binary) -> Result<Json> {
        auto fetched = TRY(assistant::ai_fetch(url, page, binary));
        Json record = Json::object();
        record["url"] = std::move(fetched.url);
        record["body"] = std::move(fetched.body);
        return record;
    };
    handlers.ai_generate = [](HostHandle const&, std::string const& provider, std::optional<std::string> const& model,
                               std::string const& system, std::string const& prompt, Json const& schema) -> Result<Json> {
        return Json(TRY(assistant::generate(provider, model, system, prompt, schema)));
    };
    handlers.preview_export = [](std::string const& archive_path, std::string const& project_path) -> Result<Json> {
        auto preview = TRY(install::preview_export(archive_path, project_path));
        return Json(install::to_json(preview));
    };
    // Drops the record it has read; this handler exists so that a bad request can be reported as
    // an argument error before apply_export is called.
    handlers.read_apply_request = [](Json const& request) -> Result<void> {
        TRY(install::read_apply_request(request));
        return {};
    };
    handlers.apply_export = [](HostHandle const& host, Json const& request) -> Result<Json> {
        // Reads the request a second time, because the handler is given the JSON and not the
        // record checked earlier.
        auto record = TRY(install::read_apply_request(request));
        return Json(TRY(install::apply_export(host.app_data_dir, record)));
    };
    handlers.undo_last_apply = [](HostHandle const& host) -> Result<Json> {
        TRY(install::undo_last_apply(host.app_data_dir));
        return Json(nullptr);
    };
    return handlers;
}

// The names are matched exactly, including case and spaces, and the page's own command list must
// hold the same set. The reader for apply_export is built from the handlers too, so tests can
// replace the request check together with the apply.
CommandTable command_table(CommandHandlers const& handlers)
{
    return {
        command("ai_status", RunsOn::Worker, no_arguments, handlers.ai_status),
        command("ai_set_key", RunsOn::Worker, read_key, handlers.ai_set_key),
        command("ai_fetch", RunsOn::Worker, read_fetch, handlers.ai_fetch),
        command("ai_generate", RunsOn::Worker, read_generate, handlers.ai_generate),
        command("preview_export", RunsOn::WorkerInTurn, read_preview, handlers.preview_export),
        command("apply_export", RunsOn::WorkerInTurn, read_apply(handlers.read_apply_request), handlers.apply_export),
        command("undo_last_apply", RunsOn::WorkerInTurn, no_arguments, handlers.undo_last_apply),
    };
}

}
