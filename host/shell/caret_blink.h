#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace quillary::shell {

// The text caret of the page blinks for a while after the last key or click and then stays
// shown, as GTK's own entries do (gtk-cursor-blink-timeout): a caret blinking forever makes the
// engine composite the whole window twice a second, with any backdrop blur drawn again each
// time. Blinking is never left turned off while the page runs: with it off, the engine asks for
// a frame at the display's rate for as long as a field has the focus. The caret is held instead
// by a blink period longer than any session, on a desktop without blinking too.
void settle_caret_when_idle(GtkWidget* view);

// The engine composites only the parts of the window that changed since its last frame, each
// as its own rectangle: by default it draws the whole window again for every frame, which with
// the software rasteriser (no GPU) costs a share of a core for each blink of a caret, each step
// of an overlay scroll bar's fade and each key, whatever their size. Left as it is on an engine
// without the choice.
void composite_only_what_changed(WebKitWebView* view);

}
