// The web-process side of the record store: puts `window.__quillaryRecords` into our page's
// main world, for our own origin's main frame only, and reads and writes the records' files
// here, synchronously for the page.

#include "records/page_script.h"
#include "records/record_writer.h"

#include <cstdio>
#include <memory>
#include <string>
#include <webkit2/webkit-web-extension.h>

namespace {

using quillary::records::FileStore;
using quillary::records::RecordWriter;

struct Extension {
    std::string origin;
    std::unique_ptr<RecordWriter> writer;
    // Why the store could not open; every call then fails with it.
    std::string open_error;
};

Extension* g_extension = nullptr;

// The bytes of a key or text as the page script passes them: a string (well-formed) or a
// Uint8Array (WTF-8).
bool argument_bytes(GPtrArray* args, guint index, std::string& out)
{
    if (index >= args->len)
        return false;
    auto* value = static_cast<JSCValue*>(g_ptr_array_index(args, index));
    if (jsc_value_is_string(value)) {
        GBytes* bytes = jsc_value_to_string_as_bytes(value);
        gsize size = 0;
        auto const* data = static_cast<char const*>(g_bytes_get_data(bytes, &size));
        out.assign(data ? data : "", size);
        g_bytes_unref(bytes);
        return true;
    }
    if (jsc_value_is_typed_array(value)) {
        gsize size = 0;
        auto const* data = static_cast<char const*>(jsc_value_typed_array_get_data(value, &size));
        out.assign(data ? data : "", size);
        return true;
    }
    return false;
}

JSCValue* thrown(JSCContext* context, std::string const& message)
{
    jsc_context_throw(context, message.c_str());
    return jsc_value_new_undefined(context);
}

JSCValue* text_value(JSCContext* context, std::string const& bytes)
{
    if (g_utf8_validate_len(bytes.data(), bytes.size(), nullptr)) {
        GBytes* data = g_bytes_new(bytes.data(), bytes.size());
        JSCValue* value = jsc_value_new_string_from_bytes(context, data);
        g_bytes_unref(data);
        return value;
    }
    JSCValue* array = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, bytes.size());
    gsize size = 0;
    if (void* target = jsc_value_typed_array_get_data(array, &size); target && size == bytes.size())
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(target));
    return array;
}

JSCValue* native_read(GPtrArray* args, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    if (!g_extension->writer)
        return thrown(context, g_extension->open_error);
    std::string key;
    if (!argument_bytes(args, 0, key))
        return thrown(context, "A record key must be a string.");
    auto found = g_extension->writer->read(key);
    if (found.is_error())
        return thrown(context, found.error().message);
    if (!found.value())
        return jsc_value_new_null(context);
    return text_value(context, *found.value());
}

// Gives null when the record is kept, else the sentence that says why not.
JSCValue* native_write(GPtrArray* args, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    if (!g_extension->writer)
        return jsc_value_new_string(context, g_extension->open_error.c_str());
    std::string key;
    std::string text;
    if (!argument_bytes(args, 0, key) || !argument_bytes(args, 1, text))
        return jsc_value_new_string(context, "A record key and text must be strings.");
    auto written = g_extension->writer->write(key, std::move(text));
    if (written.is_error())
        return jsc_value_new_string(context, written.error().message.c_str());
    return jsc_value_new_null(context);
}

JSCValue* native_remove(GPtrArray* args, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    if (!g_extension->writer)
        return thrown(context, g_extension->open_error);
    std::string key;
    if (!argument_bytes(args, 0, key))
        return thrown(context, "A record key must be a string.");
    if (auto removed = g_extension->writer->remove(key); removed.is_error())
        return thrown(context, removed.error().message);
    return jsc_value_new_undefined(context);
}

JSCValue* native_flush(GPtrArray*, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    if (g_extension->writer) {
        if (auto flushed = g_extension->writer->flush(); flushed.is_error())
            return thrown(context, flushed.error().message);
    }
    return jsc_value_new_undefined(context);
}

void add_function(JSCContext* context, JSCValue* object, char const* name, JSCValue* (*callback)(GPtrArray*, gpointer))
{
    JSCValue* function = jsc_value_new_function_variadic(context, name, G_CALLBACK(callback), nullptr, nullptr, JSC_TYPE_VALUE);
    jsc_value_object_set_property(object, name, function);
    g_object_unref(function);
}

// Only the main frame of a page of our origin gets the store: a frame of another origin, a
// data: or about:blank frame, or a page that navigated elsewhere finds nothing.
bool is_our_page(WebKitFrame* frame)
{
    if (!webkit_frame_is_main_frame(frame))
        return false;
    char const* uri = webkit_frame_get_uri(frame);
    return uri && std::string_view(uri).starts_with(g_extension->origin + "/");
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer)
{
    if (world != webkit_script_world_get_default() || !is_our_page(frame))
        return;
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    JSCValue* native = jsc_value_new_object(context, nullptr, nullptr);
    add_function(context, native, "read", native_read);
    add_function(context, native, "write", native_write);
    add_function(context, native, "remove", native_remove);
    add_function(context, native, "flush", native_flush);
    JSCValue* install = jsc_context_evaluate(context, quillary::records::PAGE_SCRIPT, -1);
    JSCValue* result = jsc_value_function_call(install, JSC_TYPE_VALUE, native, G_TYPE_NONE);
    if (JSCException* exception = jsc_context_get_exception(context)) {
        std::fprintf(stderr, "quillary: the record store could not be set up: %s\n", jsc_exception_get_message(exception));
        jsc_context_clear_exception(context);
    }
    g_object_unref(result);
    g_object_unref(install);
    g_object_unref(native);
    g_object_unref(context);
}

}

// The host passes (records folder, page origin).
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension*, GVariant const* user_data)
{
    if (!user_data || !g_variant_is_of_type(const_cast<GVariant*>(user_data), G_VARIANT_TYPE("(ss)")))
        return;
    char const* folder = nullptr;
    char const* origin = nullptr;
    g_variant_get(const_cast<GVariant*>(user_data), "(&s&s)", &folder, &origin);
    g_extension = new Extension;
    g_extension->origin = origin;
    auto store = FileStore::open(folder);
    if (store.is_error())
        g_extension->open_error = store.error().message;
    else
        g_extension->writer = std::make_unique<RecordWriter>(store.release_value());
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared), nullptr);
}
