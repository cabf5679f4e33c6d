#pragma once

#include "assistant/runner.h"
#include "core/json.h"
#include "core/result.h"

#include <optional>
#include <string>
#include <vector>

// One answer from the chosen provider for a system text, a prompt and an answer schema.
namespace quillary::assistant {

// `system` and `prompt` together, in UTF-8 bytes.
inline constexpr std::size_t REQUEST_LIMIT = 204'800;
inline constexpr std::size_t LONGEST_MODEL = 120;

// Checks the request in a fixed order (size, schema, model, provider) before anything else
// happens, then asks the provider. Gives the answer text or one sentence.
Result<std::string> generate(std::string const& provider, std::optional<std::string> const& model, std::string const& system,
    std::string const& prompt, Json const& schema);

// The model as it will be used: trimmed, or nothing for the provider's default; refuses a name
// of more than 120 bytes, one that starts with "-" and one with a character outside
// ASCII letters, digits and "._:/+-".
Result<std::optional<std::string>> accepted_model(std::optional<std::string> const& model);

// The two tool branches, after the checks. `schema_text` is the schema as sorted compact JSON.
Result<std::string> generate_with_codex(
    std::optional<std::string> const& model, std::string const& system, std::string const& prompt, std::string const& schema_text);
Result<std::string> generate_with_claude(
    std::optional<std::string> const& model, std::string const& system, std::string const& prompt, std::string const& schema_text);

// The tools' argument lists (after the program name).
std::vector<std::string> codex_arguments(std::optional<std::string> const& model);
std::vector<std::string> claude_arguments(
    std::string const& schema_text, std::string const& system, std::optional<std::string> const& model);

// The answer in the Claude tool's standard output, or its sentence.
Result<std::string> claude_answer(Output const& output);

}
