#include "core/command.h"

#include "core/main_thread.h"
#include "core/utf8.h"

#include <array>
#include <charconv>
#include <vector>

namespace quillary {

Reply::~Reply()
{
    if (!m_answered.load())
        fail("The call ended without an answer.");
}

void Reply::succeed(Json const& value)
{
    std::string text;
    // Room for the envelope, which is then written around the value in place.
    text.reserve(ENVELOPE_ROOM);
    bool written = false;
    try {
        written = write_json(value, text);
        if (!written)
            value.dump();
    } catch (std::exception const& error) {
        fail(error.what());
        return;
    }
    if (!written) {
        fail("The answer could not be written as JSON.");
        return;
    }
    deliver(true, std::move(text));
}

void Reply::fail(std::string const& text)
{
    std::string json;
    try {
        json = Json(text).dump();
    } catch (std::exception const&) {
        // The failure text itself holds invalid UTF-8; replace the bad bytes rather than
        // leave the call unanswered.
        json = Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    deliver(false, std::move(json));
}

void Reply::deliver(bool ok, std::string json)
{
    if (m_answered.exchange(true))
        return;
    post_to_main([sink = std::move(m_sink), ok, json = std::move(json)]() mutable { sink(ok, std::move(json)); });
}

std::string envelope(bool ok, std::string json)
{
    json.insert(0, ok ? "{\"ok\":true,\"value\":" : "{\"ok\":false,\"error\":");
    json += '}';
    return json;
}

namespace {

// The bytes that stand for themselves in a JSON string: everything but the quote, the
// backslash and the control characters, and bytes from 0x80 once their sequence is valid.
constexpr std::array<bool, 256> plain_bytes()
{
    std::array<bool, 256> plain {};
    for (int c = 0x20; c < 0x80; ++c)
        plain[c] = c != '"' && c != '\\';
    return plain;
}

constexpr auto PLAIN = plain_bytes();

bool write_string(std::string_view text, std::string& out)
{
    static constexpr char hex[] = "0123456789abcdef";
    // Room for the quotes and what closes the value around it.
    out.reserve(out.size() + text.size() + ENVELOPE_ROOM);
    out += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t run = at;
        while (run < text.size() && PLAIN[static_cast<unsigned char>(text[run])])
            ++run;
        out.append(text.data() + at, run - at);
        at = run;
        if (at == text.size())
            break;
        auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            auto sequence = utf8_sequence_at(text, at);
            if (!sequence.valid)
                return false;
            out.append(text.data() + at, sequence.length);
            at += sequence.length;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        ++at;
    }
    out += '"';
    return true;
}

}

bool write_json(Json const& value, std::string& out)
{
    // One entry per open array or object: the container and how far it was written.
    struct Open {
        Json const* container;
        std::size_t next;
    };
    std::vector<Open> open;
    Json const* current = &value;
    for (;;) {
        if (current) {
            switch (current->type()) {
            case Json::value_t::object:
            case Json::value_t::array:
                out += current->is_object() ? '{' : '[';
                open.push_back(Open { current, 0 });
                break;
            case Json::value_t::string:
                if (!write_string(current->get_ref<std::string const&>(), out))
                    return false;
                break;
            case Json::value_t::number_integer: {
                char digits[24];
                auto end = std::to_chars(digits, digits + sizeof(digits), current->get<std::int64_t>()).ptr;
                out.append(digits, end);
                break;
            }
            case Json::value_t::number_unsigned: {
                char digits[24];
                auto end = std::to_chars(digits, digits + sizeof(digits), current->get<std::uint64_t>()).ptr;
                out.append(digits, end);
                break;
            }
            default:
                // Nulls, booleans, floating point numbers (in the library's own shortest form)
                // and byte strings: short, and written by the library.
                out += current->dump();
            }
            current = nullptr;
        }
        if (open.empty())
            return true;
        auto& top = open.back();
        auto const& container = *top.container;
        if (top.next == container.size()) {
            out += container.is_object() ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (top.next > 0)
            out += ',';
        if (container.is_object()) {
            auto const& member = *(container.get_ref<Json::object_t const&>().begin() + static_cast<std::ptrdiff_t>(top.next));
            if (!write_string(member.first, out))
                return false;
            out += ':';
            current = &member.second;
        } else {
            current = &container[top.next];
        }
        ++top.next;
    }
}

}
