// Loaded into every web process, beside the record store (see records_extension.cpp): the
// engine's own texts made there, the text fields' menu among them, follow the language of our
// page. A web process starts with the language the host had then; after a change of language
// the page reloads in the same process, and the language it puts on its document is taken here
// once the document has loaded.
#include "core/config.h"
#include "shell/language.h"

#include <string>
#include <webkit2/webkit-web-extension.h>

namespace {

bool is_our_page(WebKitFrame* frame)
{
    char const* uri = webkit_frame_get_uri(frame);
    std::string origin = std::string(quillary::config::SCHEME) + "://" + std::string(quillary::config::HOST) + "/";
    return webkit_frame_is_main_frame(frame) && uri && std::string_view(uri).starts_with(origin);
}

void follow_tag(char const* tag, gpointer)
{
    quillary::shell::speak(quillary::shell::language_of_tag(tag ? tag : ""));
}

// Each new document of our page tells its language once it has loaded, when its scripts have
// set it. The listener lives in a world of its own, which sees the document's attribute as it
// stands whatever the page's scripts made of the element's properties.
void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer)
{
    if (world != webkit_script_world_get_default() || !is_our_page(frame))
        return;
    static WebKitScriptWorld* own_world = webkit_script_world_new();
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, own_world);
    JSCValue* follow = jsc_value_new_function(context, nullptr, G_CALLBACK(follow_tag), nullptr, nullptr, G_TYPE_NONE, 1, G_TYPE_STRING);
    JSCValue* listen = jsc_context_evaluate(context,
        "(follow) => document.addEventListener('DOMContentLoaded', () => follow(document.documentElement.getAttribute('lang') || ''), "
        "{ once: true })",
        -1);
    JSCValue* result = jsc_value_function_call(listen, JSC_TYPE_VALUE, follow, G_TYPE_NONE);
    jsc_context_clear_exception(context);
    g_object_unref(result);
    g_object_unref(listen);
    g_object_unref(follow);
    g_object_unref(context);
}

}

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*)
{
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared), nullptr);
}
