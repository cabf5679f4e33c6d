#include "shell/dialogs.h"

#include "core/main_thread.h"
#include "shell/handle.h"

#include <cctype>
#include <gtk/gtk.h>

namespace quillary::shell {

std::string case_insensitive_pattern(std::string const& extension)
{
    std::string pattern = "*.";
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

std::string text_option(Json const& options, char const* key)
{
    auto it = options.find(key);
    return it != options.end() && it->is_string() ? it->get<std::string>() : std::string();
}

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
        gtk_file_chooser_add_filter(chooser, filter);
    }
}

struct PendingDialog {
    Handle<GtkFileChooserNative> native;
    bool multiple { false };
    std::function<void(Json)> done;
};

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
                auto name = adopt(static_cast<char*>(item->data));
                chosen.push_back(name.get());
            }
            g_slist_free(names);
        } else if (auto name = adopt(gtk_file_chooser_get_filename(chooser))) {
            chosen = name.get();
        }
    }
    auto done = std::move(pending->done);
    delete pending;
    done(std::move(chosen));
}

}

void show_dialog(GtkWindow* parent, DialogKind kind, Json const& options, DialogScript const& script, std::function<void(Json)> done)
{
    bool directory = kind == DialogKind::Open && flag_option(options, "directory");
    bool multiple = kind == DialogKind::Open && flag_option(options, "multiple");

    if (script) {
        if (auto answer = script()) {
            Json chosen = nullptr;
            if (*answer)
                chosen = multiple ? Json::array({ **answer }) : Json(**answer);
            post_to_main([done = std::move(done), chosen = std::move(chosen)]() mutable { done(std::move(chosen)); });
            return;
        }
    }

    GtkFileChooserAction action = kind == DialogKind::Save ? GTK_FILE_CHOOSER_ACTION_SAVE
        : directory                                        ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                           : GTK_FILE_CHOOSER_ACTION_OPEN;
    std::string title = text_option(options, "title");
    auto native = adopt(gtk_file_chooser_native_new(
        title.empty() ? nullptr : title.c_str(), parent, action, kind == DialogKind::Save ? "_Save" : "_Open", "_Cancel"));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native.get());
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    if (!directory)
        add_filters(chooser, options);
    if (kind == DialogKind::Save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        std::string suggested = text_option(options, "defaultPath");
        if (!suggested.empty()) {
            if (g_path_is_absolute(suggested.c_str())) {
                auto folder = adopt(g_path_get_dirname(suggested.c_str()));
                auto name = adopt(g_path_get_basename(suggested.c_str()));
                gtk_file_chooser_set_current_folder(chooser, folder.get());
                gtk_file_chooser_set_current_name(chooser, name.get());
            } else {
                gtk_file_chooser_set_current_name(chooser, suggested.c_str());
            }
        }
    }
    auto* dialog = GTK_NATIVE_DIALOG(native.get());
    // The pending record owns the dialog until it answers.
    auto* pending = new PendingDialog { std::move(native), multiple, std::move(done) };
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
    gtk_native_dialog_show(dialog);
}

}
