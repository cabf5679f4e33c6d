/*
 * Tests the watcher over a real dbus-daemon. Each case starts a PrivateBus, adds a FakePortal
 * where an answer is wanted, and lets a Watched collect the reported schemes. The portal serves on
 * a thread of its own, while the watcher works on the test's thread during spin_until. The order
 * of construction matters: the portal must own its name before the watcher sends its Read call.
 */
#include "core/test_support.h"
#include "shell/color_scheme.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <dbus/dbus.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quillary::shell;

// POSIX leaves this declaration to the program; it passes the test's environment on to the daemon.
extern char** environ;

namespace {

// A bus of its own for each test, with no services to start, so that nothing of the desktop
// answers in the portal's place.
class PrivateBus {
public:
    PrivateBus()
    {
        // The process id keeps test processes that run at once apart, and the counter keeps the
        // buses of one process apart.
        m_folder
            = std::filesystem::temp_directory_path() / ("quillary-bus-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        std::filesystem::create_directories(m_folder);
        auto config = m_folder / "bus.conf";
        // The policy lets any client own any name, which FakePortal needs to take the portal's.
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the daemon reads it.
        std::ofstream(config)
            << "<busconfig><type>session</type><listen>unix:path=" << (m_folder / "socket").string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>";
        std::string config_option = "--config-file=" + config.string();
        // Without forking, the daemon stays the direct child, so m_pid is the process that the
        // destructor has to end and wait for.
        char const* argv[] = { "dbus-daemon", config_option.c_str(), "--nofork", "--nopidfile", nullptr };
        // The daemon's own complaints (it may not raise its file limit here) are not ours.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        EXPECT_EQ(posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        address = "unix:path=" + (m_folder / "socket").string();
        // The socket appears before the daemon listens on it: wait until a client gets in.
        EXPECT_TRUE(quillary::testing::spin_until([&] {
            DBusConnection* probe = dbus_connection_open_private(address.c_str(), nullptr);
            if (!probe)
                return false;
            // A private connection must be closed before it is released.
            dbus_connection_close(probe);
            dbus_connection_unref(probe);
            return true;
        }));
    }
    ~PrivateBus()
    {
        // The check matters because kill with -1, the value m_pid starts with, would signal every
        // process the user may signal. Waiting leaves no zombie and lets the daemon finish before
        // its folder is removed.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        // With an error code the removal reports a failure without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string address;

private:
    static inline int s_count = 0;
    std::filesystem::path m_folder;
    pid_t m_pid { -1 };
};

// The desktop portal's Settings interface, answering Read with `value` (wrapped twice in a
// variant, as older portals do) and emitting SettingChanged on request.
class FakePortal {
public:
    FakePortal(std::string const& address, dbus_uint32_t value)
        : m_value(value)
    {
        m_bus = dbus_connection_open_private(address.c_str(), nullptr);
        EXPECT_TRUE(m_bus && dbus_bus_register(m_bus, nullptr));
        dbus_connection_set_exit_on_disconnect(m_bus, FALSE);
        // The name is taken before the constructor returns, so a watcher created afterwards finds
        // the portal present.
        EXPECT_EQ(dbus_bus_request_name(m_bus, "org.freedesktop.portal.Desktop", 0, nullptr), DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER);
        // Started last, once the connection that the thread uses is ready.
        m_thread = std::thread([this] { serve(); });
    }
    ~FakePortal()
    {
        // The loop in serve sees the flag after a wait of about 20 ms at most, and the thread is
        // joined before the connection it uses is closed.
        m_running = false;
        m_thread.join();
        dbus_connection_close(m_bus);
        dbus_connection_unref(m_bus);
    }

    void emit(char const* name_space, char const* key, dbus_uint32_t value)
    {
        DBusMessage* signal
            = dbus_message_new_signal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged");
        DBusMessageIter iter;
        dbus_message_iter_init_append(signal, &iter);
        dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &name_space);
        dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &key);
        DBusMessageIter variant;
        // Wrapped in one variant here and in two in answer, so the tests cover both depths that
        // read_scheme unwraps.
        dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "u", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &value);
        dbus_message_iter_close_container(&iter, &variant);
        dbus_connection_send(m_bus, signal, nullptr);
        // Writes the signal out before returning, so that successive calls reach the bus in the
        // order in which the test makes them.
        dbus_connection_flush(m_bus);
        dbus_message_unref(signal);
    }

    // Written by the portal's thread and read by the test's, hence atomic.
    std::atomic<int> reads { 0 };

private:
    void serve()
    {
        while (m_running) {
            // The short timeout brings the loop back to m_running even when no message comes.
            dbus_connection_read_write(m_bus, 20);
            // A popped message belongs to the caller, so each is released here, including those
            // that are not Read calls and get no answer.
            while (DBusMessage* message = dbus_connection_pop_message(m_bus)) {
                if (dbus_message_is_method_call(message, "org.freedesktop.portal.Settings", "Read"))
                    answer(message);
                dbus_message_unref(message);
            }
        }
    }

    // `reads` counts an answer once it is on its way, so a signal emitted after it follows it.
    void answer(DBusMessage* call)
    {
        DBusMessage* reply = dbus_message_new_method_return(call);
        DBusMessageIter iter, outer, inner;
        dbus_message_iter_init_append(reply, &iter);
        dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "v", &outer);
        dbus_message_iter_open_container(&outer, DBUS_TYPE_VARIANT, "u", &inner);
        dbus_uint32_t value = m_value;
        dbus_message_iter_append_basic(&inner, DBUS_TYPE_UINT32, &value);
        // Containers are closed in the reverse order of opening: the inner variant has to be
        // complete before the one around it.
        dbus_message_iter_close_container(&outer, &inner);
        dbus_message_iter_close_container(&iter, &outer);
        dbus_connection_send(m_bus, reply, nullptr);
        dbus_connection_flush(m_bus);
        dbus_message_unref(reply);
        ++reads;
    }

    DBusConnection* m_bus { nullptr };
    dbus_uint32_t m_value;
    std::atomic<bool> m_running { true };
    std::thread m_thread;
};

// The address goes into the environment before start, which looks it up there. The callback holds
// `this`, so an object of this type must stay where it was made.
struct Watched {
    ColorSchemeWatcher watcher;
    std::vector<ColorScheme> seen;

    explicit Watched(std::string const& address)
    {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        watcher.start([this](ColorScheme scheme) { seen.push_back(scheme); });
    }
};

// A generous bound for the watcher to see what the portal sent, on a busy machine.
constexpr int SEEN_WITHIN_MS = 120000;

// For checks that nothing happens, where there is no condition to wait for. The clock counts
// microseconds, so 100 ms is 100000.
void spin_for(int milliseconds)
{
    gint64 until = g_get_monotonic_time() + gint64(milliseconds) * 1000;
    quillary::testing::spin_until([&] { return g_get_monotonic_time() > until; });
}

}

TEST(ColorScheme, reads_the_desktop_preference_at_start)
{
    struct Case {
        dbus_uint32_t value;
        std::vector<ColorScheme> expected;
    };
    Case const cases[] = {
        { 1, { ColorScheme::Dark } },
        { 2, { ColorScheme::Light } },
        { 0, { ColorScheme::NoPreference } },
        { 7, {} },
    };
    // A fresh bus and portal for each value keep the messages of one case out of the next.
    for (auto const& c : cases) {
        PrivateBus bus;
        FakePortal portal(bus.address, c.value);
        Watched watched(bus.address);
        EXPECT_TRUE(quillary::testing::spin_until([&] { return portal.reads == 1; }, SEEN_WITHIN_MS)) << c.value;
        // A change sent after the answer arrives after it: once the watcher has seen the change,
        // it has handled the answer too, a value it does not know included.
        portal.emit("org.freedesktop.appearance", "color-scheme", 1);
        // The closing change adds Dark to each list: value 2 must give Light then Dark, and the
        // unknown 7 must give Dark alone.
        auto expected = c.expected;
        expected.push_back(ColorScheme::Dark);
        EXPECT_TRUE(quillary::testing::spin_until([&] { return watched.seen.size() >= expected.size(); }, SEEN_WITHIN_MS)) << c.value;
        EXPECT_EQ(watched.seen, expected) << c.value;
    }
}

TEST(ColorScheme, follows_a_change_while_running)
{
    PrivateBus bus;
    FakePortal portal(bus.address, 2);
    Watched watched(bus.address);
    // The answer to the Read call has to be in before the signals go out, so that Light is the
    // first entry.
    ASSERT_TRUE(quillary::testing::spin_until([&] { return watched.seen.size() >= 1; }, SEEN_WITHIN_MS));
    // Neither this other key nor the unknown value 9 may be reported. The second entry can then
    // come only from the third signal, and must be Dark.
    portal.emit("org.freedesktop.appearance", "accent-color", 1);
    portal.emit("org.freedesktop.appearance", "color-scheme", 9);
    portal.emit("org.freedesktop.appearance", "color-scheme", 1);
    ASSERT_TRUE(quillary::testing::spin_until([&] { return watched.seen.size() >= 2; }, SEEN_WITHIN_MS));
    portal.emit("org.freedesktop.appearance", "color-scheme", 0);
    ASSERT_TRUE(quillary::testing::spin_until([&] { return watched.seen.size() >= 3; }, SEEN_WITHIN_MS));
    // Leaves time for a surplus report to arrive before the whole list is compared.
    spin_for(100);
    EXPECT_EQ(watched.seen, (std::vector { ColorScheme::Light, ColorScheme::Dark, ColorScheme::NoPreference }));
}

TEST(ColorScheme, without_a_portal_or_a_bus_nothing_changes_and_nothing_is_printed)
{
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    {
        // The bus works but nobody owns the portal's name, so the Read call brings no scheme.
        PrivateBus bus;
        Watched watched(bus.address);
        spin_for(300);
        EXPECT_TRUE(watched.seen.empty());
    }
    {
        // The address is set but leads nowhere, so opening fails. Since the variable is not empty,
        // the watcher does not fall back to the desktop's own bus.
        Watched watched("unix:path=/nonexistent/quillary-bus");
        spin_for(100);
        EXPECT_TRUE(watched.seen.empty());
    }
    {
        // The bus goes away while the window is open.
        auto bus = std::make_unique<PrivateBus>();
        Watched watched(bus->address);
        spin_for(100);
        // Ends the daemon while the watcher is connected; the time after it lets the main loop
        // notice the hang-up and close the connection.
        bus.reset();
        spin_for(200);
        EXPECT_TRUE(watched.seen.empty());
    }
    // Read after the blocks have ended, so anything printed while the watchers are destroyed
    // counts too.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(ColorScheme, the_window_prefers_dark_only_for_a_dark_desktop_and_keeps_its_theme_without_a_preference)
{
    // Each desktop choice is paired with the opposite start value, to show that the choice wins.
    // Without a preference both start values must come back unchanged.
    EXPECT_TRUE(prefers_dark(ColorScheme::Dark, false));
    EXPECT_FALSE(prefers_dark(ColorScheme::Light, true));
    EXPECT_TRUE(prefers_dark(ColorScheme::NoPreference, true));
    EXPECT_FALSE(prefers_dark(ColorScheme::NoPreference, false));
}
