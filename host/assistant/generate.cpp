/*
 * Checks a request and passes it to one of four providers. `openai` and `openrouter` share
 * `chat_generate`, which takes the schema as Json; the two tools get it as text with sorted keys.
 * A request refused by a check reaches no provider code.
 */
#include "assistant/generate.h"
#include "assistant/chat.h"
#include "assistant/messages.h"
#include "assistant/text.h"

#include <algorithm>
#include <array>

namespace quillary::assistant {

namespace {

constexpr std::array<std::string_view, 4> PROVIDERS { "codex", "claude", "openai", "openrouter" };

bool is_model_character(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9')
        || std::string_view("._:/+-").find(character) != std::string_view::npos;
}

}

Result<std::optional<std::string>> accepted_model(std::optional<std::string> const& model)
{
    if (!model)
        return std::optional<std::string>();
    auto trimmed = trim_white_space(*model);
    if (trimmed.empty())
        return std::optional<std::string>();
    // `-m` consists of allowed characters only, so the test of the first character is what keeps a
    // model name from reading as an option on a tool's command line.
    if (trimmed.size() > LONGEST_MODEL || trimmed.front() == '-' || !std::all_of(trimmed.begin(), trimmed.end(), is_model_character))
        return Error::from_message(messages::INVALID_MODEL);
    return std::optional<std::string>(std::string(trimmed));
}

Result<std::string> generate(std::string const& provider, std::optional<std::string> const& model, std::string const& system,
    std::string const& prompt, Json const& schema)
{
    // 100,000 + 104,800 bytes is exactly the limit and passes; one more byte is refused.
    if (system.size() + prompt.size() > REQUEST_LIMIT || !schema.is_object())
        return Error::from_message(messages::INVALID_REQUEST);
    auto chosen = TRY(accepted_model(model));
    if (std::find(PROVIDERS.begin(), PROVIDERS.end(), provider) == PROVIDERS.end())
        return Error::from_message(messages::UNKNOWN_PROVIDER);
    if (provider == "openai" || provider == "openrouter")
        return chat_generate(provider, chosen, system, prompt, schema);
    auto schema_text = sorted_compact_json(schema);
    if (provider == "codex")
        return generate_with_codex(chosen, system, prompt, schema_text);
    // Only `claude` is left here. A name added to PROVIDERS needs its own branch above, or it ends
    // up at Claude.
    return generate_with_claude(chosen, system, prompt, schema_text);
}

}
