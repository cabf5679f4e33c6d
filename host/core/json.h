#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace quillary {

// Objects keep the order in which their members were written: the host's records have a
// fixed key order on the wire.
using Json = nlohmann::ordered_json;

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
    case BasicJson::value_t::string:
        return "string " + value.dump(-1, ' ', false, BasicJson::error_handler_t::replace);
    case BasicJson::value_t::array:
        return "sequence";
    case BasicJson::value_t::object:
        return "map";
    default:
        return "bytes";
    }
}

}
