#include "core/main_thread.h"

#include <glib.h>

namespace quillary {

void post_to_main(std::function<void()> job)
{
    // An idle source on the default context is always dispatched later by the main loop,
    // whichever thread attaches it; invoking directly would re-enter callers on the UI thread.
    auto* heap_job = new std::function<void()>(std::move(job));
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        heap_job, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
}

}
