#include "shell/caret_blink.h"

#include <climits>

namespace quillary::shell {

namespace {

// How long the engine takes to see "no blinking" and show the caret for good, before the
// long period replaces it.
constexpr guint SHOW_CARET_MS = 250;

struct CaretBlink {
    GtkSettings* settings { nullptr };
    gint blink_time { 1200 };
    guint timer { 0 };
    guint hold_timer { 0 };
    bool settled { false };
};

// The caret is shown now: a period longer than any session keeps it so, with nothing to wake
// the engine.
gboolean hold_caret(gpointer data)
{
    auto* blink = static_cast<CaretBlink*>(data);
    blink->hold_timer = 0;
    g_object_set(blink->settings, "gtk-cursor-blink-time", INT_MAX, "gtk-cursor-blink", TRUE, nullptr);
    return G_SOURCE_REMOVE;
}

// Turning blinking off first makes the engine show the caret at its next tick, whatever phase
// it was in; left off, the engine keeps asking for a frame at the display's rate for as long
// as a field has the focus.
gboolean stop_blinking(gpointer data)
{
    auto* blink = static_cast<CaretBlink*>(data);
    blink->timer = 0;
    blink->settled = true;
    g_object_set(blink->settings, "gtk-cursor-blink", FALSE, nullptr);
    blink->hold_timer = g_timeout_add(SHOW_CARET_MS, hold_caret, blink);
    return G_SOURCE_REMOVE;
}

gboolean on_input(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* blink = static_cast<CaretBlink*>(data);
    // Between stopping and holding, blinking is off and is turned on again with the period.
    bool off = blink->hold_timer != 0;
    if (off) {
        g_source_remove(blink->hold_timer);
        blink->hold_timer = 0;
    }
    if (blink->settled) {
        blink->settled = false;
        // Only what differs is set: every change of the settings has the engine draw the
        // whole window again, which under a dialog's blurred backdrop costs seconds of a core.
        if (off)
            g_object_set(blink->settings, "gtk-cursor-blink-time", blink->blink_time, "gtk-cursor-blink", TRUE, nullptr);
        else
            g_object_set(blink->settings, "gtk-cursor-blink-time", blink->blink_time, nullptr);
    }
    gint timeout = 10;
    g_object_get(blink->settings, "gtk-cursor-blink-timeout", &timeout, nullptr);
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
    gint blink_time = 1200;
    g_object_get(settings, "gtk-cursor-blink", &blinking, "gtk-cursor-blink-time", &blink_time, nullptr);
    // Lives as long as the process, as the view does.
    auto* blink = new CaretBlink { settings, blink_time, 0, 0, false };
    if (!blinking) {
        // A desktop without blinking gets a caret that never blinks, the engine kept quiet.
        blink->settled = true;
        hold_caret(blink);
        return;
    }
    g_signal_connect(view, "key-press-event", G_CALLBACK(on_input), blink);
    g_signal_connect(view, "button-press-event", G_CALLBACK(on_input), blink);
    on_input(view, nullptr, blink);
}

}
