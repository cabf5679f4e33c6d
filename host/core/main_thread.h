#pragma once

#include <functional>

namespace quillary {

// Runs `job` on the UI thread (the thread that owns GLib's default main context). Called on
// the UI thread itself, the job still runs later, from the main loop, never re-entrantly.
void post_to_main(std::function<void()> job);

}
