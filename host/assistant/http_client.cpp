/*
 * Sets up curl clients with the assistant's shared options and collects the head of each answer.
 * `watch_head` ties a ResponseHead to a client; during the transfer curl calls `on_header` once
 * for each header line, which fills it in and may stop the transfer.
 */
#include "assistant/http_client.h"

#include <mutex>

namespace quillary::assistant {

namespace {

std::string_view trim_spaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // curl hands over header lines with their line end, so CR and LF are removed here too.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

bool equals_ascii_case_insensitive(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// curl takes a return value other than the number of bytes given as an error and ends the
// transfer.
size_t on_header(char* data, size_t size, size_t count, void* user)
{
    auto& head = *static_cast<ResponseHead*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new answer begins (after an interim one or a followed redirect).
        head = ResponseHead { 0, false, {}, head.abort_from_status };
        // In `HTTP/1.1 404 Not Found` the digits after the first space give 404; reading stops at
        // the next space.
        auto space = line.find(' ');
        if (space != std::string_view::npos) {
            long status = 0;
            for (size_t i = space + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
                status = status * 10 + (line[i] - '0');
            head.status = status;
        }
        return line.size();
    }
    // A blank line ends a header block. A status below 200 is interim and another block follows,
    // so it does not complete the head.
    if (trim_spaces(line).empty()) {
        if (head.status >= 200)
            head.complete = true;
        // With a limit of 400, a 404 stops here before its body, with status and headers already
        // stored. The default of 1000 lies above any three-digit status.
        if (head.complete && head.status >= head.abort_from_status)
            return 0;
        return line.size();
    }
    // Only the first colon separates, so a value such as a URL keeps its own.
    auto colon = line.find(':');
    if (colon != std::string_view::npos)
        head.headers.emplace_back(std::string(trim_spaces(line.substr(0, colon))), std::string(trim_spaces(line.substr(colon + 1))));
    return line.size();
}

}

std::optional<std::string> ResponseHead::header(std::string_view name) const
{
    for (auto const& [key, value] : headers) {
        if (equals_ascii_case_insensitive(key, name))
            return value;
    }
    return std::nullopt;
}

CurlHandle make_client(std::string_view ca_pem)
{
    static std::once_flag initialised;
    // The global setup must come before the first handle and run once, even when several threads
    // make clients together.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    CurlHandle handle(curl_easy_init());
    CURL* h = handle.get();
    // The certificates outlive the client (see the header): curl reads them where they are, and
    // only for an https address, instead of copying a few hundred kilobytes for every request.
    curl_blob blob { const_cast<char*>(ca_pem.data()), ca_pem.size(), CURL_BLOB_NOCOPY };
    curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
    // Null clears the certificate paths that were built into curl.
    curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip");
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 256L * 1024);
    return handle;
}

CurlList make_header_list(std::vector<std::string> const& lines)
{
    // curl copies each line, so `lines` may go away, but the list must live until the transfer
    // ends.
    curl_slist* list = nullptr;
    for (auto const& line : lines)
        list = curl_slist_append(list, line.c_str());
    return CurlList(list);
}

// curl keeps only the address of `head`, which must stay in place until the transfer is over.
void watch_head(CURL* handle, ResponseHead& head)
{
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &head);
}

}
