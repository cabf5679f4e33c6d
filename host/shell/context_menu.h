#pragma once

#include <webkit2/webkit2.h>

namespace quillary::shell {

// Leaves in the web view's own menu only the editing of text (cut, copy, paste, delete, select
// all, and the input method's and spelling's items that go with a text field): the engine's
// navigation (back, forward, stop, reload), link, image and media items are the browser's, not
// the app's. Separators are kept only between items. Gives whether anything is left to show.
bool keep_editing_items(WebKitContextMenu* menu);

}
