#pragma once

#include "core/json.h"
#include "core/result.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quillary::assistant {

// One chat-completions request to "openai" or "openrouter" with the stored key of that
// provider, asking for an answer that follows `schema`. The answer is the first choice's
// message text, unchanged; every failure is one sentence naming the service.
Result<std::string> chat_generate(std::string const& provider, std::optional<std::string> const& model, std::string const& system,
    std::string const& prompt, Json const& schema);

namespace detail {

// A chat-completions service and how a request reaches it. The real ones are fixed; tests
// point a copy at a server of their own.
struct ChatService {
    std::string label;
    std::string endpoint;
    std::string default_model;
    // OpenAI takes the schema as structured output; OpenRouter gets JSON mode and the schema
    // in the system message.
    bool schema_in_system { false };
    std::chrono::milliseconds connect { 10000 };
    std::chrono::milliseconds request { 180000 };
    // The root certificates trusted; the built-in set when empty.
    std::string_view ca_pem;
};

std::optional<ChatService> chat_service(std::string_view provider);

// The request body, exactly as sent.
std::string chat_body(ChatService const& service, std::optional<std::string> const& model, std::string const& system,
    std::string const& prompt, Json const& schema);

// The request with the key given instead of read from the secret store.
Result<std::string> chat_with_key(ChatService const& service, std::string const& key, std::optional<std::string> const& model,
    std::string const& system, std::string const& prompt, Json const& schema);

}

}
