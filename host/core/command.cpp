#include "core/command.h"

#include "core/main_thread.h"
#include "core/utf8.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillary {

Reply::~Reply()
{
    if (!m_answered.load())
        fail("The call ended without an answer.");
}

namespace {

// The JSON text of a value that is read or used up, with room for the envelope around it; the
// failure text instead (the library's own words where it names the fault) when the value cannot
// be written.
template<typename Value>
bool json_text(Value&& value, std::string& text)
{
    text.reserve(ENVELOPE_ROOM);
    try {
        if (write_json(std::forward<Value>(value), text))
            return true;
        value.dump();
        text = "The answer could not be written as JSON.";
    } catch (std::exception const& error) {
        text = error.what();
    }
    return false;
}

}

void Reply::succeed(Json const& value)
{
    std::string text;
    if (json_text(value, text))
        deliver(true, std::move(text));
    else
        fail(text);
}

void Reply::succeed(Json&& value)
{
    std::string text;
    if (json_text(std::move(value), text))
        deliver(true, std::move(text));
    else
        fail(text);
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

// The first byte from `at` on that does not stand for itself in a JSON string without a look at
// its sequence (a control character, a quote, a backslash or a byte from 0x80), or the end.
// Long texts are mostly plain: they are passed over sixteen bytes at a time where the processor
// compares that many at once, else eight at a time, and each block only tells whether it holds
// such a byte, not where.
std::size_t skip_plain_ascii(std::string_view text, std::size_t at)
{
#if defined(__SSE2__)
    __m128i const space = _mm_set1_epi8(0x20);
    __m128i const quote = _mm_set1_epi8('"');
    __m128i const backslash = _mm_set1_epi8('\\');
    for (; at + 16 <= text.size(); at += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<__m128i const*>(text.data() + at));
        // Signed, the bytes from 0x80 on are below 0x20 too.
        __m128i escaped = _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash));
        __m128i marked = _mm_or_si128(_mm_cmplt_epi8(block, space), escaped);
        if (_mm_movemask_epi8(marked) != 0)
            break;
    }
#else
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t high_bits = 0x8080808080808080ull;
    auto any_zero = [&](std::uint64_t value) { return ((value - ones) & ~value & high_bits) != 0; };
    for (std::uint64_t word; at + sizeof(word) <= text.size(); at += sizeof(word)) {
        std::memcpy(&word, text.data() + at, sizeof(word));
        bool any_control = ((word - ones * 0x20) & ~word & high_bits) != 0;
        if ((word & high_bits) != 0 || any_control || any_zero(word ^ (ones * '"')) || any_zero(word ^ (ones * '\\')))
            break;
    }
#endif
    while (at < text.size() && PLAIN[static_cast<unsigned char>(text[at])])
        ++at;
    return at;
}

bool write_string(std::string_view text, std::string& out)
{
    static constexpr char hex[] = "0123456789abcdef";
    // Room for the quotes and what closes the value around it.
    out.reserve(out.size() + text.size() + ENVELOPE_ROOM);
    out += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t run = skip_plain_ascii(text, at);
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

// Gives the length of `text` once escaped for a JSON string, or nothing when it holds invalid
// UTF-8.
std::optional<std::size_t> escaped_length(std::string_view text)
{
    std::size_t length = text.size();
    for (std::size_t at = skip_plain_ascii(text, 0); at < text.size(); at = skip_plain_ascii(text, at)) {
        auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            auto sequence = utf8_sequence_at(text, at);
            if (!sequence.valid)
                return std::nullopt;
            at += sequence.length;
            continue;
        }
        bool named = c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t';
        length += named ? 1 : 5;
        ++at;
    }
    return length;
}

// Escapes `text` for a JSON string in its own buffer, from the end backwards, so that a long
// text grows where it is instead of being copied into a second one. Leaves it as it was and
// gives false when it holds invalid UTF-8.
bool escape_in_place(std::string& text)
{
    static constexpr char hex[] = "0123456789abcdef";
    auto length = escaped_length(text);
    if (!length)
        return false;
    if (*length == text.size())
        return true;
    std::size_t read = text.size();
    std::size_t write = *length;
    text.resize(*length);
    char* data = text.data();
    auto escaped = [](unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; };
    while (read > 0) {
        std::size_t run_end = read;
        while (read > 0 && !escaped(static_cast<unsigned char>(data[read - 1])))
            --read;
        std::size_t run = run_end - read;
        write -= run;
        if (write != read)
            std::memmove(data + write, data + read, run);
        if (read == 0)
            break;
        auto c = static_cast<unsigned char>(data[--read]);
        char letter = 0;
        switch (c) {
        case '"':
            letter = '"';
            break;
        case '\\':
            letter = '\\';
            break;
        case '\b':
            letter = 'b';
            break;
        case '\f':
            letter = 'f';
            break;
        case '\n':
            letter = 'n';
            break;
        case '\r':
            letter = 'r';
            break;
        case '\t':
            letter = 't';
            break;
        default:
            break;
        }
        if (letter) {
            write -= 2;
            data[write] = '\\';
            data[write + 1] = letter;
        } else {
            write -= 6;
            std::memcpy(data + write, "\\u00", 4);
            data[write + 4] = hex[c >> 4];
            data[write + 5] = hex[c & 15];
        }
    }
    return true;
}

// Strings from this length on are escaped in place when the value may be taken apart.
constexpr std::size_t LONG_STRING = 64 * 1024;

// Writes a long string of a value that is being consumed: the string is escaped in its own
// buffer, and the text written so far goes in front of it. The string stays as it was when it
// holds invalid UTF-8.
bool take_long_string(std::string& value, std::string& out)
{
    std::string taken = std::move(value);
    if (!escape_in_place(taken)) {
        value = std::move(taken);
        return false;
    }
    // The room asked for here is only used when the buffer has it: a buffer without it moves once.
    out += '"';
    taken.insert(0, out);
    taken += '"';
    out.swap(taken);
    return true;
}

// The writer over a value that is read (`Value` const) or consumed.
template<typename Value>
bool write_value(Value& value, std::string& out)
{
    constexpr bool consumed = !std::is_const_v<Value>;
    // One entry per open array or object: the container and how far it was written.
    struct Open {
        Value* container;
        std::size_t next;
    };
    std::vector<Open> open;
    Value* current = &value;
    for (;;) {
        if (current) {
            switch (current->type()) {
            case Json::value_t::object:
            case Json::value_t::array:
                out += current->is_object() ? '{' : '[';
                open.push_back(Open { current, 0 });
                break;
            case Json::value_t::string: {
                auto& text = current->template get_ref<std::conditional_t<consumed, std::string&, std::string const&>>();
                if constexpr (consumed) {
                    if (text.size() >= LONG_STRING) {
                        if (!take_long_string(text, out))
                            return false;
                        break;
                    }
                }
                if (!write_string(text, out))
                    return false;
                break;
            }
            case Json::value_t::number_integer: {
                char digits[24];
                auto end = std::to_chars(digits, digits + sizeof(digits), current->template get<std::int64_t>()).ptr;
                out.append(digits, end);
                break;
            }
            case Json::value_t::number_unsigned: {
                char digits[24];
                auto end = std::to_chars(digits, digits + sizeof(digits), current->template get<std::uint64_t>()).ptr;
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
        auto& container = *top.container;
        if (top.next == container.size()) {
            out += container.is_object() ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (top.next > 0)
            out += ',';
        if (container.is_object()) {
            auto& members = container.template get_ref<std::conditional_t<consumed, Json::object_t&, Json::object_t const&>>();
            auto& member = *(members.begin() + static_cast<std::ptrdiff_t>(top.next));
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

bool write_json(Json const& value, std::string& out)
{
    return write_value(value, out);
}

bool write_json(Json&& value, std::string& out)
{
    return write_value(value, out);
}

}
