#pragma once

#include "core/result.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quillary::assistant {

// What `ai_fetch` gives: the address finally fetched and the body, as text or as a data URL.
struct Fetched {
    std::string url;
    std::string body;
};

struct FetchLimits {
    std::chrono::milliseconds connect { 8000 };
    std::chrono::milliseconds request { 20000 };
    // The root certificates trusted for HTTPS; the built-in set when empty.
    std::string_view ca_pem;
};

// Fetches one http or https address, following up to five redirects itself. Addresses on
// this machine or on a private network are refused unless they are on the host of `page`
// (of `url` when there is no page). `binary` asks for an image, given back as a data URL.
Result<Fetched> ai_fetch(std::string const& url, std::optional<std::string> const& page, bool binary, FetchLimits const& limits = {});

// The image type that the first bytes of `body` show, if any.
std::optional<std::string_view> image_mime(std::string_view body);

}
