#include "shell/application.h"
#include "shell/caret_blink.h"
#include "shell/compositing.h"

#include "app/commands.h"
#include "core/config.h"
#include "core/folder_lock.h"
#include "core/paths.h"
#include "shell/color_scheme.h"
#include "shell/context_menu.h"
#include "shell/init_script.h"
#include "shell/language.h"
#include "shell/records_extension.h"
#include "shell/shell.h"
#include "shell/window_icon.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace quillary::shell {

namespace {

// How long the page may take over its unload handlers before the window closes anyway.
constexpr guint CLOSE_GRACE_MS = 2000;

// A page whose web process died is loaded again at most this often, so that a page that dies
// as it starts does not keep the machine busy.
constexpr gint64 RELOAD_INTERVAL_US = 10 * G_USEC_PER_SEC;

std::string window_address(char const* query = "")
{
    return app_origin() + "/" + std::string(config::WINDOW_URL) + query;
}

// The page stays on the app's own origin: a link, a dropped file or a script cannot navigate
// the window elsewhere or open another one. The test build may also visit the one origin
// that its options name.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    auto& shell = *static_cast<Shell*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
        std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        auto const& visitable = shell.options.visitable_origin;
        bool allowed = uri.starts_with(app_origin() + "/") || (!visitable.empty() && uri.starts_with(visitable + "/"));
        if (!allowed) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;
}

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data)
{
    return static_cast<Shell*>(data)->view.get();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data)
{
    auto info = adopt(webkit_application_info_new());
    webkit_application_info_set_name(info.get(), std::string(config::PRODUCT_NAME).c_str());
    webkit_application_info_set_version(info.get(), 0, 1, 0);
    webkit_automation_session_set_application_info(session, info.get());
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

// The web view goes first, while the main loop still runs (WebKit complains otherwise), then
// the window, whose destruction leaves the main loop.
void finish_close(Shell& shell)
{
    if (shell.close_timeout) {
        g_source_remove(shell.close_timeout);
        shell.close_timeout = 0;
    }
    // Each is taken out of the shell before it goes, so that a callback run by its destruction
    // finds nothing left to close.
    shell.streams.discard_all();
    if (auto view = std::move(shell.view))
        gtk_widget_destroy(GTK_WIDGET(view.get()));
    if (auto window = std::move(shell.window))
        gtk_widget_destroy(window.get());
}

gboolean on_close_timeout(gpointer data)
{
    auto& shell = *static_cast<Shell*>(data);
    shell.close_timeout = 0;
    finish_close(shell);
    return G_SOURCE_REMOVE;
}

// Answered by the page only once its records are on disk and the network process has handled
// every storage request the page sent before it: the record store syncs what is still pending,
// and local-storage writes and database requests travel on one connection and are handled in
// order there. A round trip from this process to the network process is not enough: it may
// overtake the page's writes.
constexpr char const* STORAGE_BARRIER = "try { if (self.__quillaryRecords) __quillaryRecords.flush(); } catch (error) {}\n"
                                        "if (self.indexedDB && indexedDB.databases) await indexedDB.databases().catch(() => null);";

void on_storage_settled(GObject*, GAsyncResult* result, gpointer data)
{
    auto& shell = *static_cast<Shell*>(data);
    if (shell.view) {
        // The outcome does not matter: an answer, or an error, comes after the writes.
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(shell.view.get(), result, &error);
        if (value)
            g_object_unref(value);
        if (error)
            g_error_free(error);
    }
    finish_close(shell);
}

// The page has run its unload handlers and agreed to close. What it wrote in them is on its
// way to the network process, and whatever has not reached it is lost when the view goes:
// the view stays until the page confirms its writes arrived, or the grace time is over.
void on_view_close(WebKitWebView* view, gpointer data)
{
    auto& shell = *static_cast<Shell*>(data);
    if (shell.settling)
        return;
    shell.settling = true;
    if (!shell.close_timeout)
        shell.close_timeout = g_timeout_add(CLOSE_GRACE_MS, on_close_timeout, &shell);
    webkit_web_view_call_async_javascript_function(
        view, STORAGE_BARRIER, -1, nullptr, nullptr, nullptr, nullptr, on_storage_settled, &shell);
}

// A close asks the page first, so that what it saves in its unload handlers reaches storage;
// destroying the view at once would lose those writes. The window stays until the page has
// agreed to close and its writes have arrived, or until the grace time is over.
gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data)
{
    auto& shell = *static_cast<Shell*>(data);
    if (!shell.view)
        return FALSE;
    if (!shell.closing) {
        shell.closing = true;
        shell.close_timeout = g_timeout_add(CLOSE_GRACE_MS, on_close_timeout, &shell);
        webkit_web_view_try_close(shell.view.get());
    }
    return TRUE;
}

// While closing, a page that asks to stay is answered "leave" without a question: the user
// has already asked to close the window.
gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data)
{
    auto& shell = *static_cast<Shell*>(data);
    if (!shell.closing || webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
        return FALSE;
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
    return TRUE;
}

// The engine's own menu offers navigation (back, forward, reload) and link and image items;
// only the editing of a text field is left, and nothing is shown where nothing is left.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer)
{
    return keep_editing_items(menu) ? FALSE : TRUE;
}

gboolean reload_page(gpointer data)
{
    auto& shell = *static_cast<Shell*>(data);
    shell.reload_source = 0;
    if (!shell.view || shell.closing)
        return G_SOURCE_REMOVE;
    shell.last_reload = g_get_monotonic_time();
    // The page tells the user that it stopped and was opened again on its saved records.
    webkit_web_view_load_uri(shell.view.get(), window_address("?reopened").c_str());
    return G_SOURCE_REMOVE;
}

// A web process that crashed or was killed (by the out-of-memory killer, say) leaves the
// window blank: the page is loaded again on what its records hold.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    auto& shell = *static_cast<Shell*>(data);
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || shell.closing || shell.reload_source)
        return;
    gint64 wait = shell.last_reload ? shell.last_reload + RELOAD_INTERVAL_US - g_get_monotonic_time() : 0;
    shell.reload_source = g_timeout_add(static_cast<guint>(std::max<gint64>(wait, 0) / 1000), reload_page, &shell);
}

Handle<WebKitWebView> create_web_view(Shell& shell)
{
    std::string data_dir = app_data_dir().string();
    std::string cache_dir = app_cache_dir().string();
    auto manager = adopt(WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
        WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr)));
    auto context = adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
    load_records_extension(context.get(), records_dir(app_data_dir()));
    if (shell.options.automation) {
        webkit_web_context_set_automation_allowed(context.get(), TRUE);
        g_signal_connect(context.get(), "automation-started", G_CALLBACK(on_automation_started), &shell);
    }

    auto content = adopt(webkit_user_content_manager_new());
    connect_bridge(shell, context.get(), content.get());
    auto script = adopt(webkit_user_script_new(
        INIT_SCRIPT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content.get(), script.get());

    auto view
        = Handle<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
            "user-content-manager", content.get(), "is-controlled-by-automation", shell.options.automation ? TRUE : FALSE, nullptr))));
    g_signal_connect(view.get(), "decide-policy", G_CALLBACK(on_decide_policy), &shell);
    g_signal_connect(view.get(), "close", G_CALLBACK(on_view_close), &shell);
    g_signal_connect(view.get(), "script-dialog", G_CALLBACK(on_script_dialog), &shell);
    g_signal_connect(view.get(), "run-file-chooser", G_CALLBACK(run_file_chooser), &shell.options.dialog_script);
    g_signal_connect(view.get(), "context-menu", G_CALLBACK(on_context_menu), nullptr);
    g_signal_connect(view.get(), "web-process-terminated", G_CALLBACK(on_web_process_terminated), &shell);
    settle_caret_when_idle(GTK_WIDGET(view.get()));
    choose_compositing(view.get());
    return view;
}

Handle<GtkWidget> create_window(Shell& shell)
{
    auto window = Handle<GtkWidget>::retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    auto* gtk_window = GTK_WINDOW(window.get());
    gtk_window_set_title(gtk_window, std::string(config::PRODUCT_NAME).c_str());
    gtk_window_set_default_size(gtk_window, config::WINDOW_WIDTH, config::WINDOW_HEIGHT);
    GdkGeometry hints {};
    hints.min_width = config::WINDOW_MIN_WIDTH;
    hints.min_height = config::WINDOW_MIN_HEIGHT;
    gtk_window_set_geometry_hints(gtk_window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    auto icon = window_icon_rgba();
    auto pixbuf = adopt(gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8, 32, 32, 32 * 4, nullptr, nullptr));
    gtk_window_set_icon(gtk_window, pixbuf.get());
    g_signal_connect(window.get(), "delete-event", G_CALLBACK(on_delete_event), &shell);
    g_signal_connect(window.get(), "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    return window;
}

// Without a GPU (no render node: a virtual machine, a virtual display), the engine's GL is the
// software rasteriser, whose threads painting the page's tiles crash the web process now and
// then in the middle of an edit. There the page is painted on the CPU; the compositing, and
// with it the dialogs' backdrop blur, stays as it is. A value the user set is kept.
void paint_on_cpu_without_gpu()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD"))
            return;
    g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
}

// The page's script engine compiles a function again in its top tier once it has run long enough.
// The interface's rendering code gets there within the first few dozen keys typed after the page
// loads: the compiler's thread then takes about a second of a core over forty keys, and the
// page's thread a third more time, so that on a busy machine some keys reached the screen several
// times later than the others. At about fifteen times the engine's threshold (64,000) that code
// stays in the tier below, which runs it as fast once warm, and an export takes as long as
// before. A value the user set is kept.
void tier_up_later()
{
    g_setenv("JSC_thresholdForFTLOptimizeAfterWarmUp", "1000000", FALSE);
}

// The title bar follows the desktop's colour scheme; without a preference it keeps the
// theme's own choice.
void follow_color_scheme(ColorSchemeWatcher& watcher)
{
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings)
        return;
    gboolean initial = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &initial, nullptr);
    watcher.start([settings, initial](ColorScheme scheme) {
        g_object_set(settings, "gtk-application-prefer-dark-theme", prefers_dark(scheme, initial) ? TRUE : FALSE, nullptr);
    });
}

void on_activate(GApplication*, gpointer data)
{
    auto& shell = *static_cast<Shell*>(data);
    if (shell.window)
        gtk_window_present(GTK_WINDOW(shell.window.get()));
}

// One program per data folder. The first holds the folder's name on the session bus, and a
// second start there hands over to it (its window comes forward) and ends. Without a session
// bus the folder's lock still keeps a second program from writing the same records.
enum class Instance { First, HandedOver, Refused };

Instance claim_data_folder(Shell& shell)
{
    auto* application = g_application_new(instance_identifier(app_data_dir(), g_get_home_dir()).c_str(), G_APPLICATION_DEFAULT_FLAGS);
    GError* error = nullptr;
    if (g_application_register(application, nullptr, &error)) {
        if (g_application_get_is_remote(application)) {
            g_application_activate(application);
            if (auto* bus = g_application_get_dbus_connection(application))
                g_dbus_connection_flush_sync(bus, nullptr, nullptr);
            g_object_unref(application);
            return Instance::HandedOver;
        }
        // Kept for the process's life, like the shell.
        g_signal_connect(application, "activate", G_CALLBACK(on_activate), &shell);
    } else {
        g_error_free(error);
        g_object_unref(application);
    }
    auto lock = FolderLock::take(app_data_dir());
    if (!lock) {
        std::fprintf(stderr, "quillary: %s Close it first; nothing was changed.\n", lock.error().message.c_str());
        return Instance::Refused;
    }
    new FolderLock(lock.release_value());
    return Instance::First;
}

}

int run_application(ShellOptions options)
{
    speak_stored_language_from_start(records_dir(app_data_dir()));
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "Failed to initialize gtk backend!\n");
        return 101;
    }
    g_set_prgname(std::string(config::PACKAGE_NAME).c_str());
    g_set_application_name(std::string(config::PRODUCT_NAME).c_str());

    // Never destroyed: a running assistant command is abandoned when the window closes.
    auto* shell = new Shell;
    shell->options = std::move(options);
    switch (claim_data_folder(*shell)) {
    case Instance::HandedOver:
        return 0;
    case Instance::Refused:
        return 1;
    case Instance::First:
        break;
    }
    shell->host.handle = HostHandle { app_data_dir() };
    shell->host.commands = command_table(default_handlers());
    shell->host.pool = new TaskPool();
    shell->services = std::make_unique<Services>(*shell);
    auto* color_scheme = new ColorSchemeWatcher;
    follow_color_scheme(*color_scheme);

    paint_on_cpu_without_gpu();
    tier_up_later();
    shell->view = create_web_view(*shell);
    if (!shell->view) {
        std::fprintf(stderr, "failed to start Quillary: the web view could not be created\n");
        return 101;
    }
    shell->window = create_window(*shell);
    gtk_container_add(GTK_CONTAINER(shell->window.get()), GTK_WIDGET(shell->view.get()));
    gtk_widget_show_all(shell->window.get());
    webkit_web_view_load_uri(shell->view.get(), window_address().c_str());
    gtk_main();
    return 0;
}

}
