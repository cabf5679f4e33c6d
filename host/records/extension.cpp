// The web-process side of the record store: puts `window.__quillaryRecords` into our page's
// main world, for our own origin's main frame only, and reads and writes the records' files
// here: reads at once, writes in parts that a worker thread puts on disk (see RecordWriter).

#include "records/page_script.h"
#include "records/record_split.h"
#include "records/record_writer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <webkit2/webkit-web-extension.h>

namespace {

using quillary::records::FileStore;
using quillary::records::is_plain;
using quillary::records::RecordWriter;
using quillary::records::split_long_strings;
using quillary::records::TextCheck;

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

// The bytes as a Uint8Array, for the page script to decode.
JSCValue* bytes_value(JSCContext* context, std::string_view bytes)
{
    JSCValue* array = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, bytes.size());
    gsize size = 0;
    if (void* target = jsc_value_typed_array_get_data(array, &size); target && size == bytes.size())
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(target));
    return array;
}

// From this size on a record reaches the page as its bytes, which the page script decodes (see
// page_script.h): the engine's own conversion of a long UTF-8 text takes about a second for a
// listing's tens of megabytes.
constexpr std::size_t DECODED_IN_PAGE = 1 << 20;

// A record's text as the page gets it: a string when it is UTF-8 and short, else its bytes.
JSCValue* text_value(JSCContext* context, std::string_view bytes)
{
    if (bytes.size() < DECODED_IN_PAGE && g_utf8_validate_len(bytes.data(), bytes.size(), nullptr)) {
        // The engine copies the text; the bytes need not outlive the call.
        GBytes* data = g_bytes_new_static(bytes.data(), bytes.size());
        JSCValue* value = jsc_value_new_string_from_bytes(context, data);
        g_bytes_unref(data);
        return value;
    }
    return bytes_value(context, bytes);
}

JSCValue* string_or_null(JSCContext* context, std::optional<std::string> const& text)
{
    return text ? jsc_value_new_string(context, text->c_str()) : jsc_value_new_null(context);
}

RecordWriter::WriteId write_id(GPtrArray* args)
{
    if (args->len == 0)
        return 0;
    auto* value = static_cast<JSCValue*>(g_ptr_array_index(args, 0));
    return jsc_value_is_number(value) ? static_cast<RecordWriter::WriteId>(jsc_value_to_double(value)) : 0;
}

// Reads the key of a call on one record into `key`; gives the exception thrown when the store
// did not open or the key is no string, else null.
JSCValue* refuse_call(JSCContext* context, GPtrArray* args, std::string& key)
{
    if (!g_extension->writer)
        return thrown(context, g_extension->open_error);
    if (!argument_bytes(args, 0, key))
        return thrown(context, "A record key must be a string.");
    return nullptr;
}

// Gives [text, version], or null when the key holds no record.
JSCValue* native_read(GPtrArray* args, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    std::string key;
    if (JSCValue* refused = refuse_call(context, args, key))
        return refused;
    auto found = g_extension->writer->map(key);
    if (found.is_error())
        return thrown(context, found.error().message);
    if (!found.value())
        return jsc_value_new_null(context);
    JSCValue* version = jsc_value_new_string(context, found.value()->version().c_str());
    JSCValue* text = text_value(context, found.value()->bytes());
    JSCValue* pair = jsc_value_new_array(context, JSC_TYPE_VALUE, text, JSC_TYPE_VALUE, version, G_TYPE_NONE);
    g_object_unref(text);
    g_object_unref(version);
    return pair;
}

// From this length on a plain string value of a record read in parts comes apart from the rest.
constexpr std::size_t SET_APART = 1 << 16;

// A string value of the page's: printable ASCII without a quote or a backslash.
bool is_mark(std::string_view mark)
{
    return !mark.empty() && std::ranges::all_of(mark, [](char c) { return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\'; });
}

// The part that readSplit and readApart share: the key and the mark read from the call, the
// record mapped and its long plain string values set apart (see record_split.h), and only what is
// left checked to be UTF-8 text: the values set apart are printable ASCII, so the file is text
// exactly when the rest is, and a listing's pictures are not scanned once more for it; gives
// [text, second, version] with `second` made by `make_second` from the file's bytes and the split,
// or null when the key holds no record.
template<typename MakeSecond>
JSCValue* split_record(GPtrArray* args, MakeSecond make_second)
{
    JSCContext* context = jsc_context_get_current();
    std::string key;
    if (JSCValue* refused = refuse_call(context, args, key))
        return refused;
    std::string mark;
    if (!argument_bytes(args, 1, mark) || !is_mark(mark))
        return thrown(context, "A mark must be printable ASCII without quotes or backslashes.");
    auto found = g_extension->writer->map(key, TextCheck::Caller);
    if (found.is_error())
        return thrown(context, found.error().message);
    if (!found.value())
        return jsc_value_new_null(context);
    std::string_view bytes = found.value()->bytes();
    auto split = split_long_strings(bytes, mark, SET_APART);
    if (auto checked = g_extension->writer->check_text(split.skeleton); checked.is_error())
        return thrown(context, checked.error().message);
    JSCValue* second = make_second(context, bytes, split);
    JSCValue* text = text_value(context, split.skeleton);
    JSCValue* version = jsc_value_new_string(context, found.value()->version().c_str());
    JSCValue* result = jsc_value_new_array(context, JSC_TYPE_VALUE, text, JSC_TYPE_VALUE, second, JSC_TYPE_VALUE, version, G_TYPE_NONE);
    g_object_unref(text);
    g_object_unref(second);
    g_object_unref(version);
    return result;
}

// Gives [text, values, version]: the record with its long plain string values set apart, each
// written in the text as the mark and its number, and the values; or null when the key holds no
// record. Each value is copied once, from the file's mapping into its string: on a machine where
// fresh memory costs, every further copy of tens of megabytes shows.
JSCValue* native_read_split(GPtrArray* args, gpointer)
{
    return split_record(args, [](JSCContext* context, std::string_view, auto const& split) {
        GPtrArray* values = g_ptr_array_new_with_free_func(g_object_unref);
        for (std::string_view value : split.values) {
            // Plain ASCII, which the engine copies once into a string of one byte a character.
            GBytes* data = g_bytes_new_static(value.data(), value.size());
            g_ptr_array_add(values, jsc_value_new_string_from_bytes(context, data));
            g_bytes_unref(data);
        }
        JSCValue* list = jsc_value_new_array_from_garray(context, values);
        g_ptr_array_unref(values);
        return list;
    });
}

// Gives [text, places, version]: the record with its long plain string values set apart as
// readSplit gives it, without the values themselves: `places` holds each value's first byte and
// length in the file, two numbers a value, for readRange to read only those that the caller
// wants (a card shows three pictures of a listing's forty); or null when the key holds no record.
JSCValue* native_read_apart(GPtrArray* args, gpointer)
{
    return split_record(args, [](JSCContext* context, std::string_view bytes, auto const& split) {
        JSCValue* places = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_FLOAT64, 2 * split.values.size());
        gsize size = 0;
        if (auto* target = static_cast<double*>(jsc_value_typed_array_get_data(places, &size)); target && size == 2 * split.values.size()) {
            for (std::size_t i = 0; i < split.values.size(); ++i) {
                target[2 * i] = static_cast<double>(split.values[i].data() - bytes.data());
                target[2 * i + 1] = static_cast<double>(split.values[i].size());
            }
        }
        return places;
    });
}

// Gives the bytes of the record's file from `start` on, `length` of them, as a string, when the
// file is still of `version`, holds that range and the range is UTF-8; else null (the record was
// replaced since its places were read). Only the range is checked: the places came from a
// reading of the file of that version, which checked the rest.
JSCValue* native_read_range(GPtrArray* args, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    std::string key;
    if (JSCValue* refused = refuse_call(context, args, key))
        return refused;
    std::string version;
    auto number = [&](guint index) {
        auto* value = index < args->len ? static_cast<JSCValue*>(g_ptr_array_index(args, index)) : nullptr;
        return value && jsc_value_is_number(value) ? jsc_value_to_double(value) : -1.0;
    };
    double const start = number(2);
    double const length = number(3);
    if (!argument_bytes(args, 1, version) || !(start >= 0) || !(length >= 0))
        return thrown(context, "A range is read by the record's version, its start and its length.");
    auto found = g_extension->writer->map(key, TextCheck::Caller);
    if (found.is_error())
        return thrown(context, found.error().message);
    if (!found.value() || found.value()->version() != version)
        return jsc_value_new_null(context);
    std::string_view bytes = found.value()->bytes();
    if (start + length > static_cast<double>(bytes.size()))
        return jsc_value_new_null(context);
    std::string_view range = bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
    // A value set apart is plain ASCII, which is told far sooner than UTF-8 is checked.
    if (!is_plain(range) && !g_utf8_validate_len(range.data(), range.size(), nullptr))
        return jsc_value_new_null(context);
    GBytes* data = g_bytes_new_static(range.data(), range.size());
    JSCValue* value = jsc_value_new_string_from_bytes(context, data);
    g_bytes_unref(data);
    return value;
}

// The record's version, which changes whenever its file is replaced, or null.
JSCValue* native_version(GPtrArray* args, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    std::string key;
    if (JSCValue* refused = refuse_call(context, args, key))
        return refused;
    auto found = g_extension->writer->version(key);
    if (found.is_error())
        return thrown(context, found.error().message);
    return string_or_null(context, found.value());
}

// Gives the number of a write in parts, else the sentence that says why it cannot be kept.
JSCValue* native_begin(GPtrArray* args, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    if (!g_extension->writer)
        return jsc_value_new_string(context, g_extension->open_error.c_str());
    std::string key;
    if (!argument_bytes(args, 0, key) || args->len < 2 || !jsc_value_is_number(static_cast<JSCValue*>(g_ptr_array_index(args, 1))))
        return jsc_value_new_string(context, "A record key must be a string.");
    auto reserve = jsc_value_to_double(static_cast<JSCValue*>(g_ptr_array_index(args, 1)));
    auto begun = g_extension->writer->begin(key, reserve > 0 ? static_cast<std::size_t>(reserve) : 0);
    if (begun.is_error())
        return jsc_value_new_string(context, begun.error().message.c_str());
    return jsc_value_new_number(context, static_cast<double>(begun.value()));
}

JSCValue* native_append(GPtrArray* args, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    std::string bytes;
    if (g_extension->writer && argument_bytes(args, 1, bytes))
        g_extension->writer->append(write_id(args), std::move(bytes));
    return jsc_value_new_undefined(context);
}

JSCValue* native_finish(GPtrArray* args, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    if (g_extension->writer)
        g_extension->writer->finish(write_id(args));
    return jsc_value_new_undefined(context);
}

// Null while the write is under way; then { version } or { error }.
JSCValue* native_outcome(GPtrArray* args, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    if (!g_extension->writer)
        return thrown(context, g_extension->open_error);
    auto outcome = g_extension->writer->outcome(write_id(args));
    if (!outcome)
        return jsc_value_new_null(context);
    JSCValue* result = jsc_value_new_object(context, nullptr, nullptr);
    JSCValue* text = jsc_value_new_string(context, outcome->is_error() ? outcome->error().message.c_str() : outcome->value().c_str());
    jsc_value_object_set_property(result, outcome->is_error() ? "error" : "version", text);
    g_object_unref(text);
    return result;
}

// The failure of an earlier background write of the key, once, or null.
JSCValue* native_failure(GPtrArray* args, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    std::string key;
    if (!g_extension->writer || !argument_bytes(args, 0, key))
        return jsc_value_new_null(context);
    auto failure = g_extension->writer->take_failure(key);
    return failure ? jsc_value_new_string(context, failure->message.c_str()) : jsc_value_new_null(context);
}

JSCValue* native_remove(GPtrArray* args, gpointer)
{
    JSCContext* context = jsc_context_get_current();
    std::string key;
    if (JSCValue* refused = refuse_call(context, args, key))
        return refused;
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
    add_function(context, native, "readSplit", native_read_split);
    add_function(context, native, "readApart", native_read_apart);
    add_function(context, native, "readRange", native_read_range);
    add_function(context, native, "version", native_version);
    add_function(context, native, "begin", native_begin);
    add_function(context, native, "append", native_append);
    add_function(context, native, "finish", native_finish);
    add_function(context, native, "outcome", native_outcome);
    add_function(context, native, "failure", native_failure);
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
