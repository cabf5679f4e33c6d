/*
 * Follows the desktop's light or dark preference over a private D-Bus connection driven by the
 * GLib main loop. start finds the session bus; open subscribes to the portal's change signal,
 * sends one Read call without waiting for its answer, and watches the socket. on_readable then
 * takes in what arrives, on_message picks out the answer and the changes, and report hands the
 * known values to the callback. There is no lock: start, destruction and the loop's callbacks must
 * share one thread.
 */
#include "shell/color_scheme.h"

#include <cstdlib>
#include <cstring>
#include <dbus/dbus.h>
#include <glib-unix.h>
#include <glib.h>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace quillary::shell {

namespace {

constexpr char const PORTAL_NAME[] = "org.freedesktop.portal.Desktop";
constexpr char const PORTAL_PATH[] = "/org/freedesktop/portal/desktop";
constexpr char const SETTINGS_INTERFACE[] = "org.freedesktop.portal.Settings";
constexpr char const APPEARANCE[] = "org.freedesktop.appearance";
constexpr char const COLOR_SCHEME_KEY[] = "color-scheme";

// The session bus's address, without starting a bus: the environment's, else the usual
// per-user socket. libdbus would otherwise try to launch a bus of its own.
std::optional<std::string> session_bus_address()
{
    if (char const* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return std::string(address);
    // With XDG_RUNTIME_DIR set to /run/user/1000 this gives unix:path=/run/user/1000/bus, provided
    // that a socket is there. An empty variable counts as unset, here and above.
    if (char const* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::string path = std::string(runtime) + "/bus";
        struct stat status { };
        if (::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
            return "unix:path=" + path;
    }
    return std::nullopt;
}

// A number outside the three known ones, such as 7, gives nothing rather than "no preference", so
// the window keeps what it has.
std::optional<ColorScheme> scheme_from(dbus_uint32_t value)
{
    switch (value) {
    case 0:
        return ColorScheme::NoPreference;
    case 1:
        return ColorScheme::Dark;
    case 2:
        return ColorScheme::Light;
    default:
        return std::nullopt;
    }
}

// The portal wraps the value in one or two variants, depending on its version.
std::optional<ColorScheme> read_scheme(DBusMessageIter* iter)
{
    // Each step goes one variant deeper, four at most: a number wrapped twice takes two steps and
    // one wrapped once takes one, and both end on the number.
    for (int depth = 0; depth < 4 && dbus_message_iter_get_arg_type(iter) == DBUS_TYPE_VARIANT; ++depth) {
        DBusMessageIter inner;
        dbus_message_iter_recurse(iter, &inner);
        *iter = inner;
    }
    // The type is checked first because libdbus writes the value in its own type and size into the
    // variable it is given.
    if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_UINT32)
        return std::nullopt;
    dbus_uint32_t value = 0;
    dbus_message_iter_get_basic(iter, &value);
    return scheme_from(value);
}

// Leaves the iterator where it is. An argument of another type reads as an empty string, which
// matches neither name that on_message looks for.
std::string string_argument(DBusMessageIter* iter)
{
    if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_STRING)
        return {};
    // The text belongs to the message, so it is returned as a copy.
    char const* text = nullptr;
    dbus_message_iter_get_basic(iter, &text);
    return text ? text : "";
}

}

bool prefers_dark(ColorScheme scheme, bool initial)
{
    switch (scheme) {
    case ColorScheme::Dark:
        return true;
    case ColorScheme::Light:
        return false;
    case ColorScheme::NoPreference:
        break;
    }
    return initial;
}

// Owns the bus connection and the source that watches its socket. libdbus and GLib both hold this
// object's address, so it must not move; start moves only the pointer to it.
struct ColorSchemeWatcher::Connection {
    DBusConnection* bus { nullptr };
    guint source { 0 };
    // Tells the answer to the Read call from other replies. Valid D-Bus serials are never 0.
    dbus_uint32_t read_serial { 0 };
    Callback changed;

    ~Connection() { stop(); }

    // Can run twice, since each part is cleared once released. The source goes first, so that the
    // loop cannot call on_readable for a closed connection. A private connection has to be closed
    // before its last reference is dropped.
    void stop()
    {
        if (source) {
            g_source_remove(source);
            source = 0;
        }
        if (bus) {
            dbus_connection_remove_filter(bus, on_message, this);
            dbus_connection_close(bus);
            dbus_connection_unref(bus);
            bus = nullptr;
        }
    }

    void report(std::optional<ColorScheme> scheme)
    {
        if (scheme && changed)
            changed(*scheme);
    }

    static DBusHandlerResult on_message(DBusConnection*, DBusMessage* message, void* data)
    {
        auto& self = *static_cast<Connection*>(data);
        int type = dbus_message_get_type(message);
        DBusMessageIter iter;
        if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN && dbus_message_get_reply_serial(message) == self.read_serial) {
            if (dbus_message_iter_init(message, &iter))
                self.report(read_scheme(&iter));
            return DBUS_HANDLER_RESULT_HANDLED;
        }
        // An error, such as the one for a bus without a portal, is swallowed: nothing is reported
        // and the scheme stays.
        if (type == DBUS_MESSAGE_TYPE_ERROR && dbus_message_get_reply_serial(message) == self.read_serial)
            return DBUS_HANDLER_RESULT_HANDLED;
        // The arguments are namespace, key and value, and each has to be passed to reach the next.
        // The match rule selects the namespace but not the key, so another appearance setting
        // arrives here and is dropped.
        if (dbus_message_is_signal(message, SETTINGS_INTERFACE, "SettingChanged") && dbus_message_iter_init(message, &iter)) {
            std::string name_space = string_argument(&iter);
            if (!dbus_message_iter_next(&iter))
                return DBUS_HANDLER_RESULT_HANDLED;
            std::string key = string_argument(&iter);
            if (name_space == APPEARANCE && key == COLOR_SCHEME_KEY && dbus_message_iter_next(&iter))
                self.report(read_scheme(&iter));
            return DBUS_HANDLER_RESULT_HANDLED;
        }
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }

    void dispatch()
    {
        // One call handles at most one message. The queue is emptied here because the socket does
        // not become readable again for messages that have already been read from it.
        while (bus && dbus_connection_dispatch(bus) == DBUS_DISPATCH_DATA_REMAINS) { }
    }

    static gboolean on_readable(gint, GIOCondition condition, gpointer data)
    {
        auto& self = *static_cast<Connection*>(data);
        // A timeout of 0 reads what is there without blocking the main loop. Dispatching comes
        // before the test of `alive`, so messages that arrived ahead of the loss are still
        // reported.
        bool alive = dbus_connection_read_write(self.bus, 0) && dbus_connection_get_is_connected(self.bus);
        self.dispatch();
        if (!alive || (condition & (G_IO_HUP | G_IO_ERR))) {
            // The bus went away: the window keeps the scheme it has.
            self.source = 0;
            // `source` is cleared before this call because G_SOURCE_REMOVE already has GLib remove
            // the source, and stop would remove it a second time.
            self.stop();
            return G_SOURCE_REMOVE;
        }
        return G_SOURCE_CONTINUE;
    }

    // Gives false at the first step that fails; start then drops the object, and its destructor
    // closes what was opened.
    bool open(std::string const& address)
    {
        DBusError error;
        dbus_error_init(&error);
        bus = dbus_connection_open_private(address.c_str(), &error);
        if (!bus || !dbus_bus_register(bus, &error)) {
            dbus_error_free(&error);
            return false;
        }
        // A lost bus must not end the program, which libdbus does by default.
        dbus_connection_set_exit_on_disconnect(bus, FALSE);
        // The order leaves no gap: the filter is in place before anything is asked, and the match
        // is sent before the Read call, so a change made in between arrives as a signal.
        dbus_connection_add_filter(bus, on_message, this, nullptr);
        // Without an error argument the match is sent without waiting for the bus's answer.
        std::string rule = std::string("type='signal',sender='") + PORTAL_NAME + "',interface='" + SETTINGS_INTERFACE
            + "',member='SettingChanged',path='" + PORTAL_PATH + "',arg0='" + APPEARANCE + "'";
        dbus_bus_add_match(bus, rule.c_str(), nullptr);

        DBusMessage* read = dbus_message_new_method_call(PORTAL_NAME, PORTAL_PATH, SETTINGS_INTERFACE, "Read");
        char const* name_space = APPEARANCE;
        char const* key = COLOR_SCHEME_KEY;
        dbus_message_append_args(read, DBUS_TYPE_STRING, &name_space, DBUS_TYPE_STRING, &key, DBUS_TYPE_INVALID);
        bool sent = dbus_connection_send(bus, read, &read_serial);
        dbus_message_unref(read);
        if (!sent)
            return false;
        // Sending only queues the message; this writes it out before the main loop takes over.
        dbus_connection_flush(bus);

        int fd = -1;
        if (!dbus_connection_get_unix_fd(bus, &fd))
            return false;
        source = g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_readable, this);
        // Messages that arrived while registering wait in the connection's queue.
        dispatch();
        return true;
    }
};

// Defined here, where Connection is complete, as the unique_ptr needs for deleting it.
ColorSchemeWatcher::ColorSchemeWatcher() = default;
ColorSchemeWatcher::~ColorSchemeWatcher() = default;

void ColorSchemeWatcher::start(Callback changed)
{
    // The old connection ends first, so a second start replaces it, and does so even when no new
    // one can be made.
    m_connection.reset();
    auto address = session_bus_address();
    if (!address)
        return;
    auto connection = std::make_unique<Connection>();
    connection->changed = std::move(changed);
    if (!connection->open(*address))
        return;
    // The callback may already have run by now, from the dispatch at the end of open.
    m_connection = std::move(connection);
}

}
