#pragma once

#include "core/json.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitFileChooserRequest WebKitFileChooserRequest;

namespace quillary::shell {

enum class DialogKind {
    Open,
    Save,
};

// What a file dialog offers when it opens: the folder it starts in and, for a save, the name;
// its title and its buttons' labels (with their mnemonics) as it shows them.
struct DialogProposal {
    std::string folder;
    std::string name;
    std::string title;
    std::string accept;
    std::string cancel;
};

// The labels of a dialog's buttons: GTK's own, in the process's message language (see
// language.h), which is made the stored language before each dialog.
struct DialogButtons {
    std::string accept;
    std::string cancel;
};
DialogButtons dialog_buttons(DialogKind kind);

// Test builds answer dialogs from a script instead of showing them: given what the dialog
// would have proposed, the next answer, or nothing when the script has none (the dialog is
// then shown as usual).
using DialogScript = std::function<std::optional<std::optional<std::string>>(DialogProposal const&)>;

// Shows a native file dialog without blocking the main loop. `done` receives the chosen
// path(s) as JSON (a string, a list when several may be chosen, or null when cancelled).
void show_dialog(
    GtkWindow* parent, DialogKind kind, Json const& options, DialogScript const& script, std::function<void(Json chosen)> done);

// Answers the page's own file choosers (a file input) with the same dialog, so that they
// start where the shell's dialogs do. Connect it to the web view's "run-file-chooser". The
// page names its choosers' titles, in its language, by what they open (see CHOOSER_TITLES).
int run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request, DialogScript const* script);

// The page's global that holds the titles of its own file choosers, under the keys "picture"
// and "pictures" (images, one or several) and "project" (a project file).
inline constexpr char const* CHOOSER_TITLES = "__quillaryChooserTitles";

// The kinds of file whose dialogs each remember their own last folder.
enum class FileKind {
    Image,
    Package,
    Bundle,
    Folder,
    Other,
};

// The kind of file that a dialog's filters (file name endings) or MIME types stand for.
FileKind file_kind_of(bool directory, std::vector<std::string> const& endings);

// The user's folders that a dialog may start in.
struct UserPlaces {
    std::string home;
    // The desktop's own Pictures and Documents folders where it names them, else empty.
    std::string pictures;
    std::string documents;

    static UserPlaces of_this_user();
};

// Where a dialog for `kind` starts: the folder last used for that kind while it still exists,
// else the kind's folder among the user's (Pictures for images, Documents for packages and
// bundles, each where it exists), else the home folder. Never the program's working folder.
std::string start_folder(FileKind kind, std::string const& last_used, UserPlaces const& places);

// A glob pattern that matches an extension in any letter case ("jpg" matches "Shot.JPG").
std::string case_insensitive_pattern(std::string const& extension);

}
