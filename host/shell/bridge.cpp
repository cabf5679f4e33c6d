/*
 * Carries calls from the page to the native side and the answers back. A call arrives either as a
 * script message holding JSON text or as a POST on the app's own URI scheme holding raw bytes.
 * Both become a CommandCall whose Reply knows how to answer on that channel, and both pass the
 * own-page check before route_call gets them. Services::handle looks names up in the table of
 * shell commands, and scheme requests that are not calls are served from the built-in files.
 * connect_bridge hands the callbacks a plain pointer to the Shell, which must outlive them.
 */
#include "core/built_in_files.h"
#include "core/config.h"
#include "core/hex.h"
#include "core/main_thread.h"
#include "core/permissions.h"
#include "shell/dialogs.h"
#include "shell/shell.h"

#include <cstring>
#include <libsoup/soup.h>
#include <optional>

namespace quillary::shell {

// No port and no trailing slash, so that handle_ipc_post can compare it as a whole with an Origin
// header.
std::string app_origin()
{
    return std::string(config::SCHEME) + "://" + std::string(config::HOST);
}

namespace {

// A byte body, a missing key or a value that is not an object gives an empty object: `{"options":
// 3}` reads as `{}`, so the dialog code is handed an object in every case.
Json options_argument(CommandCall const& call)
{
    if (auto const* arguments = std::get_if<Json>(&call.arguments); arguments && arguments->is_object()) {
        auto it = arguments->find("options");
        if (it != arguments->end() && it->is_object())
            return *it;
    }
    return Json::object();
}

}

namespace {

// Gives the call its one answer. Of an error only the message goes to the page.
void answer(std::shared_ptr<Reply> const& reply, Result<Json> const& outcome)
{
    if (outcome.is_error())
        reply->fail(outcome.error().message);
    else
        reply->succeed(outcome.value());
}

// The dialogs grant the paths the user chose to the whole-file write.
void show_file_dialog(Shell& shell, CommandCall& call, DialogKind kind)
{
    // The reply is copied out of the call because the callback holds it until the user has chosen,
    // when the call itself may be gone.
    auto reply = call.reply;
    auto* parent = GTK_WINDOW(shell.window.get());
    show_dialog(parent, kind, options_argument(call), shell.options.dialog_script, [&shell, reply](Json chosen) {
        // The grants are made before the answer leaves, so a page that writes as soon as it learns
        // the path finds it granted. A result that is neither a string nor an array, such as null,
        // grants nothing and is passed on unchanged.
        answer(reply, guarded([&]() -> Result<Json> {
            if (chosen.is_string())
                shell.grants.grant(chosen.get<std::string>());
            else if (chosen.is_array()) {
                for (auto const& path : chosen)
                    shell.grants.grant(path.get<std::string>());
            }
            return chosen;
        }));
    });
}

void write_file(Shell& shell, CommandCall& call)
{
    // The presence of the header picks the streamed write, whatever its value. That command is
    // called at once on this thread with the shell's open streams.
    if (call.headers.contains("stream")) {
        answer(call.reply, streamed_write_command(call, shell.grants, shell.streams));
        return;
    }
    // Off the main loop, as every command that touches files; the grants lock themselves.
    shell.host.pool->spawn([call = std::move(call), &grants = shell.grants]() {
        // The task owns the call, with its bytes and its reply, so whoever passed it to write_file
        // must not use it afterwards. A finished write has no value to give and answers null.
        answer(call.reply, guarded([&]() -> Result<Json> {
            TRY(write_file_command(call, grants));
            return Json(nullptr);
        }));
    });
}

// The application's identity, which the shell reports to the page on request.
ShellCommand identity(std::string_view name, std::string_view value)
{
    // The lambda keeps a view of `value`, not a copy, so the text behind it must live as long as
    // the table of commands.
    return { name, [value](Shell&, CommandCall& call) { call.reply->succeed(std::string(value)); } };
}

}

// Built on the first call and shared from then on. A command needs a row here for Services::handle
// to find it, under the full name that the page sends.
NamedRows<ShellCommand> const& shell_commands()
{
    static NamedRows<ShellCommand> const table {
        { "plugin:dialog|open", [](Shell& shell, CommandCall& call) { show_file_dialog(shell, call, DialogKind::Open); } },
        { "plugin:dialog|save", [](Shell& shell, CommandCall& call) { show_file_dialog(shell, call, DialogKind::Save); } },
        { "plugin:fs|write_file", write_file },
        identity("plugin:app|name", config::PRODUCT_NAME),
        identity("plugin:app|version", config::VERSION),
        identity("plugin:app|identifier", config::IDENTIFIER),
    };
    return table;
}

// An unknown name is answered with a failure, so the page is not left waiting. A command may
// answer later, so returning from here does not mean that the call is finished.
void Services::handle(CommandCall& call)
{
    if (auto const* command = shell_commands().find(call.name))
        command->run(m_shell, call);
    else
        call.reply->fail("Command " + call.name + " is not available in this application");
}

namespace {

// Answers with status 200 whatever the body says: a failed command shows in its envelope, not in
// the status.
void finish_with_bytes(
    WebKitURISchemeRequest* request, Bytes body, std::string const& content_type, std::optional<std::string> const& policy)
{
    // The bytes move to the heap and belong to the GBytes, whose free function deletes them with
    // the last reference. WebKit can thus read the stream after this function has returned,
    // without a copy.
    auto* heap = new Bytes(std::move(body));
    auto bytes = adopt(g_bytes_new_with_free_func(
        heap->data(), heap->size(), [](gpointer data) { delete static_cast<Bytes*>(data); }, heap));
    auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
    webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
    // The response takes over this reference of the headers.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // Built-in files may bring a policy; the answers to calls have none.
    if (policy)
        soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Blocks the calling thread until the body is read, in blocks of at most 64 KiB: 150000 bytes take
// at least three reads, such as 65536, 65536 and 18928. A request without a body gives empty
// bytes.
Bytes read_body(WebKitURISchemeRequest* request)
{
    Bytes body;
    auto stream = adopt(webkit_uri_scheme_request_get_http_body(request));
    if (!stream)
        return body;
    std::uint8_t chunk[65536];
    for (;;) {
        gssize count = g_input_stream_read(stream.get(), chunk, sizeof(chunk), nullptr, nullptr);
        if (count <= 0)
            break;
        body.insert(body.end(), chunk, chunk + count);
    }
    return body;
}

// Whether the page showing in the web view is the app's own. Neither a script message nor a
// scheme request says which frame sent it; the app's page allows no frames of another origin.
bool shows_own_page(WebKitWebView* view)
{
    // A missing view, or one that has loaded nothing yet, does not count as the app's own page.
    char const* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    return uri && page_is_own_origin(uri);
}

// Hands a call to the router, unless it comes from a page of another origin: that is refused
// as an ungranted command is, whatever its name.
void route_from_page(Shell& shell, CommandCall& call, bool own_page)
{
    if (!own_page) {
        call.reply->fail(not_allowed_error(call.name));
        return;
    }
    route_call(call, shell.host, *shell.services);
}

// A byte-body call: POST /__ipc/NAME with the bytes as body and the call's headers.
void handle_ipc_post(Shell& shell, WebKitURISchemeRequest* request, std::string const& path)
{
    CommandCall call;
    // on_scheme_request has checked the prefix, so the cut is within the path. Decoding restores
    // characters that are escaped in a path: `plugin%3Afs%7Cwrite_file` becomes
    // `plugin:fs|write_file`.
    call.name = percent_decode(path.substr(config::IPC_PATH_PREFIX.size()));
    call.arguments = read_body(request);
    bool own_page = shows_own_page(webkit_uri_scheme_request_get_web_view(request));
    if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
        SoupMessageHeadersIter iter;
        soup_message_headers_iter_init(&iter, headers);
        char const* name;
        char const* value;
        while (soup_message_headers_iter_next(&iter, &name, &value)) {
            std::string key(name);
            // HTTP header names ignore case, so the keys are lowered to make lookups such as
            // "stream" and "origin" match. Of a repeated header the last value stays.
            for (auto& c : key)
                c = static_cast<char>(g_ascii_tolower(c));
            call.headers[key] = value;
        }
    }
    // The header can only take the permission away: without it the page check stands, and with
    // another origin the call is refused even while the view shows the app's page.
    if (auto origin = call.headers.find("origin"); origin != call.headers.end() && origin->second != app_origin())
        own_page = false;
    // The answer may come after this handler has returned, so the request is retained for as long
    // as the reply's callback exists.
    auto held = std::make_shared<Handle<WebKitURISchemeRequest>>(Handle<WebKitURISchemeRequest>::retain(request));
    call.reply = std::make_shared<Reply>([held](bool ok, std::string json) {
        std::string text = envelope(ok, std::move(json));
        finish_with_bytes(held->get(), Bytes(text.begin(), text.end()), "application/json", std::nullopt);
    });
    route_from_page(shell, call, own_page);
}

// A POST outside the call prefix is treated as a request for a file, like any other method.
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

// Messages up to this length are read at once; longer ones on a worker.
constexpr std::size_t READ_ON_THE_UI_THREAD = 256 * 1024;

// Reads one script message, `{"name", "args", "headers"}`, and frees its text. A message that
// cannot be read is answered here and gives no call.
std::optional<CommandCall> read_message(char* text, std::shared_ptr<Reply> const& reply)
{
    // Takes over `text`, which the caller must not touch again. A null text is read as an empty
    // message and fails below.
    auto message = read_json(text ? std::string_view(text) : std::string_view());
    g_free(text);
    if (!message || !message->is_object() || !message->contains("name") || !(*message)["name"].is_string()) {
        reply->fail("The call could not be read");
        return std::nullopt;
    }
    CommandCall call;
    call.reply = reply;
    call.name = (*message)["name"].get<std::string>();
    if (auto args = message->find("args"); args != message->end())
        call.arguments = std::move(*args);
    // Keys stay as the page wrote them, unlike in handle_ipc_post, so "stream" has to come in
    // lower case. Values that are not strings are skipped.
    if (auto headers = message->find("headers"); headers != message->end() && headers->is_object()) {
        for (auto const& [key, header] : headers->items()) {
            if (header.is_string())
                call.headers[key] = header.get<std::string>();
        }
    }
    return call;
}

// An empty call has already been answered by read_message, so there is nothing left to do for it.
void route_message(Shell& shell, std::optional<CommandCall> call, bool own_page)
{
    if (call)
        route_from_page(shell, *call, own_page);
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* message_reply, gpointer data)
{
    auto& shell = *static_cast<Shell*>(data);
    struct Way {
        Handle<JSCContext> context;
        Handle<WebKitScriptMessageReply> reply;
    };
    // The answer may come after the signal handler has returned. It needs the context to create
    // its string in and the reply object to send it through, so both are retained.
    auto way = std::make_shared<Way>(
        Way { Handle<JSCContext>::retain(jsc_value_get_context(value)), Handle<WebKitScriptMessageReply>::retain(message_reply) });
    auto reply = std::make_shared<Reply>([way](bool ok, std::string json) {
        std::string text = envelope(ok, std::move(json));
        auto answer = adopt(jsc_value_new_string(way->context.get(), text.c_str()));
        webkit_script_message_reply_return_value(way->reply.get(), answer.get());
    });

    auto* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    // Checked on arrival and on the UI thread. Were it checked after the worker had finished, a
    // navigation in between could make the call pass for one of another page.
    bool own_page = shows_own_page(shell.view.get());
    // A text of 262143 bytes is read here and one of 262144 goes to the worker. A value that is
    // not a string has a null text and takes the short way to its failure answer.
    if (!text || std::strlen(text) < READ_ON_THE_UI_THREAD) {
        route_message(shell, read_message(text, reply), own_page);
        return TRUE;
    }
    // A long message is read on a worker so that the window keeps drawing, and handed back.
    shell.host.pool->spawn([&shell, text, reply, own_page]() mutable {
        auto call = std::make_shared<std::optional<CommandCall>>(read_message(text, reply));
        // Routing goes back to the main thread, so long and short messages reach the router on the
        // same one.
        post_to_main([&shell, call, own_page]() { route_message(shell, std::move(*call), own_page); });
    });
    // TRUE tells WebKit that the message is handled and that the answer comes through the retained
    // reply object.
    return TRUE;
}

}

void connect_bridge(Shell& shell, WebKitWebContext* context, WebKitUserContentManager* content)
{
    std::string scheme(config::SCHEME);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_scheme_request, &shell, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Secure keeps WebKit from treating the scheme's content as mixed content, and CORS-enabled
    // allows CORS requests to it.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

    // The name appears again as the detail of the signal below; if the two differ, the handler is
    // not called.
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "quillary", nullptr);
    g_signal_connect(content, "script-message-with-reply-received::quillary", G_CALLBACK(on_script_message), &shell);
}

}
