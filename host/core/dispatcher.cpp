#include "core/dispatcher.h"

#include <array>
#include <mutex>
#include <string_view>

namespace quillary {

std::string argument_error(std::string const& command, std::string const& key, std::string const& reason)
{
    return "invalid args `" + key + "` for command `" + command + "`: " + reason;
}

std::string missing_key_error(std::string const& command, std::string const& key)
{
    return argument_error(command, key, "command " + command + " missing required key " + key);
}

std::string bytes_payload_error(std::string const& command, std::string const& key)
{
    return argument_error(
        command, key, "command " + command + " expected a value for key " + key + " but the IPC call used a bytes payload");
}

namespace {

// Reads the arguments of one call by key, in the order the caller asks for them.
class ArgumentReader {
public:
    explicit ArgumentReader(CommandCall& call)
        : m_call(call)
    {
    }

    Result<std::string> text(std::string const& key) const
    {
        auto value = TRY(required(key));
        if (!value->is_string())
            return type_error(key, *value, "a string");
        return std::move(value->get_ref<std::string&>());
    }

    Result<std::optional<std::string>> optional_text(std::string const& key) const
    {
        if (m_call.has_bytes())
            return Error::from_message(bytes_payload_error(m_call.name, key));
        auto* value = find(key);
        if (!value || value->is_null())
            return std::optional<std::string> {};
        if (!value->is_string())
            return type_error(key, *value, "a string");
        return std::optional<std::string> { std::move(value->get_ref<std::string&>()) };
    }

    Result<bool> flag(std::string const& key) const
    {
        auto value = TRY(required(key));
        if (!value->is_boolean())
            return type_error(key, *value, "a boolean");
        return value->get<bool>();
    }

    // Takes the value out of the call: a large argument is never copied.
    Result<Json> take(std::string const& key)
    {
        auto value = TRY(required(key));
        return std::move(*value);
    }

private:
    // The call is the reader's own (a reference member stays writable in a const function).
    Json* find(std::string const& key) const
    {
        auto& arguments = std::get<Json>(m_call.arguments);
        if (!arguments.is_object())
            return nullptr;
        auto it = arguments.find(key);
        return it == arguments.end() ? nullptr : &*it;
    }

    Result<Json*> required(std::string const& key) const
    {
        if (m_call.has_bytes())
            return Error::from_message(bytes_payload_error(m_call.name, key));
        auto* value = find(key);
        if (!value)
            return Error::from_message(missing_key_error(m_call.name, key));
        return value;
    }

    Error type_error(std::string const& key, Json const& value, std::string const& expected) const
    {
        return Error::from_message(
            argument_error(m_call.name, key, "invalid type: " + describe_json_value(value) + ", expected " + expected));
    }

    CommandCall& m_call;
};

void answer(Reply& reply, Result<Json> result)
{
    if (result.is_error())
        reply.fail(result.error().message);
    else
        reply.succeed(std::move(result).value());
}

// The body of one assistant task: read the arguments, call the handler, answer.
Result<Json> run_assistant_command(CommandCall& call, Host const& host)
{
    ArgumentReader read(call);
    auto const& handlers = host.handlers;
    if (call.name == "ai_status")
        return handlers.ai_status();
    if (call.name == "ai_set_key") {
        auto provider = TRY(read.text("provider"));
        auto key = TRY(read.text("key"));
        return handlers.ai_set_key(provider, key);
    }
    if (call.name == "ai_fetch") {
        auto url = TRY(read.text("url"));
        auto page = TRY(read.optional_text("page"));
        auto binary = TRY(read.flag("binary"));
        return handlers.ai_fetch(url, page, binary);
    }
    auto provider = TRY(read.text("provider"));
    auto model = TRY(read.optional_text("model"));
    auto system = TRY(read.text("system"));
    auto prompt = TRY(read.text("prompt"));
    auto schema = TRY(read.take("schema"));
    return handlers.ai_generate(host.handle, provider, model, system, prompt, schema);
}

Result<Json> run_install_command(CommandCall& call, Host const& host)
{
    ArgumentReader read(call);
    auto const& handlers = host.handlers;
    if (call.name == "preview_export") {
        auto archive_path = TRY(read.text("archivePath"));
        auto project_path = TRY(read.text("projectPath"));
        return handlers.preview_export(archive_path, project_path);
    }
    if (call.name == "apply_export") {
        auto request = TRY(read.take("request"));
        auto readable = handlers.read_apply_request(request);
        if (readable.is_error())
            return Error::from_message(argument_error(call.name, "request", readable.error().message));
        return handlers.apply_export(host.handle, request);
    }
    return handlers.undo_last_apply(host.handle);
}

constexpr std::array<std::string_view, 4> ASSISTANT_COMMANDS { "ai_status", "ai_set_key", "ai_fetch", "ai_generate" };
constexpr std::array<std::string_view, 3> INSTALL_COMMANDS { "preview_export", "apply_export", "undo_last_apply" };

template<std::size_t N>
bool names_one_of(std::string const& name, std::array<std::string_view, N> const& names)
{
    for (auto candidate : names) {
        if (name == candidate)
            return true;
    }
    return false;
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
    // Every command reads or writes files, archives or the network: all of them run on the
    // pool and answer from there, so the window never waits for one. The install commands
    // run one at a time, as they share the project and the undo records.
    static std::mutex install_turn;
    if (names_one_of(call.name, INSTALL_COMMANDS)) {
        auto task = [call = std::move(call), &host]() mutable {
            std::lock_guard turn(install_turn);
            answer(*call.reply, guarded([&] { return run_install_command(call, host); }));
        };
        host.pool->spawn(std::move(task));
        return true;
    }
    if (names_one_of(call.name, ASSISTANT_COMMANDS)) {
        auto task = [call = std::move(call), &host]() mutable {
            answer(*call.reply, guarded([&] { return run_assistant_command(call, host); }));
        };
        host.pool->spawn(std::move(task));
        return true;
    }
    return false;
}

}
