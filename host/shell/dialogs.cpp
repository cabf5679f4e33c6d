/*
 * Shows native GTK file dialogs for two kinds of caller: show_dialog takes JSON options and
 * answers through a callback, while run_file_chooser answers a WebKit request. Both work out a
 * file kind, build a proposal from it and offer that to an optional script, which may answer in
 * the user's place. Otherwise a native dialog opens, and a heap record keeps it alive until its
 * response handler deletes the record. Chosen paths update a map of last folders by file kind,
 * which decides where the next dialog of that kind starts. The map has no lock, so its users must
 * stay on one thread.
 */
#include "shell/dialogs.h"

#include "core/main_thread.h"
#include "core/paths.h"
#include "shell/handle.h"
#include "shell/language.h"
#include "shell/records_extension.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtk/gtk.h>
#include <map>
#include <memory>
#include <webkit2/webkit2.h>

namespace quillary::shell {

// Turns each letter into a set of both its cases, since GTK matches file patterns with regard to
// case: "mp4" becomes "*.[mM][pP]4". Digits and other characters are copied as they are.
std::string case_insensitive_pattern(std::string const& extension)
{
    std::string pattern = "*.";
    // The character is unsigned because std::isalpha and its kin are undefined for negative
    // values, which bytes of UTF-8 text can be in a plain char.
    for (unsigned char c : extension) {
        if (std::isalpha(c)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(c));
            pattern += static_cast<char>(std::toupper(c));
            pattern += ']';
        } else {
            pattern += static_cast<char>(c);
        }
    }
    return pattern;
}

namespace {

// A missing key and a value of another type both give an empty string, which the callers treat as
// not given.
std::string text_option(Json const& options, char const* key)
{
    auto it = options.find(key);
    return it != options.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON boolean counts: the string "true" or the number 1 gives false.
bool flag_option(Json const& options, char const* key)
{
    auto it = options.find(key);
    return it != options.end() && it->is_boolean() && it->get<bool>();
}

void add_filters(GtkFileChooser* chooser, Json const& options)
{
    auto filters = options.find("filters");
    if (filters == options.end() || !filters->is_array())
        return;
    for (auto const& entry : *filters) {
        if (!entry.is_object())
            continue;
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, text_option(entry, "name").c_str());
        auto extensions = entry.find("extensions");
        if (extensions != entry.end() && extensions->is_array()) {
            for (auto const& extension : *extensions) {
                if (extension.is_string())
                    gtk_file_filter_add_pattern(filter, case_insensitive_pattern(extension.get<std::string>()).c_str());
            }
        }
        // The chooser takes over the new filter's floating reference, so it is not released here.
        gtk_file_chooser_add_filter(chooser, filter);
    }
}

bool is_folder(std::string const& path)
{
    // The error code makes a path that cannot be read count as no folder instead of throwing.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The file name endings of a dialog's filters.
std::vector<std::string> filter_endings(Json const& options)
{
    std::vector<std::string> endings;
    auto filters = options.find("filters");
    if (filters == options.end() || !filters->is_array())
        return endings;
    for (auto const& entry : *filters) {
        auto extensions = entry.is_object() ? entry.find("extensions") : entry.end();
        // The type is tested first, so the end iterator of an entry that is no object is not
        // dereferenced.
        if (!entry.is_object() || extensions == entry.end() || !extensions->is_array())
            continue;
        for (auto const& extension : *extensions) {
            if (extension.is_string())
                endings.push_back(extension.get<std::string>());
        }
    }
    return endings;
}

// The folder of each kind of file that the user last chose in, for as long as the program runs.
std::map<FileKind, std::string>& last_folders()
{
    static std::map<FileKind, std::string> folders;
    return folders;
}

// Remembers the folder that holds the first chosen path (for a chosen folder, its parent).
void remember(FileKind kind, Json const& chosen)
{
    // Of several chosen paths the first one decides. A cancelled dialog's null fails the string
    // test below, so the folder remembered before stays.
    Json const* first = chosen.is_array() && !chosen.empty() ? &chosen.front() : &chosen;
    if (!first->is_string() || first->get_ref<std::string const&>().empty())
        return;
    auto folder = adopt(g_path_get_dirname(first->get_ref<std::string const&>().c_str()));
    last_folders()[kind] = folder.get();
}

// GLib gives null for a folder that is not set, and the desktop's configuration turns one off by
// pointing it at home. Both become an empty string, so start_folder moves on to its next
// candidate.
std::string special_folder(GUserDirectory directory, std::string const& home)
{
    char const* path = g_get_user_special_dir(directory);
    return path && home != path ? std::string(path) : std::string();
}

// What a dialog for `file_kind` proposes, titled `title`, in the stored language: the page may
// have changed it since the last dialog.
DialogProposal proposal_for(FileKind file_kind, DialogKind kind, std::string title)
{
    // This comes before dialog_buttons, whose labels are looked up in the language in force at
    // that moment.
    speak_stored_language(records_dir(app_data_dir()));
    auto buttons = dialog_buttons(kind);
    // The first dialog of a kind adds an empty entry to the map, which start_folder takes as no
    // last folder. The empty second field is the file name, which show_dialog fills in.
    return DialogProposal {
        start_folder(file_kind, last_folders()[file_kind], UserPlaces::of_this_user()),
        {},
        std::move(title),
        std::move(buttons.accept),
        std::move(buttons.cancel),
    };
}

// A native dialog as the proposal describes it; a dialog without a title would take the
// program's name.
Handle<GtkFileChooserNative> native_dialog(DialogProposal const& proposal, GtkWindow* parent, GtkFileChooserAction action)
{
    return adopt(gtk_file_chooser_native_new(
        proposal.title.empty() ? nullptr : proposal.title.c_str(), parent, action, proposal.accept.c_str(), proposal.cancel.c_str()));
}

// What an open dialog needs to answer. GTK does not keep a native dialog alive by itself, so the
// handle here must last until the response; on_response deletes the record.
struct PendingDialog {
    Handle<GtkFileChooserNative> native;
    bool multiple { false };
    std::function<void(Json)> done;
};

// Answers with null unless the user accepted, with an array of paths when several may be chosen
// (even for a single path), and otherwise with one string.
void on_response(GtkNativeDialog* dialog, int response, gpointer data)
{
    auto* pending = static_cast<PendingDialog*>(data);
    Json chosen = nullptr;
    if (response == GTK_RESPONSE_ACCEPT) {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        if (pending->multiple) {
            chosen = Json::array();
            GSList* names = gtk_file_chooser_get_filenames(chooser);
            for (GSList* item = names; item; item = item->next) {
                // Each name is freed by its handle, and g_slist_free then frees only the list's
                // nodes.
                auto name = adopt(static_cast<char*>(item->data));
                chosen.push_back(name.get());
            }
            g_slist_free(names);
        } else if (auto name = adopt(gtk_file_chooser_get_filename(chooser))) {
            chosen = name.get();
        }
    }
    // The callback is moved out because deleting the record would destroy it. It runs last, so it
    // can open another dialog when this one's record is already gone.
    auto done = std::move(pending->done);
    delete pending;
    done(std::move(chosen));
}

}

// The directory flag outweighs the endings. Otherwise the first ending that is recognised decides:
// { "txt", "zip", "png" } gives Package, as "txt" is passed over and "png" is not reached. Dialog
// filters and MIME types both come through here.
FileKind file_kind_of(bool directory, std::vector<std::string> const& endings)
{
    if (directory)
        return FileKind::Folder;
    for (auto const& given : endings) {
        auto ending = lowercase(given);
        // ".JPG" has become ".jpg" by now and is compared as "jpg".
        if (ending.starts_with("."))
            ending.erase(0, 1);
        if (ending.starts_with("image/") || ending == "png" || ending == "jpg" || ending == "jpeg" || ending == "webp" || ending == "gif"
            || ending == "svg")
            return FileKind::Image;
        if (ending == "zip" || ending == "application/zip")
            return FileKind::Package;
        if (ending == "json" || ending == "application/json")
            return FileKind::Bundle;
    }
    return FileKind::Other;
}

// Where the catalogue has no translation, the English label comes back unchanged. The underscore
// marks the label's access key.
DialogButtons dialog_buttons(DialogKind kind)
{
    // GTK's own labels, from its catalogue (its domain is "gtk30").
    return DialogButtons { g_dgettext("gtk30", kind == DialogKind::Save ? "_Save" : "_Open"), g_dgettext("gtk30", "_Cancel") };
}

UserPlaces UserPlaces::of_this_user()
{
    std::string home = g_get_home_dir();
    return UserPlaces { home, special_folder(G_USER_DIRECTORY_PICTURES, home), special_folder(G_USER_DIRECTORY_DOCUMENTS, home) };
}

// Tries the last folder, then the desktop's folder for the kind, then the English name under home,
// and ends at home. With home "/h", no last folder and no Pictures set, an image starts in
// "/h/Pictures" if that exists, else in "/h". Folder and Other have no candidates of their own.
std::string start_folder(FileKind kind, std::string const& last_used, UserPlaces const& places)
{
    if (is_folder(last_used))
        return last_used;
    auto home = std::filesystem::path(places.home);
    std::vector<std::string> candidates;
    if (kind == FileKind::Image)
        candidates = { places.pictures, (home / "Pictures").string() };
    else if (kind == FileKind::Package || kind == FileKind::Bundle)
        candidates = { places.documents, (home / "Documents").string() };
    for (auto const& candidate : candidates) {
        // With an empty home, "Pictures" would be a relative path and be looked up in the working
        // folder. The empty home is then returned, and the callers set no folder.
        if (!places.home.empty() && is_folder(candidate))
            return candidate;
    }
    return places.home;
}

void show_dialog(GtkWindow* parent, DialogKind kind, Json const& options, DialogScript const& script, std::function<void(Json)> given_done)
{
    // Both flags count only for opening; a save dialog ignores them.
    bool directory = kind == DialogKind::Open && flag_option(options, "directory");
    bool multiple = kind == DialogKind::Open && flag_option(options, "multiple");
    auto file_kind = file_kind_of(directory, filter_endings(options));
    auto proposal = proposal_for(file_kind, kind, text_option(options, "title"));
    // The default name is the page's; a full path also names the folder to start in.
    std::string suggested = kind == DialogKind::Save ? text_option(options, "defaultPath") : std::string();
    // "/a/b/deck.zip" gives the folder "/a/b", in place of the remembered one, and the name
    // "deck.zip". A path that is not absolute becomes the name as a whole.
    if (!suggested.empty() && g_path_is_absolute(suggested.c_str())) {
        proposal.folder = adopt(g_path_get_dirname(suggested.c_str())).get();
        proposal.name = adopt(g_path_get_basename(suggested.c_str())).get();
    } else {
        proposal.name = suggested;
    }
    // Wrapped once so that scripted and native answers both update the last folder. That happens
    // before the caller's callback, which takes the value away.
    auto done = [file_kind, given_done = std::move(given_done)](Json chosen) {
        remember(file_kind, chosen);
        given_done(std::move(chosen));
    };

    if (script) {
        // The answer has two layers: an empty outer one means that the script declines and the
        // native dialog opens, while an empty inner one means cancelled and gives null.
        if (auto answer = script(proposal)) {
            Json chosen = nullptr;
            if (*answer)
                chosen = multiple ? Json::array({ **answer }) : Json(**answer);
            // Posted instead of called here, so that a scripted answer, like a native one, does
            // not arrive from inside this call.
            post_to_main([done = std::move(done), chosen = std::move(chosen)]() mutable { done(std::move(chosen)); });
            return;
        }
    }

    GtkFileChooserAction action = kind == DialogKind::Save ? GTK_FILE_CHOOSER_ACTION_SAVE
        : directory                                        ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                           : GTK_FILE_CHOOSER_ACTION_OPEN;
    auto native = native_dialog(proposal, parent, action);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native.get());
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    if (!directory)
        add_filters(chooser, options);
    if (!proposal.folder.empty())
        gtk_file_chooser_set_current_folder(chooser, proposal.folder.c_str());
    if (kind == DialogKind::Save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (!proposal.name.empty())
            gtk_file_chooser_set_current_name(chooser, proposal.name.c_str());
    }
    // Taken before the handle is moved into the record, which leaves `native` empty.
    auto* dialog = GTK_NATIVE_DIALOG(native.get());
    // The pending record owns the dialog until it answers.
    auto* pending = new PendingDialog { std::move(native), multiple, std::move(done) };
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
    gtk_native_dialog_show(dialog);
}

namespace {

// Holds the dialog and also a reference to the request, which is answered long after
// run_file_chooser has returned.
struct PendingChooser {
    Handle<GtkFileChooserNative> native;
    Handle<WebKitFileChooserRequest> request;
    FileKind kind { FileKind::Other };
};

// Ends the request either way: no paths cancel it, otherwise the first path's folder is remembered
// and all of them are handed over.
void answer_chooser(WebKitFileChooserRequest* request, FileKind kind, std::vector<std::string> const& paths)
{
    if (paths.empty()) {
        webkit_file_chooser_request_cancel(request);
        return;
    }
    remember(kind, Json(paths.front()));
    std::vector<char const*> names;
    for (auto const& path : paths)
        names.push_back(path.c_str());
    // WebKit expects the array to end in null. Its pointers borrow the text of `paths`, which must
    // stay unchanged until the call returns.
    names.push_back(nullptr);
    webkit_file_chooser_request_select_files(request, names.data());
}

// A response other than accept leaves the paths empty, which answer_chooser turns into a cancel.
void on_chooser_response(GtkNativeDialog* dialog, int response, gpointer data)
{
    auto* pending = static_cast<PendingChooser*>(data);
    std::vector<std::string> paths;
    if (response == GTK_RESPONSE_ACCEPT) {
        GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
        for (GSList* item = names; item; item = item->next) {
            auto name = adopt(static_cast<char*>(item->data));
            paths.emplace_back(name.get());
        }
        g_slist_free(names);
    }
    // Answered before the delete, which drops the record's reference to the request.
    answer_chooser(pending->request.get(), pending->kind, paths);
    delete pending;
}

// Carries a chooser across the wait for the page's title. The view and the request are retained,
// but the script is a plain pointer and must outlive the wait.
struct ChooserCall {
    Handle<WebKitWebView> view;
    Handle<WebKitFileChooserRequest> request;
    DialogScript const* script { nullptr };
};

// The key of the page's title for a chooser of `kind` (see CHOOSER_TITLES); none for a kind
// that the page's choosers do not open.
char const* chooser_title_key(FileKind kind, bool multiple)
{
    if (kind == FileKind::Image)
        return multiple ? "pictures" : "picture";
    return kind == FileKind::Bundle ? "project" : nullptr;
}

// The kind of file that a chooser's MIME types stand for.
FileKind chooser_kind(WebKitFileChooserRequest* request)
{
    std::vector<std::string> types;
    // A request without types may give null; the empty list then counts as Other.
    if (auto const* const* given = webkit_file_chooser_request_get_mime_types(request)) {
        for (size_t index = 0; given[index]; ++index)
            types.emplace_back(given[index]);
    }
    return file_kind_of(false, types);
}

void open_chooser(WebKitWebView* view, WebKitFileChooserRequest* request, DialogScript const* script, std::string title)
{
    auto kind = chooser_kind(request);
    auto proposal = proposal_for(kind, DialogKind::Open, std::move(title));
    // Both a null pointer and an empty function mean that there is no script.
    if (script && *script) {
        if (auto answer = (*script)(proposal)) {
            answer_chooser(request, kind, *answer ? std::vector<std::string> { **answer } : std::vector<std::string> {});
            return;
        }
    }
    // For a view outside a window this gives the topmost widget, which need not be a window, so
    // the type is checked before it serves as parent.
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    auto native = native_dialog(proposal, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr, GTK_FILE_CHOOSER_ACTION_OPEN);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native.get());
    gtk_file_chooser_set_select_multiple(chooser, webkit_file_chooser_request_get_select_multiple(request));
    if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request))
        gtk_file_chooser_set_filter(chooser, filter);
    if (!proposal.folder.empty())
        gtk_file_chooser_set_current_folder(chooser, proposal.folder.c_str());
    auto* dialog = GTK_NATIVE_DIALOG(native.get());
    auto* pending = new PendingChooser { std::move(native), Handle<WebKitFileChooserRequest>::retain(request), kind };
    g_signal_connect(dialog, "response", G_CALLBACK(on_chooser_response), pending);
    gtk_native_dialog_show(dialog);
}

void on_chooser_title(GObject*, GAsyncResult* result, gpointer data)
{
    // Takes the record back from run_file_chooser, so it is freed however this function ends.
    std::unique_ptr<ChooserCall> call(static_cast<ChooserCall*>(data));
    GError* error = nullptr;
    std::string title;
    if (auto value = adopt(webkit_web_view_evaluate_javascript_finish(call->view.get(), result, &error))) {
        if (jsc_value_is_string(value.get()))
            title = adopt(jsc_value_to_string(value.get())).get();
    }
    // A failed script or a value that is no string only leaves the title empty; the chooser still
    // opens, so the request is not left without an answer.
    if (error)
        g_error_free(error);
    open_chooser(call->view.get(), call->request.get(), call->script, std::move(title));
}

}

// Returning TRUE tells WebKit that the request is taken, so its own chooser stays away and the
// answer may come later. The script's "|| {}" makes a page without the titles object give
// undefined instead of an exception, and the chooser then opens untitled.
int run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request, DialogScript const* script)
{
    char const* key = chooser_title_key(chooser_kind(request), webkit_file_chooser_request_get_select_multiple(request));
    if (!key) {
        open_chooser(view, request, script, {});
        return TRUE;
    }
    // The page's title is asked for first; the chooser opens once it has answered.
    std::string asked = std::string("(self.") + CHOOSER_TITLES + " || {})." + key;
    // Ownership passes to on_chooser_title, which also runs when the evaluation fails.
    auto* call = new ChooserCall { Handle<WebKitWebView>::retain(view), Handle<WebKitFileChooserRequest>::retain(request), script };
    webkit_web_view_evaluate_javascript(view, asked.c_str(), -1, nullptr, nullptr, nullptr, on_chooser_title, call);
    return TRUE;
}

}
