#include "assistant/vault.h"
#include "assistant/messages.h"
#include "assistant/text.h"
#include "core/config.h"

#include <algorithm>
#include <dlfcn.h>
#include <libsecret/secret.h>
#include <vector>

namespace quillary::assistant {

namespace {

// The secret store's client library, loaded at the first use of a key rather than with the
// program: with the libraries it brings (GIO and a dozen below it) it costs a process that
// only fetches or installs about a third of its start. Never unloaded, as its types stay
// registered.
struct SecretLibrary {
    decltype(&secret_schema_new) schema_new;
    decltype(&secret_password_lookup_sync) lookup_sync;
    decltype(&secret_password_store_sync) store_sync;
    decltype(&secret_password_clear_sync) clear_sync;
    decltype(&secret_password_free) password_free;
    decltype(&secret_attributes_build) attributes_build;
    decltype(&secret_service_search_sync) search_sync;
    decltype(&secret_item_get_secret) item_secret;
    decltype(&secret_value_get_text) value_text;
    decltype(&secret_value_unref) value_unref;
    // GObject's, found through the library that brings it.
    decltype(&g_object_unref) object_unref;
    SecretSchema const* key_schema;
};

// The library with the schema of our items, or nothing when it cannot be loaded (the store
// then fails as it does without a secret service).
SecretLibrary const* secret_library()
{
    static SecretLibrary const* const library = []() -> SecretLibrary const* {
        void* handle = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return nullptr;
        auto symbol = [handle]<typename Function>(Function& function, char const* name) {
            function = reinterpret_cast<Function>(dlsym(handle, name));
            return function != nullptr;
        };
        auto* loaded = new SecretLibrary {};
        if (!symbol(loaded->schema_new, "secret_schema_new") || !symbol(loaded->lookup_sync, "secret_password_lookup_sync")
            || !symbol(loaded->store_sync, "secret_password_store_sync") || !symbol(loaded->clear_sync, "secret_password_clear_sync")
            || !symbol(loaded->password_free, "secret_password_free") || !symbol(loaded->attributes_build, "secret_attributes_build")
            || !symbol(loaded->search_sync, "secret_service_search_sync") || !symbol(loaded->item_secret, "secret_item_get_secret")
            || !symbol(loaded->value_text, "secret_value_get_text") || !symbol(loaded->value_unref, "secret_value_unref")
            || !symbol(loaded->object_unref, "g_object_unref")) {
            delete loaded;
            return nullptr;
        }
        // Items are found by their two attributes alone, so that an entry written by another
        // client for the same service and account is the same entry.
        loaded->key_schema = loaded->schema_new("io.quillary.desktop.ProviderKey", SECRET_SCHEMA_DONT_MATCH_NAME, "service",
            SECRET_SCHEMA_ATTRIBUTE_STRING, "username", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
        return loaded;
    }();
    return library;
}

struct ErrorSlot {
    GError* error { nullptr };
    ~ErrorSlot()
    {
        if (error)
            g_error_free(error);
    }
};

// The items of `entry` as the store holds them now, each with its text, or nothing for one whose
// collection stays locked; nothing at all when the store cannot be searched. Nothing is unlocked
// for this read, so it never asks the user anything.
using ItemTexts = std::vector<std::optional<std::string>>;
std::optional<ItemTexts> items_now(SecretLibrary const& secrets, KeyEntry const& entry)
{
    GHashTable* attributes
        = secrets.attributes_build(secrets.key_schema, "service", entry.service.c_str(), "username", entry.account.c_str(), nullptr);
    ErrorSlot failure;
    GList* items = secrets.search_sync(nullptr, secrets.key_schema, attributes,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), nullptr, &failure.error);
    g_hash_table_unref(attributes);
    std::optional<ItemTexts> texts;
    if (!failure.error)
        texts.emplace();
    for (GList* item = items; item && texts; item = item->next) {
        SecretValue* value = secrets.item_secret(static_cast<SecretItem*>(item->data));
        char const* text = value ? secrets.value_text(value) : nullptr;
        texts->push_back(text ? std::optional<std::string>(text) : std::nullopt);
        if (value)
            secrets.value_unref(value);
    }
    g_list_free_full(items, secrets.object_unref);
    return texts;
}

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
    auto const* secrets = secret_library();
    ErrorSlot failure;
    if (trimmed.empty()) {
        // Nothing removed (no entry) is a success. The client reports a dismissed prompt to unlock
        // the key's collection the same way, so only a store left without the entry is done.
        if (!secrets)
            return Error::from_message(messages::COULD_NOT_REMOVE_KEY);
        secrets->clear_sync(
            secrets->key_schema, nullptr, &failure.error, "service", entry.service.c_str(), "username", entry.account.c_str(), nullptr);
        if (failure.error)
            return Error::from_message(messages::COULD_NOT_REMOVE_KEY);
        auto left = items_now(*secrets, entry);
        if (!left || !left->empty())
            return Error::from_message(messages::COULD_NOT_REMOVE_KEY);
        return {};
    }
    if (!is_valid_key(trimmed))
        return Error::from_message(messages::KEY_NOT_VALID);
    if (!secrets)
        return Error::from_message(messages::COULD_NOT_SAVE_KEY);
    std::string secret(trimmed);
    auto label = std::string(config::PRODUCT_NAME) + " " + entry.account;
    bool stored = secrets->store_sync(secrets->key_schema, SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
        &failure.error, "service", entry.service.c_str(), "username", entry.account.c_str(), nullptr);
    if (!stored || failure.error)
        return Error::from_message(messages::COULD_NOT_SAVE_KEY);
    // A prompt of the store that the user dismissed (to unlock or create the collection, or to
    // let the item in) ends the write without an error: only a key the store now holds is saved.
    auto now = items_now(*secrets, entry);
    if (!now || std::ranges::find(*now, std::optional(secret)) == now->end())
        return Error::from_message(messages::COULD_NOT_SAVE_KEY);
    return {};
}

std::optional<std::string> stored_key(std::string const& provider)
{
    auto entry = key_entry(provider);
    auto const* secrets = secret_library();
    if (entry.is_error() || !secrets)
        return std::nullopt;
    ErrorSlot failure;
    gchar* secret = secrets->lookup_sync(secrets->key_schema, nullptr, &failure.error, "service", entry.value().service.c_str(), "username",
        entry.value().account.c_str(), nullptr);
    if (!secret)
        return std::nullopt;
    std::string stored(secret);
    secrets->password_free(secret);
    return usable_stored_key(stored);
}

}
