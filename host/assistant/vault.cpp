#include "assistant/vault.h"
#include "assistant/messages.h"
#include "assistant/text.h"
#include "core/config.h"

#include <libsecret/secret.h>

namespace quillary::assistant {

namespace {

// Items are found by their two attributes alone, so that an entry written by another client
// for the same service and account is the same entry.
SecretSchema const* key_schema()
{
    static SecretSchema const* schema = secret_schema_new("io.quillary.desktop.ProviderKey", SECRET_SCHEMA_DONT_MATCH_NAME, "service",
        SECRET_SCHEMA_ATTRIBUTE_STRING, "username", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
    return schema;
}

struct ErrorSlot {
    GError* error { nullptr };
    ~ErrorSlot()
    {
        if (error)
            g_error_free(error);
    }
};

// Every code point of `text`, or false at the first byte that is not valid UTF-8.
template<typename Visit>
bool each_code_point(std::string_view text, Visit visit)
{
    std::size_t offset = 0;
    while (offset < text.size()) {
        auto code_point = next_code_point(text, offset);
        if (!code_point || !visit(*code_point))
            return false;
    }
    return true;
}

}

Result<KeyEntry> key_entry(std::string const& provider)
{
    if (provider != "openai" && provider != "openrouter")
        return Error::from_message(messages::UNKNOWN_PROVIDER);
    return KeyEntry { std::string(config::IDENTIFIER), provider + "-key" };
}

bool is_valid_key(std::string_view trimmed)
{
    if (trimmed.empty() || trimmed.size() > LONGEST_KEY)
        return false;
    return each_code_point(trimmed, [](char32_t code_point) { return !is_white_space(code_point) && !is_control(code_point); });
}

std::optional<std::string> usable_stored_key(std::string_view stored)
{
    auto trimmed = trim_white_space(stored);
    if (trimmed.empty() || !each_code_point(trimmed, [](char32_t code_point) { return !is_control(code_point); }))
        return std::nullopt;
    return std::string(trimmed);
}

Result<void> set_key(std::string const& provider, std::string const& key)
{
    auto entry = TRY(key_entry(provider));
    auto trimmed = trim_white_space(key);
    ErrorSlot failure;
    if (trimmed.empty()) {
        // Nothing removed (no entry) is a success; only a failure of the store is reported.
        secret_password_clear_sync(
            key_schema(), nullptr, &failure.error, "service", entry.service.c_str(), "username", entry.account.c_str(), nullptr);
        if (failure.error)
            return Error::from_message(messages::COULD_NOT_REMOVE_KEY);
        return {};
    }
    if (!is_valid_key(trimmed))
        return Error::from_message(messages::KEY_NOT_VALID);
    std::string secret(trimmed);
    auto label = std::string(config::PRODUCT_NAME) + " " + entry.account;
    bool stored = secret_password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
        &failure.error, "service", entry.service.c_str(), "username", entry.account.c_str(), nullptr);
    if (!stored || failure.error)
        return Error::from_message(messages::COULD_NOT_SAVE_KEY);
    return {};
}

std::optional<std::string> stored_key(std::string const& provider)
{
    auto entry = key_entry(provider);
    if (entry.is_error())
        return std::nullopt;
    ErrorSlot failure;
    gchar* secret = secret_password_lookup_sync(key_schema(), nullptr, &failure.error, "service", entry.value().service.c_str(), "username",
        entry.value().account.c_str(), nullptr);
    if (!secret)
        return std::nullopt;
    std::string stored(secret);
    secret_password_free(secret);
    return usable_stored_key(stored);
}

}
