/*
 * Resolves a host name to socket addresses within a time limit and refuses names that lead into
 * private networks. resolve_checked first tries the name as a numeric address and otherwise looks
 * it up on a separate thread, then passes each address found through is_private. The caller
 * receives the very addresses that were checked, so connecting to them needs no second look-up,
 * which could give a different answer. The Lookup record is shared by the caller and the thread,
 * and its mutex guards the result.
 */
#include "assistant/address_guard.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <thread>

namespace quillary::assistant {

namespace {

// Expects the address in host byte order, so that the first number of the dotted form is the
// highest byte.
bool is_private_ipv4(uint32_t a)
{
    auto in = [a](uint32_t network, int bits) { return (a >> (32 - bits)) == (network >> (32 - bits)); };
    // In order: 10/8, 127/8 (loopback), 169.254/16 (link-local), 172.16/12, 192.168/16 and
    // 100.64/10 (shared by carriers), then the all-zero and the broadcast address.
    return in(0x0A000000, 8) || in(0x7F000000, 8) || in(0xA9FE0000, 16) || in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0x64400000, 10)
        || a == 0 || a == 0xFFFFFFFF;
}

bool is_private_ipv6(unsigned char const* b)
{
    // An IPv4 address can be written inside IPv6, as in ::ffff:10.0.0.1. It is judged by its last
    // four bytes; otherwise this spelling would get past the IPv4 ranges.
    static constexpr unsigned char mapped_prefix[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF };
    if (std::memcmp(b, mapped_prefix, 12) == 0)
        return is_private_ipv4(uint32_t(b[12]) << 24 | uint32_t(b[13]) << 16 | uint32_t(b[14]) << 8 | b[15]);
    static constexpr unsigned char zeros[15] = {};
    // Covers :: (unspecified) and ::1 (loopback), which differ only in the last byte.
    if (std::memcmp(b, zeros, 15) == 0 && (b[15] == 0 || b[15] == 1))
        return true;
    unsigned first = unsigned(b[0]) << 8 | b[1];
    // Tests fc00::/7 and fe80::/10 on the first 16 bits: 0xFD12 & 0xFE00 is 0xFC00, so fd12:: is
    // private.
    return (first & 0xFE00) == 0xFC00 || (first & 0xFFC0) == 0xFE80;
}

// Held through a shared_ptr by the waiting caller and the look-up thread, so whichever finishes
// last frees it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done { false };
    int status { 0 };
    std::vector<ResolvedAddress> addresses;
};

// The system resolver's answer for `name`; `flags` as in its hints.
int look_up(std::string const& name, uint16_t port, int flags, std::vector<ResolvedAddress>& addresses)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    // Asking for one socket type keeps the resolver from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
    int status = getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found);
    for (auto* entry = found; status == 0 && entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6)
            continue;
        ResolvedAddress address;
        // Only IPv4 and IPv6 entries get this far, and sockaddr_storage has room for either. The
        // copy is needed because the list is freed below.
        std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        addresses.push_back(address);
    }
    if (found)
        freeaddrinfo(found);
    return status;
}

}

bool is_private(sockaddr const& address)
{
    if (address.sa_family == AF_INET)
        return is_private_ipv4(ntohl(reinterpret_cast<sockaddr_in const&>(address).sin_addr.s_addr));
    if (address.sa_family == AF_INET6)
        return is_private_ipv6(reinterpret_cast<sockaddr_in6 const&>(address).sin6_addr.s6_addr);
    return false;
}

// Takes addresses in text form only and looks nothing up. A host name gives false, so false does
// not mean that the name leads to a public address.
bool is_private(std::string_view text)
{
    // inet_pton needs a terminated string, which a string_view does not promise.
    std::string address(text);
    sockaddr_in v4 {};
    if (inet_pton(AF_INET, address.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        return is_private(reinterpret_cast<sockaddr const&>(v4));
    }
    sockaddr_in6 v6 {};
    if (inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        return is_private(reinterpret_cast<sockaddr const&>(v6));
    }
    return false;
}

std::string ResolvedAddress::text() const
{
    // Large enough for the longest IPv6 text with its terminator, and so for IPv4 too.
    char buffer[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in const&>(storage).sin_addr, buffer, sizeof buffer);
    else
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6 const&>(storage).sin6_addr, buffer, sizeof buffer);
    return buffer;
}

// Compares the address alone and ignores the port. Families must agree: an IPv4 address and its
// IPv6-mapped form count as different.
bool ResolvedAddress::same_ip(sockaddr const& other) const
{
    if (other.sa_family != storage.ss_family)
        return false;
    if (other.sa_family == AF_INET)
        return reinterpret_cast<sockaddr_in const&>(other).sin_addr.s_addr == reinterpret_cast<sockaddr_in const&>(storage).sin_addr.s_addr;
    if (other.sa_family == AF_INET6)
        return std::memcmp(&reinterpret_cast<sockaddr_in6 const&>(other).sin6_addr,
                   &reinterpret_cast<sockaddr_in6 const&>(storage).sin6_addr, sizeof(in6_addr))
            == 0;
    return false;
}

Result<std::vector<ResolvedAddress>> resolve_checked(std::string const& host, uint16_t port, bool exempt, std::chrono::milliseconds budget)
{
    std::string name = host;
    // URLs put IPv6 addresses in brackets, which the resolver does not accept: "[::1]" becomes
    // "::1".
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);

    auto lookup = std::make_shared<Lookup>();
    // Taken before the thread starts and given up only while waiting below, so the thread cannot
    // store its result unnoticed.
    std::unique_lock lock(lookup->mutex);
    // An address written in numbers is read without a look-up, so without the thread below.
    lookup->status = look_up(name, port, AI_NUMERICHOST, lookup->addresses);
    if (lookup->status != 0) {
        lookup->addresses.clear();
        // The system resolver cannot be given a time limit, so it runs on a thread of its own
        // that is left behind when the budget runs out.
        std::thread([lookup, name, port] {
            // The slow look-up fills a local list without holding the mutex. The lock is taken
            // just to hand the result over, so a caller whose time is up can wake and return.
            std::vector<ResolvedAddress> addresses;
            int status = look_up(name, port, 0, addresses);
            std::lock_guard lock(lookup->mutex);
            lookup->status = status;
            lookup->addresses = std::move(addresses);
            lookup->done = true;
            lookup->done_changed.notify_all();
        }).detach();
        // The condition on done covers spurious wake-ups. On a timeout the thread keeps its own
        // share of the record and finishes later, with nobody reading the result.
        if (!lookup->done_changed.wait_for(lock, budget, [&] { return lookup->done; }))
            return Error::from_errno("name resolution timed out", ETIMEDOUT);
    }
    if (lookup->status != 0 || lookup->addresses.empty())
        return Error::from_message("name resolution failed");
    // One private address among several is enough to refuse the whole name, since a connection
    // might pick that one. An exempt host skips the check but not the time limit.
    if (!exempt) {
        for (auto const& address : lookup->addresses) {
            if (is_private(address.address()))
                return Error::from_errno("private address", EACCES);
        }
    }
    // The explicit move is needed because the list is a member of the shared record and not a
    // local variable; by now the thread, if one ran, has stored its result and does not touch the
    // list again.
    return std::move(lookup->addresses);
}

}
