#pragma once

#include "core/result.h"

#include <chrono>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <vector>

namespace quillary::assistant {

// Whether a connection to this address is refused unless the user's own page lives there:
// loopback, private, link-local, shared and unspecified addresses, and IPv4-mapped IPv6
// forms of them.
bool is_private(sockaddr const& address);
// The same for an address written as text; text that is no IP address is not private.
bool is_private(std::string_view address);

struct ResolvedAddress {
    sockaddr_storage storage {};
    socklen_t length { 0 };

    sockaddr const& address() const { return reinterpret_cast<sockaddr const&>(storage); }
    // The numeric form, IPv6 without brackets.
    std::string text() const;
    bool same_ip(sockaddr const& other) const;
};

// Resolves `host` (a domain, a dotted IPv4 address or a bracketed IPv6 address) with the
// system resolver, waiting at most `budget`. Unless `exempt`, fails when any address found is
// private, even when others are not. The error names the cause; callers show their own text.
Result<std::vector<ResolvedAddress>> resolve_checked(std::string const& host, uint16_t port, bool exempt, std::chrono::milliseconds budget);

}
