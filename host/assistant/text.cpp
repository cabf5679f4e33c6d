/*
 * Handles text by code point rather than by byte: it trims white space, lower-cases through ICU
 * and writes JSON with sorted keys. Trimming decodes through `next_code_point`, which measures a
 * sequence first and assembles the code point only when it is valid, so broken bytes stop the
 * trimming like ordinary text. `to_sorted` rebuilds a JSON value recursively, and
 * `sorted_compact_json` prints the result.
 */
#include "assistant/text.h"

#include "core/utf8.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <unicode/ucasemap.h>

namespace quillary::assistant {

namespace {

constexpr std::array<char32_t, 25> WHITE_SPACE { 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000 };

// How many bytes from `offset` form a valid sequence (its length), or, as a negative count,
// the maximal invalid subpart that starts there (at least one byte).
int measure_sequence(std::string_view bytes, std::size_t offset)
{
    auto sequence = utf8_sequence_at(bytes, offset);
    auto length = static_cast<int>(sequence.length);
    return sequence.valid ? length : -length;
}

// Expects a `length` from 1 to 4 already found valid, since that many bytes are read unchecked.
// For E2 80 A8 the parts are 0x2000, 0 and 0x28, giving U+2028.
char32_t code_point_at(std::string_view bytes, std::size_t offset, int length)
{
    auto byte = [&](int index) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[offset + index])); };
    switch (length) {
    case 1:
        return byte(0);
    case 2:
        return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
        return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
        return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    }
}

}

bool is_white_space(char32_t code_point)
{
    return std::find(WHITE_SPACE.begin(), WHITE_SPACE.end(), code_point) != WHITE_SPACE.end();
}

bool is_control(char32_t code_point)
{
    // Tab, line feed and U+0085, among others, are control characters and white space at once.
    return code_point <= 0x1F || (code_point >= 0x7F && code_point <= 0x9F);
}

std::optional<char32_t> next_code_point(std::string_view text, std::size_t& offset)
{
    if (offset >= text.size())
        return std::nullopt;
    int length = measure_sequence(text, offset);
    // A negative length marks an invalid sequence. Returning here leaves `offset` alone, so a
    // caller in a loop must stop or step on by itself.
    if (length <= 0)
        return std::nullopt;
    auto code_point = code_point_at(text, offset, length);
    offset += static_cast<std::size_t>(length);
    return code_point;
}

std::string_view trim_white_space(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        auto code_point = next_code_point(text, next);
        if (!code_point || !is_white_space(*code_point))
            break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // A sequence ends at `end` when it starts at one of the four bytes before it.
        bool trimmed = false;
        // Tries ever longer tails until one decodes to exactly `end`. For 61 C2 A0, the tail A0
        // starts no sequence, but C2 A0 is U+00A0, so `end` drops from 3 to 1; the next round
        // finds "a" and stops. An invalid tail matches no length and stays.
        for (std::size_t length = 1; length <= 4 && length <= end - begin; ++length) {
            std::size_t start = end - length;
            std::size_t next = start;
            auto code_point = next_code_point(text, next);
            if (code_point && next == end) {
                if (is_white_space(*code_point)) {
                    end = start;
                    trimmed = true;
                }
                break;
            }
        }
        if (!trimmed)
            break;
    }
    return text.substr(begin, end - begin);
}

std::string decode_lossy(std::string_view bytes)
{
    return utf8_lossy(bytes);
}

std::string lower_case(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status), &ucasemap_close);
    if (U_FAILURE(status))
        throw std::runtime_error("Could not open the case map.");
    auto length = static_cast<int32_t>(text.size());
    // Lower-casing can lengthen a text: U+0130 grows from two bytes to three. Half as much again
    // plus 16 bytes usually spares the second attempt.
    std::string lowered(text.size() + text.size() / 2 + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        auto written = ucasemap_utf8ToLower(map.get(), lowered.data(), static_cast<int32_t>(lowered.size()), text.data(), length, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // On overflow ICU returns the full length needed, so the second attempt fits. `status`
            // is reset in each round because ICU calls do nothing while it holds a failure.
            lowered.assign(static_cast<std::size_t>(written), '\0');
            continue;
        }
        if (U_FAILURE(status))
            throw std::runtime_error("Could not lower-case a text.");
        lowered.resize(static_cast<std::size_t>(written));
        return lowered;
    }
    throw std::runtime_error("Could not lower-case a text.");
}

Json to_sorted(Json const& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        // An object keeps the order its members were put in, so they go in sorted.
        std::vector<Json::object_t::value_type const*> members;
        members.reserve(value.size());
        for (auto const& member : value.get_ref<Json::object_t const&>())
            members.push_back(&member);
        // Sorting pointers avoids copying the members. Keys compare as unsigned bytes, so "B"
        // comes before "a" and "a" before "ab".
        std::sort(members.begin(), members.end(), [](auto const* a, auto const* b) { return a->first < b->first; });
        auto object = Json::object();
        auto& sorted = object.get_ref<Json::object_t&>();
        sorted.reserve(members.size());
        for (auto const* member : members)
            sorted.emplace_back(member->first, to_sorted(member->second));
        return object;
    }
    case Json::value_t::array: {
        auto array = Json::array();
        array.get_ref<Json::array_t&>().reserve(value.size());
        for (auto const& element : value)
            array.push_back(to_sorted(element));
        return array;
    }
    case Json::value_t::string:
        return value.get<std::string>();
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    // Kept apart from signed integers so that a value above 9223372036854775807 survives.
    case Json::value_t::number_unsigned:
        return value.get<std::uint64_t>();
    case Json::value_t::number_float:
        return value.get<double>();
    default:
        return nullptr;
    }
}

// For example, `{"b":1,"a":{"d":2,"c":3}}` becomes `{"a":{"c":3,"d":2},"b":1}`.
std::string sorted_compact_json(Json const& value)
{
    return to_sorted(value).dump();
}

}
