#pragma once

#include "assistant/runner.h"
#include "core/json.h"

#include <optional>
#include <string>
#include <vector>

// Which of the four providers can be used now, and one sentence for each.
namespace quillary::assistant {

struct Provider {
    std::string id;
    bool ready { false };
    std::string detail;
};

// The four providers in the order codex, claude, openai, openrouter; never fails.
std::vector<Provider> ai_status();

// The readiness of a tool from the outcome of its status command (nothing: not installed).
Provider codex_status(std::optional<Result<Output>> const& run);
Provider claude_status(std::optional<Result<Output>> const& run);

// The record as the interface reads it: keys `id`, `ready`, `detail` in this order.
Json to_json(Provider const& provider);
Json to_json(std::vector<Provider> const& providers);

}
