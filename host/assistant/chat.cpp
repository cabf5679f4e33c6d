/*
 * Sends one prompt to a chat-completions service and returns the text of its answer, or one
 * sentence that tells what failed. chat_generate finds the service and its stored key and passes
 * both to chat_with_key, which builds the JSON body, performs the POST with libcurl and picks the
 * text out of the reply. While the transfer runs, callbacks fill a response head and a text
 * buffer, and the checks after it read them in a fixed order: no usable head, error status, broken
 * transfer, unreadable JSON, missing text.
 */
#include "assistant/chat.h"

#include "assistant/ca_bundle.h"
#include "assistant/http_client.h"
#include "assistant/text.h"

#include "assistant/vault.h"
#include "core/json.h"

namespace quillary::assistant {

namespace detail {

namespace {

// Texts from the page are valid UTF-8 already; replacing keeps a stray byte from throwing.
// The services see every object's members in ascending order of their keys.
std::string dump(Json const& value)
{
    return to_sorted(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

struct Body {
    std::string text;
};

// libcurl may hand over the answer in several pieces, so each is appended. Returning anything but
// the full length would make libcurl end the transfer with a write error.
size_t on_body(char* data, size_t size, size_t count, void* user)
{
    static_cast<Body*>(user)->text.append(data, size * count);
    return size * count;
}

Error sentence(ChatService const& service, std::string text)
{
    // Replaces the first placeholder only; 7 is the length of "{label}". A text without it passes
    // unchanged.
    auto at = text.find("{label}");
    if (at != std::string::npos)
        text.replace(at, 7, service.label);
    return Error::from_message(std::move(text));
}

Error status_sentence(ChatService const& service, long status)
{
    if (status == 401 || status == 403)
        return sentence(service, "{label} refused the key. Check it and save it again.");
    if (status == 402 || status == 429)
        return sentence(service, "The {label} account is out of credit or reached its usage limit.");
    if (status == 404)
        return sentence(service, "{label} does not recognise this model.");
    // Statuses without a sentence of their own are told by number, so 500 from OpenAI becomes "The
    // OpenAI API answered HTTP 500."
    return sentence(service, "The {label} API answered HTTP " + std::to_string(status) + ".");
}

}

std::optional<ChatService> chat_service(std::string_view provider)
{
    ChatService service;
    if (provider == "openai") {
        service.label = "OpenAI";
        service.endpoint = "https://api.openai.com/v1/chat/completions";
        service.default_model = "gpt-4.1-mini";
    } else if (provider == "openrouter") {
        service.label = "OpenRouter";
        service.endpoint = "https://openrouter.ai/api/v1/chat/completions";
        service.default_model = "openai/gpt-4.1-mini";
        service.schema_in_system = true;
    } else {
        return std::nullopt;
    }
    return service;
}

std::string chat_body(ChatService const& service, std::optional<std::string> const& model, std::string const& system,
    std::string const& prompt, Json const& schema)
{
    std::string system_text = system;
    Json format;
    if (service.schema_in_system) {
        // JSON mode only asks for some JSON object, so the schema reaches the model through this
        // text alone.
        system_text += "\n\nAnswer with one JSON object that follows this JSON Schema exactly:\n" + sorted_compact_json(schema);
        format = { { "type", "json_object" } };
    } else {
        format
            = { { "json_schema", { { "name", "plan" }, { "schema", to_sorted(schema) }, { "strict", true } } }, { "type", "json_schema" } };
    }
    // An absent model falls back to the service's default, while an empty string counts as given
    // and is sent as it is.
    Json body = {
        { "messages",
            Json::array({ { { "content", system_text }, { "role", "system" } }, { { "content", prompt }, { "role", "user" } } }) },
        { "model", model.value_or(service.default_model) },
        { "response_format", format },
    };
    return dump(body);
}

Result<std::string> chat_with_key(ChatService const& service, std::string const& key, std::optional<std::string> const& model,
    std::string const& system, std::string const& prompt, Json const& schema)
{
    std::string body = chat_body(service, model, system, prompt, schema);

    auto client = make_client(service.ca_pem.empty() ? built_in_ca_bundle() : service.ca_pem);
    CURL* h = client.get();
    curl_easy_setopt(h, CURLOPT_URL, service.endpoint.c_str());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the data, so body must stay alive and unchanged
    // until curl_easy_perform returns.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Quillary");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(service.connect.count()));
    // This limit spans the whole transfer, with connecting, redirects and reading the body, so the
    // connect limit runs within it.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(service.request.count()));
    // Redirects are followed only to https, at most five, and the key stays with the host
    // it was meant for: libcurl drops a set Authorization header when the host, port or
    // scheme changes.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);

    // "Expect:" with no value only stops libcurl from adding its own for a large body.
    auto headers = make_header_list({ "Authorization: Bearer " + key, "X-Title: Quillary", "Content-Type: application/json", "Expect:" });
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    ResponseHead head;
    head.abort_from_status = 400;
    watch_head(h, head);
    Body answer;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);

    CURLcode code = curl_easy_perform(h);
    // A redirect head counts as no answer: either the next request failed or there were too
    // many of them.
    if (!head.complete || (code != CURLE_OK && head.status >= 300 && head.status < 400))
        return sentence(service, "Could not reach {label}. Check the connection.");
    // Comes before the check of the curl code, so a transfer that ended early after an error
    // status still gets the sentence for that status.
    if (head.status >= 400)
        return status_sentence(service, head.status);
    // The head arrived with a status below 300 but the body did not finish, for example at the
    // time limit; the part received is dropped.
    if (code != CURLE_OK)
        return sentence(service, "{label} returned an invalid answer.");

    auto read = read_json(answer.text);
    if (!read)
        return sentence(service, "{label} returned an invalid answer.");
    // Gives null for a null pointer, a value that is no object or an absent key, so lookups can be
    // chained and checked once at the end.
    auto member = [](Json const* object, char const* name) -> Json const* {
        if (!object || !object->is_object())
            return nullptr;
        auto found = object->find(name);
        return found == object->end() ? nullptr : &*found;
    };
    auto const& value = *read;
    auto const* choices = member(&value, "choices");
    // front() must not be called on an empty array, so an empty or wrongly typed "choices" becomes
    // null here.
    Json const* first = (choices && choices->is_array() && !choices->empty()) ? &choices->front() : nullptr;
    auto const* content = member(member(first, "message"), "content");
    // An empty string still counts as text and is returned; null or an array of parts does not.
    if (!content || !content->is_string())
        return sentence(service, "{label} returned no text.");
    return content->get<std::string>();
}

}

Result<std::string> chat_generate(std::string const& provider, std::optional<std::string> const& model, std::string const& system,
    std::string const& prompt, Json const& schema)
{
    auto service = detail::chat_service(provider);
    if (!service)
        return Error::from_message("Enter and save your API key first.");
    // The key is looked up only for a recognised provider, and without one nothing is sent.
    auto key = stored_key(provider);
    if (!key)
        return Error::from_message("Enter and save your API key first.");
    return detail::chat_with_key(*service, *key, model, system, prompt, schema);
}

}
