#include "shell/caret_blink.h"

namespace quillary::shell {

namespace {

struct CaretBlink {
    GtkSettings* settings { nullptr };
    guint timer { 0 };
};

gboolean stop_blinking(gpointer data)
{
    auto* blink = static_cast<CaretBlink*>(data);
    blink->timer = 0;
    g_object_set(blink->settings, "gtk-cursor-blink", FALSE, nullptr);
    return G_SOURCE_REMOVE;
}

gboolean on_input(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* blink = static_cast<CaretBlink*>(data);
    gboolean blinking = TRUE;
    gint timeout = 10;
    g_object_get(blink->settings, "gtk-cursor-blink", &blinking, "gtk-cursor-blink-timeout", &timeout, nullptr);
    if (!blinking)
        g_object_set(blink->settings, "gtk-cursor-blink", TRUE, nullptr);
    if (blink->timer)
        g_source_remove(blink->timer);
    blink->timer = g_timeout_add_seconds(static_cast<guint>(timeout > 0 ? timeout : 10), stop_blinking, blink);
    return FALSE;
}

}

void settle_caret_when_idle(GtkWidget* view)
{
    GtkSettings* settings = gtk_widget_get_settings(view);
    if (!settings)
        return;
    gboolean blinking = TRUE;
    g_object_get(settings, "gtk-cursor-blink", &blinking, nullptr);
    if (!blinking)
        return;
    // Lives as long as the process, as the view does.
    auto* blink = new CaretBlink { settings, 0 };
    g_signal_connect(view, "key-press-event", G_CALLBACK(on_input), blink);
    g_signal_connect(view, "button-press-event", G_CALLBACK(on_input), blink);
    on_input(view, nullptr, blink);
}

}
