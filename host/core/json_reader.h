/*
 * Turns JSON text into a value in one forward pass, with a cursor that the reading methods share
 * and move past what they accept. Open arrays and objects wait on a stack of frames; a finished
 * value goes into the top frame, and a closed frame becomes a value for the one below. A fault
 * anywhere gives an empty optional, which is handed straight up and ends the reading. Cursor and
 * stack are not reset, so a reader serves for a single call of read().
 */
#pragma once

// The reader behind read_json(): kept apart so that json.h stays a short list of what the
// host does with JSON.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "hex.h"
#include "json_limits.h"

namespace quillary {

namespace detail {

// A reader of JSON text (RFC 8259, as strict as the library's own reader) that keeps its own
// stack instead of recursing, refuses nesting deeper than its bound before building anything
// under it, and moves every string and member into place: each string is measured first and
// written once at its final size, and an object's members are laid into their container once
// (an ordered object copies its members whenever it grows).
template<typename BasicJson>
class Reader {
public:
    using string_t = typename BasicJson::string_t;

    Reader(std::string_view text, RepeatedKeys repeated, std::size_t deepest)
        : m_text(text)
        , m_repeated(repeated)
        , m_deepest(deepest)
    {
    }

    std::optional<BasicJson> read()
    {
        // A UTF-8 byte order mark is accepted at the very start only; elsewhere outside a string
        // these bytes match no token.
        if (m_text.starts_with("\xEF\xBB\xBF"))
            m_at = 3;
        std::optional<BasicJson> done;
        for (;;) {
            skip_space();
            std::optional<BasicJson> value;
            if (peek() == '[' || peek() == '{') {
                bool object = peek() == '{';
                ++m_at;
                // Checked before the new frame is added: with a bound of 1, "[1]" is read, but the
                // second bracket of "[[1]]" finds one frame open and is refused.
                if (m_frames.size() >= m_deepest)
                    return std::nullopt;
                m_frames.emplace_back();
                m_frames.back().object = object;
                skip_space();
                char closing = object ? '}' : ']';
                // Only an empty container may close here. After a comma a value or key is
                // required, so "[1,]" fails when ']' is read as a scalar.
                if (peek() == closing) {
                    ++m_at;
                    value = close();
                    if (!value)
                        return std::nullopt;
                } else {
                    if (object && !read_key())
                        return std::nullopt;
                    // The first element, or the value after the first key, is read by the next
                    // round.
                    continue;
                }
            } else {
                value = read_scalar();
                if (!value)
                    return std::nullopt;
            }
            // A whole value stands: place it, then close every container that ends here.
            for (;;) {
                // In {"a":[1,2]}, 1 and 2 go into the array's frame, ']' makes the array a value
                // that goes under "a", and '}' makes the object a value. No frame is left then, so
                // that value is the result.
                if (m_frames.empty()) {
                    done = std::move(value);
                    break;
                }
                auto& frame = m_frames.back();
                if (frame.object)
                    frame.members.emplace_back(std::move(frame.key), std::move(*value));
                else
                    frame.elements.push_back(std::move(*value));
                skip_space();
                char next = peek();
                if (next == ',') {
                    ++m_at;
                    // An object needs its next key before the next value; in an array the outer
                    // loop goes straight on to the value.
                    if (frame.object && (skip_space(), !read_key()))
                        return std::nullopt;
                    break;
                }
                // The closing sign must fit the innermost container, so "[1}" is refused. The
                // frame reference is used for the last time here, since close() removes the frame.
                if (next != (frame.object ? '}' : ']'))
                    return std::nullopt;
                ++m_at;
                value = close();
                if (!value)
                    return std::nullopt;
            }
            if (done)
                break;
        }
        skip_space();
        // Only white space may follow the value: "1 2" is refused.
        if (m_at != m_text.size())
            return std::nullopt;
        return done;
    }

private:
    // The container under an ordered object, which can be filled without its key search.
    using Members = std::vector<std::pair<string_t const, BasicJson>>;

    // A container still being read. Its flag decides which of the two lists is filled; the key is
    // the one whose value is still to come.
    struct Frame {
        bool object { false };
        std::vector<BasicJson> elements;
        // The keys are not const here, unlike in the finished object, so that they can be moved
        // out.
        std::vector<std::pair<string_t, BasicJson>> members;
        string_t key;
    };

    // Gives a zero byte at the end of the text, so callers need no bounds check. A real zero byte
    // in the text looks the same, but matches no token and is refused as well.
    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }

    void skip_space()
    {
        while (m_at < m_text.size()) {
            char c = m_text[m_at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_at;
        }
    }

    // Reads a key and its colon and leaves the key in the top frame, so a frame must be open. The
    // caller has already skipped the space before the key.
    bool read_key()
    {
        if (peek() != '"')
            return false;
        auto key = read_string();
        if (!key)
            return false;
        skip_space();
        if (peek() != ':')
            return false;
        ++m_at;
        m_frames.back().key = std::move(*key);
        return true;
    }

    // Compares only the word's own length and moves the cursor only on a match. In "truex" the
    // word matches, and the 'x' is refused by whoever looks for a comma, a closing sign or the
    // end.
    bool literal(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    std::optional<BasicJson> read_scalar()
    {
        char c = peek();
        if (c == '"') {
            auto text = read_string();
            if (!text)
                return std::nullopt;
            return BasicJson(std::move(*text));
        }
        if (c == 't')
            return literal("true") ? std::optional<BasicJson>(BasicJson(true)) : std::nullopt;
        if (c == 'f')
            return literal("false") ? std::optional<BasicJson>(BasicJson(false)) : std::nullopt;
        if (c == 'n')
            return literal("null") ? std::optional<BasicJson>(BasicJson(nullptr)) : std::nullopt;
        // Whatever starts no other value lands here, including the end of the text; without a
        // digit it is refused.
        return read_number();
    }

    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    // Checks the grammar by hand before converting, because std::from_chars accepts forms that
    // JSON does not, such as "01", "1." and "inf".
    std::optional<BasicJson> read_number()
    {
        std::size_t start = m_at;
        bool negative = peek() == '-';
        if (negative)
            ++m_at;
        // A leading zero stands alone: "01" is read as 0, and the left-over '1' is then refused by
        // the caller.
        if (peek() == '0') {
            ++m_at;
        } else if (is_digit(peek())) {
            while (is_digit(peek()))
                ++m_at;
        } else {
            return std::nullopt;
        }
        bool whole = true;
        if (peek() == '.') {
            whole = false;
            ++m_at;
            if (!is_digit(peek()))
                return std::nullopt;
            while (is_digit(peek()))
                ++m_at;
        }
        if (peek() == 'e' || peek() == 'E') {
            whole = false;
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (!is_digit(peek()))
                return std::nullopt;
            while (is_digit(peek()))
                ++m_at;
        }
        char const* first = m_text.data() + start;
        char const* last = m_text.data() + m_at;
        // A whole number that does not fit its integer type falls through to floating point. With
        // 64-bit types, 18446744073709551615 stays an integer and 18446744073709551616 becomes a
        // float.
        if (whole) {
            if (negative) {
                typename BasicJson::number_integer_t number {};
                if (auto [end, error] = std::from_chars(first, last, number); error == std::errc() && end == last)
                    return BasicJson(number);
            } else {
                typename BasicJson::number_unsigned_t number {};
                if (auto [end, error] = std::from_chars(first, last, number); error == std::errc() && end == last)
                    return BasicJson(number);
            }
        }
        typename BasicJson::number_float_t number {};
        auto [end, error] = std::from_chars(first, last, number);
        if (error == std::errc::result_out_of_range) {
            // Too small a number is zero; too large a one is refused, as the library does.
            auto exponent = std::string_view(first, static_cast<std::size_t>(last - first)).find_first_of("eE");
            // std::from_chars reports both directions alike, so the sign of the exponent decides:
            // 1e-400 becomes 0.0, -1e-400 becomes -0.0, and 1e400 is refused.
            if (exponent == std::string_view::npos || first[exponent + 1] != '-')
                return std::nullopt;
            number = negative ? -0.0 : 0.0;
        } else if (error != std::errc() || end != last) {
            return std::nullopt;
        }
        return BasicJson(number);
    }

    // Reads exactly four digits, moving the cursor only when all are good: "00e9" gives 14 * 16 +
    // 9 = 233. A quote is no digit, so an escape cut short cannot run past the end of its string.
    std::optional<unsigned> read_hex4()
    {
        if (m_text.size() - m_at < 4)
            return std::nullopt;
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            int digit = hex_value(m_text[m_at + i]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        m_at += 4;
        return value;
    }

    // Writes a code point as one to four UTF-8 bytes, six bits in each byte after the lead: 0x20AC
    // becomes E2 82 AC. Surrogates must have been joined or refused before.
    static void append_code_point(string_t& out, unsigned point)
    {
        if (point < 0x80) {
            out += static_cast<char>(point);
        } else if (point < 0x800) {
            out += static_cast<char>(0xC0 | (point >> 6));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            out += static_cast<char>(0xE0 | (point >> 12));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
    }

    // The length of the well-formed UTF-8 sequence at `at`, or 0 (no overlong forms, no
    // surrogates, nothing above U+10FFFF).
    std::size_t utf8_length(std::size_t at) const
    {
        // Past the end of the text this gives 0, which lies outside the ranges below, so a
        // sequence cut off there is refused without a length check.
        auto byte = [&](std::size_t i) { return i < m_text.size() ? static_cast<unsigned char>(m_text[i]) : 0u; };
        unsigned lead = byte(at);
        std::size_t length = 0;
        // Bounds of the second byte, narrowed for four leads. E0 followed by less than A0, or F0
        // by less than 90, would be an overlong form; ED followed by more than 9F would be a
        // surrogate; F4 followed by more than 8F would exceed U+10FFFF.
        unsigned low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            return 0;
        }
        unsigned second = byte(at + 1);
        if (second < low || second > high)
            return 0;
        for (std::size_t i = 2; i < length; ++i) {
            unsigned next = byte(at + i);
            if (next < 0x80 || next > 0xBF)
                return 0;
        }
        return length;
    }

    // Reads the string that starts at the opening quote. Its end is found first, so that the
    // result is written once into room of its final size.
    std::optional<string_t> read_string()
    {
        ++m_at;
        std::size_t end = m_at;
        for (;;) {
            end = m_text.find_first_of("\"\\", end);
            if (end == std::string_view::npos)
                return std::nullopt;
            if (m_text[end] == '"')
                break;
            // Steps over the backslash and the character after it, so an escaped quote does not
            // end the string. This may pass the end of the text, where the next search finds
            // nothing and the string is refused as unclosed.
            end += 2;
        }
        string_t out;
        out.reserve(end - m_at);
        while (m_at < end) {
            std::size_t run = m_at;
            while (run < end) {
                auto c = static_cast<unsigned char>(m_text[run]);
                // Plain ASCII is copied in one piece; the run stops at whatever needs a check or a
                // conversion.
                if (c < 0x20 || c == '\\' || c >= 0x80)
                    break;
                ++run;
            }
            out.append(m_text.data() + m_at, run - m_at);
            m_at = run;
            if (m_at == end)
                break;
            auto c = static_cast<unsigned char>(m_text[m_at]);
            // A control character must be written as an escape; a raw line break or tab inside a
            // string is refused.
            if (c < 0x20)
                return std::nullopt;
            if (c >= 0x80) {
                auto length = utf8_length(m_at);
                if (length == 0 || m_at + length > end)
                    return std::nullopt;
                out.append(m_text.data() + m_at, length);
                m_at += length;
                continue;
            }
            // An escape.
            char kind = m_at + 1 < m_text.size() ? m_text[m_at + 1] : '\0';
            m_at += 2;
            switch (kind) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                auto point = read_hex4();
                // A low surrogate is valid only as the second half of a pair, so one that comes
                // first is refused.
                if (!point || (*point >= 0xDC00 && *point <= 0xDFFF))
                    return std::nullopt;
                if (*point >= 0xD800 && *point <= 0xDBFF) {
                    if (!literal("\\u"))
                        return std::nullopt;
                    auto low = read_hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF)
                        return std::nullopt;
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    point = 0x10000 + ((*point - 0xD800) << 10) + (*low - 0xDC00);
                }
                append_code_point(out, *point);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        ++m_at;
        return out;
    }

    // Takes the innermost frame off the stack and makes its value. Some frame must be open. An
    // array always succeeds; an object fails only when repeated keys are refused.
    std::optional<BasicJson> close()
    {
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        if (!frame.object)
            return BasicJson(typename BasicJson::array_t(std::move(frame.elements)));
        return make_object(std::move(frame.members));
    }

    // A repeated key keeps its first place and its last value, as the library's own reader does.
    std::optional<BasicJson> make_object(std::vector<std::pair<string_t, BasicJson>>&& members)
    {
        std::vector<std::size_t> order(members.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Sorting positions instead of members brings equal keys together while the members stay
        // in written order. The sort must be stable, so that the last position in a group is the
        // last one written.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return members[a].first < members[b].first; });
        std::vector<bool> dropped(members.size(), false);
        std::size_t kept = members.size();
        for (std::size_t start = 0; start < order.size();) {
            std::size_t end = start + 1;
            while (end < order.size() && members[order[end]].first == members[order[start]].first)
                ++end;
            if (end - start > 1) {
                if (m_repeated == RepeatedKeys::Refused)
                    return std::nullopt;
                // For {"a":1,"b":2,"a":3} the sorted positions are 0, 2, 1. Member 0 takes the
                // value 3, member 2 is dropped and two are kept, which gives {"a":3,"b":2}.
                members[order[start]].second = std::move(members[order[end - 1]].second);
                for (std::size_t i = start + 1; i < end; ++i)
                    dropped[order[i]] = true;
                kept -= end - start - 1;
            }
            start = end;
        }
        typename BasicJson::object_t object;
        // Only some object types have reserve(); std::map has none. Where it exists, the container
        // does not grow while it is filled.
        if constexpr (requires { object.reserve(kept); })
            object.reserve(kept);
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (dropped[i])
                continue;
            // Appending straight to the underlying vector skips the search for an equal key that
            // emplace() makes for each member. That is correct only because the repeats have been
            // dropped above.
            if constexpr (std::is_base_of_v<Members, typename BasicJson::object_t>)
                static_cast<Members&>(object).emplace_back(std::move(members[i].first), std::move(members[i].second));
            else
                object.emplace(std::move(members[i].first), std::move(members[i].second));
        }
        return BasicJson(std::move(object));
    }

    // A view only: the text must outlive the reader.
    std::string_view m_text;
    // Never passes the end of the text, which the subtraction in read_hex4() and the substr() in
    // literal() rely on.
    std::size_t m_at { 0 };
    RepeatedKeys m_repeated;
    std::size_t m_deepest;
    // Outermost container first; the size is the current depth. The stack lives on the heap, so
    // deep nesting does not use up the call stack while reading.
    std::vector<Frame> m_frames;
};

}

}
