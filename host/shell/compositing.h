#pragma once

#include <webkit2/webkit2.h>

namespace quillary::shell {

// Whether the machine draws GL in software only: no GPU render node in `dri_dir` (one named
// "renderD…"), or Mesa told to draw in software (`always_software`, LIBGL_ALWAYS_SOFTWARE, set
// and not "0" or "false").
bool gl_in_software_only(char const* dri_dir, char const* always_software);

// How the engine puts its frames together, chosen once for the view:
// - Without a GPU, the engine paints the page itself instead of compositing it. Its compositor
//   draws with Mesa's software GL there, and a page that once needs compositing (a transition,
//   a canvas) stays composited: from then on each frame has the window drawn whole, a changed
//   canvas costs a share of every core, and a key reaches the screen three to five times later
//   than when the engine paints only what changed.
// - Where it composites, it composites only the parts of the window that changed since its last
//   frame, each as its own rectangle: by default it draws the whole window again for every
//   frame, whatever changed. Left as it is on an engine without the choice.
void choose_compositing(WebKitWebView* view);

}
