/*
 * Holds the character and scheme rules of addresses and puts a parsed Url back together as text.
 * append_encoded decides byte by byte what has to be escaped, and default_port is the table behind
 * both special_scheme and effective_port. http_url wraps the parser for callers that accept web
 * addresses alone, turning its empty result into a message.
 */
#include "assistant/url_text.h"

#include "assistant/url.h"

namespace quillary::assistant {

namespace {

bool in_set(unsigned char c, EncodeSet set)
{
    // Comes before the sets, so a character beyond ASCII is escaped one byte at a time: é gives
    // "%C3%A9". No set below contains '%', so existing escapes are not escaped again.
    if (c < 0x20 || c > 0x7E)
        return true;
    auto any_of = [c](std::string_view chars) { return chars.find(static_cast<char>(c)) != std::string_view::npos; };
    switch (set) {
    case EncodeSet::C0Control:
        return false;
    case EncodeSet::Fragment:
        return any_of(" \"<>`");
    case EncodeSet::Query:
        return any_of(" \"#<>");
    case EncodeSet::SpecialQuery:
        return any_of(" \"#<>'");
    case EncodeSet::Path:
        return any_of(" \"#<>?`{}");
    case EncodeSet::Userinfo:
        return any_of(" \"#<>?^`{}/:;=@[\\]|");
    }
    return false;
}

}

std::optional<uint16_t> default_port(std::string_view scheme)
{
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    if (scheme == "ftp")
        return 21;
    return std::nullopt;
}

bool special_scheme(std::string_view scheme)
{
    // "file" has no port and must be named separately.
    return default_port(scheme).has_value() || scheme == "file";
}

void append_encoded(std::string& out, unsigned char c, EncodeSet set)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    if (!in_set(c, set)) {
        out += static_cast<char>(c);
        return;
    }
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
}

bool Url::is_special() const
{
    return special_scheme(scheme);
}

uint16_t Url::effective_port() const
{
    return port.value_or(default_port(scheme).value_or(0));
}

std::string Url::serialise(bool with_fragment) const
{
    std::string out = scheme + ":";
    if (host) {
        out += "//";
        if (!username.empty() || !password.empty()) {
            out += username;
            if (!password.empty())
                out += ":" + password;
            out += "@";
        }
        out += *host;
        if (port)
            out += ":" + std::to_string(*port);
    } else if (!opaque_path && path.size() > 1 && path[0].empty()) {
        // Without this, an empty first segment would write "//" and the next segment would be read
        // back as a host. The segments "" and "x" give "/.//x".
        out += "/.";
    }
    if (opaque_path) {
        out += *opaque_path;
    } else {
        for (auto const& segment : path)
            out += "/" + segment;
    }
    // A query that is present but empty still writes its "?", which keeps it distinct from an
    // absent one.
    if (query)
        out += "?" + *query;
    if (with_fragment && fragment)
        out += "#" + *fragment;
    return out;
}

Result<Url> http_url(std::string_view text)
{
    // Longer than any address a browser opens: it is refused before the parser copies it.
    if (text.size() > LONGEST_ADDRESS)
        return Error::from_message("Invalid address.");
    auto url = parse_url(text);
    if (!url)
        return Error::from_message("Invalid address.");
    if ((url->scheme != "http" && url->scheme != "https") || !url->host)
        return Error::from_message("Use an http or https address.");
    return std::move(*url);
}

}
