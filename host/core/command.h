#pragma once

#include "core/json.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace quillary {

using Bytes = std::vector<std::uint8_t>;

// The way back to the page. It is answered exactly once, from any thread; the sink always
// runs on the UI thread. A success value that cannot be written as JSON turns into a failure
// carrying the writer's text, so that no call is ever left without an answer.
class Reply {
public:
    // Receives the outcome on the UI thread: success with the JSON text of the value, or
    // failure with the JSON text of the error string.
    using Sink = std::function<void(bool ok, std::string json)>;

    explicit Reply(Sink sink)
        : m_sink(std::move(sink))
    {
    }
    // A call that nothing answered (its handler was dropped) still settles, with a failure.
    ~Reply();
    Reply(Reply const&) = delete;
    Reply& operator=(Reply const&) = delete;

    void succeed(Json const& value);
    // The same for a value that is no longer needed: its long strings become the answer's text.
    void succeed(Json&& value);
    void fail(std::string const& text);
    bool answered() const { return m_answered.load(); }

private:
    void deliver(bool ok, std::string json);

    Sink m_sink;
    std::atomic<bool> m_answered { false };
};

// One call from the page as the host receives it.
struct CommandCall {
    std::string name;
    std::variant<Json, Bytes> arguments { Json::object() };
    std::map<std::string, std::string> headers;
    std::string window { "main" };
    std::shared_ptr<Reply> reply;

    bool has_bytes() const { return std::holds_alternative<Bytes>(arguments); }
};

// Wraps a reply in the envelope that travels to the page: the page resolves with `value` or
// rejects with the plain `error` text.
// The value's text is taken and wrapped in place.
std::string envelope(bool ok, std::string json);

// What the envelope adds around a value.
inline constexpr std::size_t ENVELOPE_ROOM = 32;

}
