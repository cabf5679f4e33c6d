#pragma once

#include "core/result.h"

#include <optional>
#include <string>
#include <string_view>

// Provider keys in the desktop secret store, and nowhere else.
namespace quillary::assistant {

inline constexpr std::size_t LONGEST_KEY = 400;

// The secret-store entry of a key provider ("openai" or "openrouter").
struct KeyEntry {
    std::string service;
    std::string account;
};

// The entry of `provider`, or "Unknown provider." for any other id.
Result<KeyEntry> key_entry(std::string const& provider);

// Saves `key` trimmed of white space, or removes the stored key when nothing is left.
Result<void> set_key(std::string const& provider, std::string const& key);

// The stored key of `provider`, trimmed of white space; nothing when there is none, when the
// store fails, and when the key is empty or holds a line break or another control character,
// so that no such character ever reaches a request header.
std::optional<std::string> stored_key(std::string const& provider);

// Whether a trimmed key may be saved: 1 to 400 bytes, no white space, no control character.
bool is_valid_key(std::string_view trimmed);

// What a stored text gives as a key (the rules of `stored_key` without the store).
std::optional<std::string> usable_stored_key(std::string_view stored);

}
