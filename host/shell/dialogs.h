#pragma once

#include "core/json.h"

#include <functional>
#include <optional>
#include <string>

typedef struct _GtkWindow GtkWindow;

namespace quillary::shell {

enum class DialogKind {
    Open,
    Save,
};

// Test builds answer dialogs from a script instead of showing them: the next answer, or
// nothing when the script has none (the dialog is then shown as usual).
using DialogScript = std::function<std::optional<std::optional<std::string>>()>;

// Shows a native file dialog without blocking the main loop. `done` receives the chosen
// path(s) as JSON (a string, a list when several may be chosen, or null when cancelled).
void show_dialog(
    GtkWindow* parent, DialogKind kind, Json const& options, DialogScript const& script, std::function<void(Json chosen)> done);

// A glob pattern that matches an extension in any letter case ("jpg" matches "Shot.JPG").
std::string case_insensitive_pattern(std::string const& extension);

}
