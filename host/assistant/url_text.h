#pragma once

#include "core/hex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillary::assistant {

// The port a scheme implies, for the schemes that have one.
std::optional<uint16_t> default_port(std::string_view scheme);
// http, https, ws, wss, ftp and file, whose addresses follow the stricter rules.
bool special_scheme(std::string_view scheme);

// The percent-encode sets of the URL standard; bytes outside printable ASCII are in all.
enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };
void append_encoded(std::string& out, unsigned char c, EncodeSet set);

using quillary::hex_value;

}
