#pragma once

#include <curl/curl.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillary::assistant {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlDeleter>;

// A fresh client for one request, with what every request of the assistant shares: only the
// given root certificates are trusted (no file or folder of the system), no proxy whatever
// the environment says, HTTP/1.1, only http and https, and gzip offered and undone. The
// certificates are borrowed: they must outlive the client.
CurlHandle make_client(std::string_view ca_pem);

CurlList make_header_list(std::vector<std::string> const& lines);

// What arrived of an answer: the status and headers of the last header block, and whether
// that block was complete. A header callback fills it in.
struct ResponseHead {
    long status { 0 };
    bool complete { false };
    std::vector<std::pair<std::string, std::string>> headers;
    // Stop the transfer once a complete head has a status at or above this (the body of
    // such an answer is never read).
    long abort_from_status { 1000 };

    // The first header of that name, compared without regard to ASCII case.
    std::optional<std::string> header(std::string_view name) const;
};

// Installs the header callback that fills `head`.
void watch_head(CURL* handle, ResponseHead& head);

}
