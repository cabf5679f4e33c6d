#pragma once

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

#include "json_limits.h"
#include "json_reader.h"

namespace quillary {

// Objects keep the order in which their members were written: the host's records have a
// fixed key order on the wire.
using Json = nlohmann::ordered_json;

// The one reader of JSON text that reaches the host from outside: page messages, command-line
// arguments, answers of tools and services, stored records. Gives nothing for text that is not
// JSON, and for text nested deeper than `deepest`, which is never read on.
template<typename BasicJson = Json>
std::optional<BasicJson> read_json(
    std::string_view text, RepeatedKeys repeated = RepeatedKeys::LastWins, std::size_t deepest = DEEPEST_JSON)
{
    return detail::Reader<BasicJson>(text, repeated, deepest).read();
}

// Writes `value` as compact JSON exactly as the library's dump() does, but without recursion
// and with long strings copied in runs rather than byte by byte. Gives false, leaving `out`
// unspecified, when a string holds invalid UTF-8 (the library's dump() then names the fault).
bool write_json(Json const& value, std::string& out);

// The same text from a value that is used up: a long string is escaped in its own buffer and
// becomes the text, so that an answer of megabytes is never copied whole. On false, the string
// with invalid UTF-8 is left in `value` as it was.
bool write_json(Json&& value, std::string& out);

// How a JSON reader names a value that it did not expect, in its type-mismatch texts
// ("invalid type: " + this + ", expected " + what it wanted).
template<typename BasicJson>
std::string describe_json_value(BasicJson const& value)
{
    switch (value.type()) {
    case BasicJson::value_t::null:
        return "null";
    case BasicJson::value_t::boolean:
        return std::string("boolean `") + (value.template get<bool>() ? "true" : "false") + "`";
    case BasicJson::value_t::number_integer:
    case BasicJson::value_t::number_unsigned:
        return "integer `" + value.dump() + "`";
    case BasicJson::value_t::number_float:
        return "floating point `" + value.dump() + "`";
    case BasicJson::value_t::string: {
        // A long string is named by its beginning: the text is read by a person.
        constexpr std::size_t shown = 1024;
        auto const& text = value.template get_ref<typename BasicJson::string_t const&>();
        if (text.size() <= shown)
            return "string " + value.dump(-1, ' ', false, BasicJson::error_handler_t::replace);
        auto const beginning = BasicJson(text.substr(0, shown)).dump(-1, ' ', false, BasicJson::error_handler_t::replace);
        return "string " + beginning.substr(0, beginning.size() - 1) + "…\"";
    }
    case BasicJson::value_t::array:
        return "sequence";
    case BasicJson::value_t::object:
        return "map";
    default:
        return "bytes";
    }
}

}
