#pragma once

#include "core/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillary::assistant {

// An address parsed by the rules browsers use (the WHATWG URL standard). Every scheme is
// read far enough to tell a valid address from an invalid one; the http-like schemes are
// read in full.
struct Url {
    std::string scheme;
    std::string username;
    std::string password;
    // The serialised host: a lower-case ASCII domain, a dotted-decimal IPv4 address or an
    // IPv6 address in brackets. Absent for an address without an authority.
    std::optional<std::string> host;
    // Absent when none was written or when it is the scheme's default.
    std::optional<uint16_t> port;
    std::vector<std::string> path;
    // The path of an address that cannot serve as a base ("mailto:x").
    std::optional<std::string> opaque_path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    bool is_special() const;
    // The port to connect to: the written one, else the scheme's default.
    uint16_t effective_port() const;
    // The address as text; without the fragment when asked, as a request line wants it.
    std::string serialise(bool with_fragment = true) const;
};

// Parses `input` as an absolute address or as a reference against `base`. Nothing when the
// text is no valid address.
std::optional<Url> parse_url(std::string_view input, Url const* base = nullptr);

// The longest address that is read (2 MiB, as browsers allow).
inline constexpr std::size_t LONGEST_ADDRESS = 2 * 1024 * 1024;

// An absolute http or https address with a host, or one of the sentences "Invalid address."
// and "Use an http or https address.".
Result<Url> http_url(std::string_view text);

// The host parser on its own, for a special scheme: the serialised host or nothing.
std::optional<std::string> parse_host(std::string_view input);

}
