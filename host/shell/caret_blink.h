#pragma once

#include <gtk/gtk.h>

namespace quillary::shell {

// The text caret of the page blinks for a while after the last key or click and then stays
// shown, as GTK's own entries do (gtk-cursor-blink-timeout): a caret blinking forever makes the
// engine composite the whole window twice a second, with any backdrop blur drawn again each
// time. Leaves a desktop that turned blinking off alone.
void settle_caret_when_idle(GtkWidget* view);

}
