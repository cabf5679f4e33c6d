#pragma once

#include <glib-object.h>
#include <libsoup/soup.h>
#include <utility>
#include <webkit2/webkit2.h>

namespace quillary::shell {

// How a handle gives up its reference: g_object_unref for every GObject, the type's own
// release function for reference-counted boxed types and strings.
template<typename T>
struct HandleTraits {
    static void release(T* object) { g_object_unref(object); }
    static T* retain(T* object) { return static_cast<T*>(g_object_ref(object)); }
};

template<>
struct HandleTraits<char> {
    static void release(char* text) { g_free(text); }
};

template<>
struct HandleTraits<GBytes> {
    static void release(GBytes* bytes) { g_bytes_unref(bytes); }
};

template<>
struct HandleTraits<GError> {
    static void release(GError* error) { g_error_free(error); }
};

template<>
struct HandleTraits<SoupMessageHeaders> {
    static void release(SoupMessageHeaders* headers) { soup_message_headers_unref(headers); }
};

template<>
struct HandleTraits<WebKitUserScript> {
    static void release(WebKitUserScript* script) { webkit_user_script_unref(script); }
};

template<>
struct HandleTraits<WebKitScriptMessageReply> {
    static void release(WebKitScriptMessageReply* reply) { webkit_script_message_reply_unref(reply); }
    static WebKitScriptMessageReply* retain(WebKitScriptMessageReply* reply) { return webkit_script_message_reply_ref(reply); }
};

template<>
struct HandleTraits<WebKitApplicationInfo> {
    static void release(WebKitApplicationInfo* info) { webkit_application_info_unref(info); }
};

// The one owner of a GTK, GLib or WebKit object that the shell creates or keeps: it holds one
// reference and gives it up when it goes out of scope. `adopt` takes over a reference that a
// creating call returned; `retain` adds one of its own to an object that someone else owns.
template<typename T>
class Handle {
public:
    Handle() = default;
    static Handle adopt(T* object) { return Handle(object); }
    static Handle retain(T* object) { return Handle(object ? HandleTraits<T>::retain(object) : nullptr); }

    Handle(Handle&& other) noexcept
        : m_object(other.release())
    {
    }
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Handle(Handle const&) = delete;
    Handle& operator=(Handle const&) = delete;
    ~Handle() { reset(); }

    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Gives up ownership without releasing; the caller owns the reference.
    T* release() { return std::exchange(m_object, nullptr); }

    void reset(T* object = nullptr)
    {
        if (T* old = std::exchange(m_object, object))
            HandleTraits<T>::release(old);
    }

private:
    explicit Handle(T* object)
        : m_object(object)
    {
    }

    T* m_object { nullptr };
};

template<typename T>
Handle<T> adopt(T* object)
{
    return Handle<T>::adopt(object);
}

}
