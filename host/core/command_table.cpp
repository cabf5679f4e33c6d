/*
 * Reads named arguments out of a call's JSON object and words the errors for those that are
 * missing, mistyped or sent as bytes. Most readers go through required(), which turns away a bytes
 * payload before find() looks for the key. Strings and taken values are moved out of the call, so
 * each key is meant to be read once.
 */
#include "core/command_table.h"

namespace quillary {

std::string argument_error(std::string const& command, std::string const& key, std::string const& reason)
{
    return "invalid args `" + key + "` for command `" + command + "`: " + reason;
}

std::string missing_key_error(std::string const& command, std::string const& key)
{
    // For command `save` and key `path` this gives: invalid args `path` for command `save`:
    // command save missing required key path.
    return argument_error(command, key, "command " + command + " missing required key " + key);
}

std::string bytes_payload_error(std::string const& command, std::string const& key)
{
    return argument_error(
        command, key, "command " + command + " expected a value for key " + key + " but the IPC call used a bytes payload");
}

Result<std::string> ArgumentReader::text(std::string const& key) const
{
    auto value = TRY(required(key));
    if (!value->is_string())
        return type_error(key, *value, "a string");
    return std::move(value->get_ref<std::string&>());
}

Result<std::optional<std::string>> ArgumentReader::optional_text(std::string const& key) const
{
    if (m_call.has_bytes())
        return Error::from_message(bytes_payload_error(m_call.name, key));
    auto* value = find(key);
    // An absent key and an explicit null both count as no value, so null must be caught before the
    // type check.
    if (!value || value->is_null())
        return std::optional<std::string> {};
    if (!value->is_string())
        return type_error(key, *value, "a string");
    return std::optional<std::string> { std::move(value->get_ref<std::string&>()) };
}

Result<bool> ArgumentReader::flag(std::string const& key) const
{
    auto value = TRY(required(key));
    if (!value->is_boolean())
        return type_error(key, *value, "a boolean");
    return value->get<bool>();
}

Result<Json> ArgumentReader::take(std::string const& key)
{
    auto value = TRY(required(key));
    return std::move(*value);
}

Json* ArgumentReader::find(std::string const& key) const
{
    // std::get throws when the call holds bytes, so callers check has_bytes() first.
    auto& arguments = std::get<Json>(m_call.arguments);
    // An array or a plain value has no keys; required() then reports the key as missing.
    if (!arguments.is_object())
        return nullptr;
    auto it = arguments.find(key);
    return it == arguments.end() ? nullptr : &*it;
}

Result<Json*> ArgumentReader::required(std::string const& key) const
{
    if (m_call.has_bytes())
        return Error::from_message(bytes_payload_error(m_call.name, key));
    auto* value = find(key);
    if (!value)
        return Error::from_message(missing_key_error(m_call.name, key));
    return value;
}

Error ArgumentReader::type_error(std::string const& key, Json const& value, std::string const& expected) const
{
    return Error::from_message(argument_error(m_call.name, key, "invalid type: " + describe_json_value(value) + ", expected " + expected));
}

}
