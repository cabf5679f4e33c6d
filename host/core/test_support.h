#pragma once

#include "core/command.h"

#include <glib.h>
#include <memory>
#include <optional>
#include <string>

namespace quillary::testing {

// The outcome of one call as the page would see it: ok with the JSON value's text, or not ok
// with the failure string.
struct Outcome {
    bool ok { false };
    std::string text;
};

// A reply whose outcome lands in `slot` once the main loop delivers it.
inline std::shared_ptr<Reply> capture(std::shared_ptr<std::optional<Outcome>> slot)
{
    return std::make_shared<Reply>([slot](bool ok, std::string json) {
        *slot = Outcome { ok, ok ? json : Json::parse(json).get<std::string>() };
    });
}

// Spins the default main context (this thread is the UI thread in tests) until `done` holds,
// within a bound generous enough for a busy machine.
template<typename Predicate>
bool spin_until(Predicate done, int timeout_ms = 30000)
{
    gint64 deadline = g_get_monotonic_time() + gint64(timeout_ms) * 1000;
    while (!done()) {
        if (g_get_monotonic_time() > deadline)
            return false;
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(200);
    }
    return true;
}

}
