#include "core/command.h"

#include "core/main_thread.h"

namespace quillary {

Reply::~Reply()
{
    if (!m_answered.load())
        fail("The call ended without an answer.");
}

void Reply::succeed(Json const& value)
{
    std::string text;
    try {
        text = value.dump();
    } catch (std::exception const& error) {
        fail(error.what());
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

std::string envelope(bool ok, std::string const& json)
{
    if (ok)
        return "{\"ok\":true,\"value\":" + json + "}";
    return "{\"ok\":false,\"error\":" + json + "}";
}

}
