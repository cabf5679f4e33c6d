#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillary::assistant {

// The host of an address of a scheme without special rules, percent-encoded as written.
std::optional<std::string> parse_opaque_host(std::string_view input);

// The IPv4 forms browsers accept: one to four parts, each decimal, octal (leading 0) or
// hexadecimal (leading 0x), the last filling the remaining bytes.
std::optional<uint32_t> parse_ipv4(std::string_view input);
std::optional<std::array<uint16_t, 8>> parse_ipv6(std::string_view input);
std::string serialise_ipv4(uint32_t address);
// The shortest form: lower-case hexadecimal, the first longest run of two or more zero
// groups written as "::".
std::string serialise_ipv6(std::array<uint16_t, 8> const& address);

}
