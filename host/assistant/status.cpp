/*
 * Works out whether each of four AI providers can be used and picks the message that goes with it.
 * The two command-line tools are asked through their own status commands, and separate functions
 * interpret the outcomes without starting a process themselves. The two key providers depend on a
 * stored key alone. `to_json` turns the records into the list handed to the interface.
 */
#include "assistant/status.h"
#include "assistant/messages.h"
#include "assistant/text.h"
#include "assistant/vault.h"
#include "core/json.h"

namespace quillary::assistant {

namespace {

// Runs a tool's status command in the program's own working folder; nothing when the tool is
// not installed.
std::optional<Result<Output>> run_status_command(std::string const& name, std::vector<std::string> arguments)
{
    auto command = cli(name);
    if (!command)
        return std::nullopt;
    command->arguments = std::move(arguments);
    // The outer optional tells whether the tool was found; the inner result holds an error when it
    // could not start or ran past the limit.
    return run(*command, {}, READINESS_LIMIT_SECONDS);
}

bool is_true_member(Json const& value, char const* name)
{
    auto member = value.find(name);
    // A missing member or one of another type, such as the text "true", counts as false. The type
    // check must come before `get`, which throws on a mismatch.
    return member != value.end() && member->is_boolean() && member->get<bool>();
}

Provider key_status(std::string const& id)
{
    if (stored_key(id))
        return { id, true, messages::KEY_SAVED };
    return { id, false, messages::NO_KEY_SAVED };
}

}

Provider codex_status(std::optional<Result<Output>> const& run)
{
    if (!run)
        return { "codex", false, messages::CODEX_NOT_FOUND };
    auto const& outcome = *run;
    if (outcome.is_error())
        return { "codex", false, messages::CODEX_LOGIN };
    auto text = outcome.value().standard_output + outcome.value().standard_error;
    // The text decides; the exit status is not consulted. "ChatGPT" is looked for first, so an
    // output that also mentions an API key reads as ready.
    if (text.find("ChatGPT") != std::string::npos)
        return { "codex", true, messages::CODEX_READY };
    if (lower_case(text).find("api key") != std::string::npos)
        return { "codex", false, messages::CODEX_API_KEY };
    return { "codex", false, messages::CODEX_LOGIN };
}

Provider claude_status(std::optional<Result<Output>> const& run)
{
    if (!run)
        return { "claude", false, messages::CLAUDE_NOT_FOUND };
    auto const& outcome = *run;
    if (outcome.is_error())
        return { "claude", false, messages::CLAUDE_LOGIN };
    auto read = read_json<Json>(trim_white_space(outcome.value().standard_output));
    if (!read || !read->is_object() || !(is_true_member(*read, "loggedIn") || is_true_member(*read, "authenticated")))
        return { "claude", false, messages::CLAUDE_LOGIN };
    auto const& value = *read;
    auto method = value.find("authMethod");
    // A missing or non-text method becomes empty, matches no word and so reads as API key use.
    // "Claude.ai Subscription" matches `claude`, while "api_key" matches nothing.
    auto lowered = method != value.end() && method->is_string() ? lower_case(method->get<std::string>()) : std::string();
    for (auto word : { "claude", "oauth", "subscription" }) {
        if (lowered.find(word) != std::string::npos)
            return { "claude", true, messages::CLAUDE_READY };
    }
    return { "claude", false, messages::CLAUDE_API_KEY };
}

std::vector<Provider> ai_status()
{
    // One after the other: the second tool is asked only once the first has answered.
    std::vector<Provider> providers;
    providers.push_back(codex_status(run_status_command("codex", { "login", "status" })));
    providers.push_back(claude_status(run_status_command("claude", { "auth", "status", "--json" })));
    providers.push_back(key_status("openai"));
    providers.push_back(key_status("openrouter"));
    return providers;
}

Json to_json(Provider const& provider)
{
    Json record = Json::object();
    record["id"] = provider.id;
    record["ready"] = provider.ready;
    record["detail"] = provider.detail;
    return record;
}

Json to_json(std::vector<Provider> const& providers)
{
    Json list = Json::array();
    for (auto const& provider : providers)
        list.push_back(to_json(provider));
    return list;
}

}
