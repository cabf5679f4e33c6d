/*
 * Answers a request path with a file from an in-memory table of Brotli-compressed data.
 * serve_built_in_file cleans the path, tries a short list of names that ends with the root page,
 * and takes the first that is present and expands. The content type then comes from the requested
 * name and the body together. Pages whose found name ends in .html also get a security policy that
 * lists the table's script hashes.
 */
#include "core/built_in_files.h"

#include "core/config.h"
#include "core/file_writer.h"
#include "core/hex.h"

#include <algorithm>
#include <brotli/decode.h>
#include <cctype>

namespace quillary {

namespace {

std::optional<Bytes> expand(std::span<std::uint8_t const> compressed)
{
    // Starts at 64 bytes or more, because doubling a size of zero would never make room.
    Bytes out(std::max<std::size_t>(compressed.size(), 64));
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state)
        return std::nullopt;
    std::size_t available_in = compressed.size();
    std::uint8_t const* next_in = compressed.data();
    std::size_t produced = 0;
    BrotliDecoderResult result;
    do {
        // Grows only when full: 100 compressed bytes give room for 100, then 200, then 400.
        if (produced == out.size())
            out.resize(out.size() * 2);
        std::size_t available_out = out.size() - produced;
        // Worked out anew each round, since resize may move the buffer. The input pointer and
        // count are advanced by the decoder and carry over.
        std::uint8_t* next_out = out.data() + produced;
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
        produced = out.size() - available_out;
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    BrotliDecoderDestroyInstance(state);
    // Input that stops short ends the loop asking for more and is refused, as are bytes left over
    // after the stream.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0)
        return std::nullopt;
    out.resize(produced);
    return out;
}

// Invalid UTF-8 sequences become U+FFFD, one per offending byte.
std::string make_valid_utf8(std::string const& text)
{
    std::string out;
    std::size_t i = 0;
    auto const* bytes = reinterpret_cast<unsigned char const*>(text.data());
    while (i < text.size()) {
        unsigned char lead = bytes[i];
        // The high bits of the lead byte give the length; 0 marks a byte that cannot start a
        // sequence.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (bytes[i + k] & 0xC0) == 0x80;
        if (valid && length > 1) {
            // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x1F, giving 3, and
            // adding the low six bits of A9 gives 0xE9.
            unsigned code = lead & (0xFF >> (length + 1));
            for (std::size_t k = 1; k < length; ++k)
                code = (code << 6) | (bytes[i + k] & 0x3F);
            // The smallest code that needs each length. C0 AF decodes to 0x2F, below 0x80, so this
            // overlong form is refused, as are surrogates and codes above 0x10FFFF.
            unsigned const minimum[] = { 0, 0, 0x80, 0x800, 0x10000 };
            valid = code >= minimum[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        }
        if (!valid) {
            out += "\xEF\xBF\xBD";
            // Moves on by one byte only, so the bytes after it are judged afresh: C0 AF becomes
            // two replacement characters.
            ++i;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}

// Paths must match exactly. A file that fails to expand looks the same as a missing one, so the
// caller tries its next candidate.
std::optional<Bytes> find_and_expand(BuiltInFiles const& table, std::string const& path)
{
    for (auto const& file : table.files) {
        if (file.path == path)
            return expand(file.data);
    }
    return std::nullopt;
}

// `prefix` must be in lower case, as only the body's bytes are lowered. White space before it is
// skipped.
bool starts_with_ignoring_case(Bytes const& bytes, std::string_view prefix)
{
    std::size_t start = 0;
    while (start < bytes.size() && std::isspace(bytes[start]))
        ++start;
    if (bytes.size() - start < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(bytes[start + i]) != prefix[i])
            return false;
    }
    return true;
}

std::string content_type_for(std::string_view requested, Bytes const& body)
{
    if (requested.ends_with(".svg"))
        return "image/svg+xml";
    // Looked at before the script and style endings, so that a missing /app.js answered with the
    // root page is labelled as HTML and not as a script.
    if (starts_with_ignoring_case(body, "<!doctype html") || starts_with_ignoring_case(body, "<html"))
        return "text/html";
    auto signature
        = [&](std::string_view magic) { return body.size() >= magic.size() && std::equal(magic.begin(), magic.end(), body.begin()); };
    if (signature("wOFF") || signature("wOF2"))
        return "application/font-woff";
    if (requested.ends_with(".css"))
        return "text/css";
    if (requested.ends_with(".js") || requested.ends_with(".mjs"))
        return "text/javascript";
    if (requested.ends_with(".html"))
        return "text/html";
    if (requested.ends_with(".json"))
        return "application/json";
    if (requested.ends_with(".png"))
        return "image/png";
    return "application/octet-stream";
}

}

// Hashes are added as they stand, each after a space, so the table must hold them in the quoted
// form a policy expects.
std::string page_content_security_policy(BuiltInFiles const& table)
{
    std::string policy(config::CONTENT_SECURITY_POLICY);
    policy += "; script-src 'self'";
    for (auto hash : table.script_hashes) {
        policy += ' ';
        policy += hash;
    }
    return policy;
}

// \"/docs/\" becomes \"docs\" and tries /docs, /docs.html, /docs/index.html and /index.html in
// that order. \"/\" becomes empty and so index.html.
ServedFile serve_built_in_file(BuiltInFiles const& table, std::string_view request_path)
{
    std::string path(request_path);
    if (path.ends_with('/'))
        path.pop_back();
    // Decoding comes first because percent escapes can produce bytes that are not valid UTF-8.
    path = make_valid_utf8(percent_decode(path));
    if (path.empty())
        path = "index.html";
    else if (path.starts_with('/'))
        path.erase(0, 1);

    std::string const candidates[] = { "/" + path, "/" + path + ".html", "/" + path + "/index.html", "/index.html" };
    // Stays without path and body when not even the root page is found.
    ServedFile served;
    for (auto const& candidate : candidates) {
        auto body = find_and_expand(table, candidate);
        if (!body)
            continue;
        served.path = candidate;
        served.body = std::move(*body);
        break;
    }
    served.content_type = content_type_for(request_path, served.body);
    // Goes by the name that was found, not the one requested, so a fallback page gets its policy
    // too.
    if (served.path.ends_with(".html"))
        served.content_security_policy = page_content_security_policy(table);
    return served;
}

}
