#pragma once

#include <functional>
#include <memory>

namespace quillary::shell {

// The desktop's colour-scheme preference, as the desktop portal publishes it.
enum class ColorScheme {
    NoPreference,
    Dark,
    Light,
};

// Whether the window should prefer the dark variant of its theme; without a preference it
// keeps what the theme chose at start (`initial`).
bool prefers_dark(ColorScheme scheme, bool initial);

// Reads the desktop's colour scheme from the portal's Settings interface on the session bus
// and follows its changes, on the default main context. Without a session bus or a portal, or
// for a value it does not know, it reports nothing and prints nothing.
class ColorSchemeWatcher {
public:
    using Callback = std::function<void(ColorScheme)>;

    ColorSchemeWatcher();
    ~ColorSchemeWatcher();
    ColorSchemeWatcher(ColorSchemeWatcher const&) = delete;
    ColorSchemeWatcher& operator=(ColorSchemeWatcher const&) = delete;

    // `changed` receives the scheme read at start, then every change.
    void start(Callback changed);

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

}
