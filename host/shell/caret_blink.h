#pragma once

#include <gtk/gtk.h>

namespace quillary::shell {

// The text caret of the page blinks for a while after the last key or click and then stays
// shown, as GTK's own entries do (gtk-cursor-blink-timeout): a caret blinking forever makes the
// engine composite the whole window twice a second, with any backdrop blur drawn again each
// time. Blinking is never left turned off while the page runs: with it off, the engine asks for
// a frame at the display's rate for as long as a field has the focus. The caret is held instead
// by a blink period longer than any session, on a desktop without blinking too.
void settle_caret_when_idle(GtkWidget* view);

}
