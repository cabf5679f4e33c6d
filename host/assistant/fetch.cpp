#include "assistant/fetch.h"

#include "assistant/address_guard.h"
#include "assistant/ca_bundle.h"
#include "assistant/http_client.h"
#include "assistant/text.h"
#include "assistant/url.h"
#include "assistant/utf8.h"

#include <cstdint>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillary::assistant {

namespace {

constexpr int request_budget = 6;
constexpr size_t text_cap = 2 * 1024 * 1024;
constexpr size_t image_cap = 3 * 1024 * 1024;
constexpr size_t svg_window = 600;
// What an answer adds around its body: the record's other member and the envelope.
constexpr size_t answer_room = 4096;

constexpr char const* user_agent
    = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15";
constexpr char const* text_accept = "Accept: text/html,application/json,text/css,*/*;q=0.5";
constexpr char const* image_accept = "Accept: image/*,*/*;q=0.5";
constexpr char const* accept_language = "Accept-Language: en-US,en;q=0.9,pt-BR;q=0.6";

Error unreachable()
{
    return Error::from_message("Could not reach the address. Check the URL and the connection.");
}

constexpr size_t huge_page = 2 * 1024 * 1024;

// The capacity to give a buffer of at least `length` bytes. A large one is rounded so that the
// allocator maps it on its own in whole huge pages; such a mapping starts on a huge page's
// boundary, a few bytes before the buffer, and the system can back it with huge pages.
size_t buffer_capacity(size_t length)
{
    constexpr size_t allocator_room = 64;
    if (length < huge_page / 2)
        return length;
    return (length + allocator_room + huge_page - 1) / huge_page * huge_page - allocator_room;
}

// Maps the first `length` bytes of a buffer's pages in one call, in huge pages where whole ones
// fit. Filled as the body arrives, a buffer of megabytes would otherwise take one page fault for
// each small page, and those are dear on a virtual machine. Only hints: where the system cannot,
// the pages come at first use as before.
void map_ahead(char* data, size_t length)
{
    static auto const page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    auto start = reinterpret_cast<uintptr_t>(data);
    auto huge_end = (start + length) & ~(huge_page - 1);
    if (length >= huge_page / 2 && huge_end > (start & ~(page - 1)))
        madvise(reinterpret_cast<void*>(start & ~(page - 1)), huge_end - (start & ~(page - 1)), MADV_HUGEPAGE);
    auto begin = (start + page - 1) & ~(page - 1);
    auto end = (start + length) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

struct Transfer {
    CURL* handle { nullptr };
    ResponseHead head;
    std::string body;
    size_t cap { 0 };
    bool too_large { false };
    std::vector<ResolvedAddress> const* allowed { nullptr };
};

size_t on_body(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    size_t length = size * count;
    if (transfer.body.empty()) {
        // The announced length only sizes the buffer; what counts is what arrives. A text
        // body becomes the answer where it is: the room beyond it is for its escapes and the
        // record around it, and is only touched when used.
        curl_off_t announced = -1;
        curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > 0) {
            size_t expected = std::min(static_cast<size_t>(announced), transfer.cap + 1);
            transfer.body.reserve(buffer_capacity(expected + expected / 16 + answer_room));
            map_ahead(transfer.body.data(), expected);
        }
    }
    size_t room = transfer.cap + 1 - transfer.body.size();
    transfer.body.append(data, std::min(length, room));
    if (transfer.body.size() > transfer.cap) {
        transfer.too_large = true;
        return 0;
    }
    return length;
}

// The last line of defence: a socket is only opened to an address that passed the guard.
curl_socket_t on_open_socket(void* user, curlsocktype purpose, curl_sockaddr* address)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (purpose != CURLSOCKTYPE_IPCXN)
        return CURL_SOCKET_BAD;
    bool allowed = false;
    for (auto const& candidate : *transfer.allowed)
        allowed = allowed || candidate.same_ip(address->addr);
    if (!allowed)
        return CURL_SOCKET_BAD;
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

struct Answer {
    long status;
    std::optional<std::string> location;
    std::string body;
};

Result<Answer> request(Url const& target, bool binary, bool exempt, FetchLimits const& limits)
{
    auto started = std::chrono::steady_clock::now();
    auto addresses = resolve_checked(*target.host, target.effective_port(), exempt, limits.request);
    if (addresses.is_error())
        return unreachable();
    auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(limits.request - (std::chrono::steady_clock::now() - started));
    if (remaining.count() <= 0)
        return unreachable();

    Transfer transfer;
    transfer.cap = binary ? image_cap : text_cap;
    transfer.allowed = &addresses.value();
    transfer.head.abort_from_status = 300;

    auto client = make_client(limits.ca_pem.empty() ? built_in_ca_bundle() : limits.ca_pem);
    CURL* h = client.get();
    transfer.handle = h;
    std::string address = target.serialise(false);
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, user_agent);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));

    // Pin the name to the addresses that were checked: curl never looks it up again.
    std::string pinned = target.host->starts_with('[') ? "" : *target.host + ":" + std::to_string(target.effective_port()) + ":";
    for (size_t i = 0; i < addresses.value().size() && !pinned.empty(); ++i) {
        auto const& entry = addresses.value()[i];
        pinned += (i ? "," : "") + (entry.storage.ss_family == AF_INET6 ? "[" + entry.text() + "]" : entry.text());
    }
    auto resolve = make_header_list(pinned.empty() ? std::vector<std::string> {} : std::vector { pinned });
    curl_easy_setopt(h, CURLOPT_RESOLVE, resolve.get());
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, &transfer);

    auto headers = make_header_list({ binary ? image_accept : text_accept, accept_language });
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    watch_head(h, transfer.head);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);

    CURLcode code = curl_easy_perform(h);
    if (transfer.too_large)
        return Error::from_message("The content of the address is too large.");
    if (!transfer.head.complete)
        return unreachable();
    if (code != CURLE_OK && transfer.head.status < 300)
        return Error::from_message("Reading the address was interrupted.");
    return Answer { transfer.head.status, transfer.head.header("Location"), std::move(transfer.body) };
}

// The data URL of an image, written once into a buffer with room for the answer around it.
std::string data_url(std::string_view mime, std::string_view bytes)
{
    std::string const prefix = "data:" + std::string(mime) + ";base64,";
    size_t encoded = 4 * ((bytes.size() + 2) / 3);
    std::string out;
    out.reserve(buffer_capacity(prefix.size() + encoded + answer_room));
    map_ahead(out.data(), prefix.size() + encoded);
    out = prefix;
    out.resize(prefix.size() + encoded);
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + prefix.size()),
        reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(prefix.size() + static_cast<size_t>(written));
    return out;
}

}

std::optional<std::string_view> image_mime(std::string_view body)
{
    auto starts = [&](size_t minimum, std::string_view prefix) { return body.size() >= minimum && body.starts_with(prefix); };
    using namespace std::string_view_literals;
    if (starts(4, "\x89PNG"sv))
        return "image/png";
    if (starts(2, "\xFF\xD8"sv))
        return "image/jpeg";
    if (starts(4, "GIF8"sv))
        return "image/gif";
    if (starts(4, "\x00\x00\x01\x00"sv))
        return "image/x-icon";
    if (body.size() >= 13 && body.starts_with("RIFF") && body.substr(8, 4) == "WEBP")
        return "image/webp";
    // Lower-casing by Unicode rules maps no character other than ASCII letters onto "<svg",
    // so the ASCII fold of the decoded window finds the same root.
    std::string window = decode_lossy(body.substr(0, svg_window));
    for (auto& c : window) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (window.find("<svg") != std::string::npos)
        return "image/svg+xml";
    return std::nullopt;
}

Result<Fetched> ai_fetch(std::string const& url, std::optional<std::string> const& page, bool binary, FetchLimits const& limits)
{
    auto target = TRY(http_url(url));
    auto page_url = page ? TRY(http_url(*page)) : target;
    std::string const page_host = *page_url.host;

    for (int requests = 1;; ++requests) {
        bool exempt = *target.host == page_host;
        auto answer = TRY(request(target, binary, exempt, limits));
        if (answer.status >= 400)
            return Error::from_message("The address answered HTTP " + std::to_string(answer.status) + ".");
        if (answer.status >= 300) {
            if (!answer.location)
                return Error::from_message("Redirect without a destination.");
            auto resolved = parse_url(*answer.location, &target);
            if (!resolved)
                return Error::from_message("Invalid redirect.");
            target = TRY(http_url(resolved->serialise()));
            if (requests == request_budget)
                return Error::from_message("The address redirects too many times.");
            continue;
        }
        if (!binary)
            return Fetched { target.serialise(), is_valid_utf8(answer.body) ? std::move(answer.body) : decode_lossy(answer.body) };
        auto mime = image_mime(answer.body);
        if (!mime)
            return Error::from_message("The address did not return an image.");
        return Fetched { target.serialise(), data_url(*mime, answer.body) };
    }
}

}
