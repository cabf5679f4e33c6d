#pragma once

#include "core/json.h"
#include "core/result.h"

#include <optional>
#include <string>

namespace quillary::assistant {

// One chat-completions request to "openai" or "openrouter" after the request checks, with the
// accepted model or nothing for the provider's default.
Result<std::string> chat_generate(std::string const& provider, std::optional<std::string> const& model, std::string const& system,
    std::string const& prompt, Json const& schema);

}
