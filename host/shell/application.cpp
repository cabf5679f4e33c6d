#include "shell/application.h"

#include "core/built_in_files.h"
#include "core/config.h"
#include "core/file_writer.h"
#include "core/handlers.h"
#include "core/main_thread.h"
#include "core/paths.h"
#include "core/router.h"
#include "shell/init_script.h"
#include "shell/window_icon.h"

#include <cstdio>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <memory>
#include <webkit2/webkit2.h>

namespace quillary::shell {

namespace {

std::string const ORIGIN = std::string(config::SCHEME) + "://" + std::string(config::HOST);

struct Shell;

// The shell's own commands that the permission table lets through: the dialogs and the
// whole-file write. The rest of the granted names belong to shell features this program
// does not have.
class Services final : public ShellServices {
public:
    explicit Services(Shell& shell)
        : m_shell(shell)
    {
    }
    void handle(CommandCall& call) override;

private:
    Shell& m_shell;
};

struct Shell {
    ShellOptions options;
    Host host;
    WriteGrants grants;
    std::unique_ptr<Services> services;
    GtkWidget* window { nullptr };
    WebKitWebView* view { nullptr };
};

Json options_argument(CommandCall const& call)
{
    if (auto const* arguments = std::get_if<Json>(&call.arguments); arguments && arguments->is_object()) {
        auto it = arguments->find("options");
        if (it != arguments->end() && it->is_object())
            return *it;
    }
    return Json::object();
}

void Services::handle(CommandCall& call)
{
    auto reply = call.reply;
    if (call.name == "plugin:dialog|open" || call.name == "plugin:dialog|save") {
        auto kind = call.name == "plugin:dialog|open" ? DialogKind::Open : DialogKind::Save;
        show_dialog(GTK_WINDOW(m_shell.window), kind, options_argument(call), m_shell.options.dialog_script, [this, reply](Json chosen) {
            if (chosen.is_string())
                m_shell.grants.grant(chosen.get<std::string>());
            else if (chosen.is_array()) {
                for (auto const& path : chosen)
                    m_shell.grants.grant(path.get<std::string>());
            }
            reply->succeed(chosen);
        });
        return;
    }
    if (call.name == "plugin:fs|write_file") {
        auto written = write_file_command(call, m_shell.grants);
        if (written.is_error())
            reply->fail(written.error().message);
        else
            reply->succeed(nullptr);
        return;
    }
    // The application's identity, which the shell reports to the page on request.
    if (call.name == "plugin:app|name") {
        reply->succeed(std::string(config::PRODUCT_NAME));
        return;
    }
    if (call.name == "plugin:app|version") {
        reply->succeed(std::string(config::VERSION));
        return;
    }
    if (call.name == "plugin:app|identifier") {
        reply->succeed(std::string(config::IDENTIFIER));
        return;
    }
    reply->fail("Command " + call.name + " is not available in this application");
}

void finish_with_bytes(
    WebKitURISchemeRequest* request, Bytes body, std::string const& content_type, std::optional<std::string> const& policy)
{
    auto* heap = new Bytes(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(
        heap->data(), heap->size(), [](gpointer data) { delete static_cast<Bytes*>(data); }, heap);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (policy)
        soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

Bytes read_body(WebKitURISchemeRequest* request)
{
    Bytes body;
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (!stream)
        return body;
    std::uint8_t chunk[65536];
    for (;;) {
        gssize count = g_input_stream_read(stream, chunk, sizeof(chunk), nullptr, nullptr);
        if (count <= 0)
            break;
        body.insert(body.end(), chunk, chunk + count);
    }
    g_object_unref(stream);
    return body;
}

// A byte-body call: POST /__ipc/NAME with the bytes as body and the call's headers.
void handle_ipc_post(Shell& shell, WebKitURISchemeRequest* request, std::string const& path)
{
    CommandCall call;
    call.name = percent_decode(path.substr(config::IPC_PATH_PREFIX.size()));
    call.arguments = read_body(request);
    if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
        SoupMessageHeadersIter iter;
        soup_message_headers_iter_init(&iter, headers);
        char const* name;
        char const* value;
        while (soup_message_headers_iter_next(&iter, &name, &value)) {
            std::string key(name);
            for (auto& c : key)
                c = static_cast<char>(g_ascii_tolower(c));
            call.headers[key] = value;
        }
    }
    g_object_ref(request);
    call.reply = std::make_shared<Reply>([request](bool ok, std::string json) {
        std::string text = envelope(ok, json);
        finish_with_bytes(request, Bytes(text.begin(), text.end()), "application/json", std::nullopt);
        g_object_unref(request);
    });
    route_call(call, shell.host, *shell.services);
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data)
{
    auto& shell = *static_cast<Shell*>(data);
    std::string path = webkit_uri_scheme_request_get_path(request);
    char const* method = webkit_uri_scheme_request_get_http_method(request);
    if (method && g_str_equal(method, "POST") && path.starts_with(config::IPC_PATH_PREFIX)) {
        handle_ipc_post(shell, request, path);
        return;
    }
    auto served = serve_built_in_file(built_in_files(), path);
    finish_with_bytes(request, std::move(served.body), served.content_type, served.content_security_policy);
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* message_reply, gpointer data)
{
    auto& shell = *static_cast<Shell*>(data);
    JSCContext* context = jsc_value_get_context(value);
    g_object_ref(context);
    webkit_script_message_reply_ref(message_reply);
    auto reply = std::make_shared<Reply>([context, message_reply](bool ok, std::string json) {
        std::string text = envelope(ok, json);
        JSCValue* answer = jsc_value_new_string(context, text.c_str());
        webkit_script_message_reply_return_value(message_reply, answer);
        g_object_unref(answer);
        webkit_script_message_reply_unref(message_reply);
        g_object_unref(context);
    });

    CommandCall call;
    call.reply = reply;
    char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    Json message = Json::parse(text ? text : "", nullptr, false);
    g_free(text);
    if (!message.is_object() || !message.contains("name") || !message["name"].is_string()) {
        reply->fail("The call could not be read");
        return TRUE;
    }
    call.name = message["name"].get<std::string>();
    call.arguments = message.contains("args") ? message["args"] : Json::object();
    if (auto headers = message.find("headers"); headers != message.end() && headers->is_object()) {
        for (auto const& [key, header] : headers->items()) {
            if (header.is_string())
                call.headers[key] = header.get<std::string>();
        }
    }
    route_call(call, shell.host, *shell.services);
    return TRUE;
}

// The page stays on the app's own origin: a link, a dropped file or a script cannot navigate
// the window elsewhere or open another one.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
        std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (!uri.starts_with(ORIGIN + "/")) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;
}

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data)
{
    return static_cast<Shell*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data)
{
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, std::string(config::PRODUCT_NAME).c_str());
    webkit_application_info_set_version(info, 0, 1, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data)
{
    // The web view goes first, while the main loop still runs; WebKit complains otherwise.
    auto& shell = *static_cast<Shell*>(data);
    if (shell.view) {
        gtk_widget_destroy(GTK_WIDGET(shell.view));
        shell.view = nullptr;
    }
    return FALSE;
}

WebKitWebView* create_web_view(Shell& shell)
{
    std::string data_dir = app_data_dir().string();
    std::string cache_dir = (app_cache_dir()).string();
    WebKitWebsiteDataManager* manager
        = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);

    std::string scheme(config::SCHEME);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_scheme_request, &shell, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    if (shell.options.automation) {
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &shell);
    }

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "quillary", nullptr);
    g_signal_connect(content, "script-message-with-reply-received::quillary", G_CALLBACK(on_script_message), &shell);
    WebKitUserScript* script = webkit_user_script_new(
        INIT_SCRIPT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
        "is-controlled-by-automation", shell.options.automation ? TRUE : FALSE, nullptr));
    g_object_unref(content);
    g_object_unref(context);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    return view;
}

GtkWidget* create_window(Shell& shell)
{
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), std::string(config::PRODUCT_NAME).c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), config::WINDOW_WIDTH, config::WINDOW_HEIGHT);
    GdkGeometry hints {};
    hints.min_width = config::WINDOW_MIN_WIDTH;
    hints.min_height = config::WINDOW_MIN_HEIGHT;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
    auto icon = window_icon_rgba();
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8, 32, 32, 32 * 4, nullptr, nullptr);
    gtk_window_set_icon(GTK_WINDOW(window), pixbuf);
    g_object_unref(pixbuf);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), &shell);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    return window;
}

}

int run_application(ShellOptions options)
{
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "Failed to initialize gtk backend!\n");
        return 101;
    }
    g_set_prgname(std::string(config::PACKAGE_NAME).c_str());
    g_set_application_name(std::string(config::PRODUCT_NAME).c_str());

    // Never destroyed: a running assistant command is abandoned when the window closes.
    auto* shell = new Shell;
    shell->options = std::move(options);
    shell->host.handle = HostHandle { app_data_dir() };
    shell->host.handlers = default_handlers();
    shell->host.pool = new TaskPool();
    shell->services = std::make_unique<Services>(*shell);

    shell->view = create_web_view(*shell);
    if (!shell->view) {
        std::fprintf(stderr, "failed to start Quillary: the web view could not be created\n");
        return 101;
    }
    shell->window = create_window(*shell);
    gtk_container_add(GTK_CONTAINER(shell->window), GTK_WIDGET(shell->view));
    gtk_widget_show_all(shell->window);
    webkit_web_view_load_uri(shell->view, (ORIGIN + "/" + std::string(config::WINDOW_URL)).c_str());
    gtk_main();
    return 0;
}

}
