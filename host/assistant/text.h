#pragma once

#include "core/json.h"

#include <optional>
#include <string>
#include <string_view>

// Text rules shared by the assistant's back end: Unicode white space and control characters,
// the lossy reading of bytes from a tool, locale-free lower-casing and sorted compact JSON.
namespace quillary::assistant {

// The characters with the Unicode White_Space property (25 code points).
bool is_white_space(char32_t code_point);

// C0 controls, DEL and C1 controls (U+0000 to U+001F, U+007F to U+009F).
bool is_control(char32_t code_point);

// Reads the code point that starts at `offset` of valid UTF-8 and moves `offset` past it;
// nothing (and `offset` unchanged) at the end or at a byte that starts no valid sequence.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& offset);

// `text` without White_Space at either end. Bytes that are not valid UTF-8 count as text.
std::string_view trim_white_space(std::string_view text);

// Bytes decoded as UTF-8, each maximal invalid subpart replaced by one U+FFFD.
std::string decode_lossy(std::string_view bytes);

// Full Unicode lower-casing with the root locale's rules, whatever the process locale is.
// `text` must be valid UTF-8.
std::string lower_case(std::string_view text);

// Compact JSON with the members of every object in ascending byte order of their keys.
// Strings in `value` must be valid UTF-8 (true of every parsed value).
// The same value with the members of every object in ascending byte order of their keys.
Json to_sorted(Json const& value);
std::string sorted_compact_json(Json const& value);

}
