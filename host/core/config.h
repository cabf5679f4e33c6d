#pragma once

#include <string_view>

namespace quillary::config {

// The built-in configuration. Nothing here is read from a file, the environment or the
// command line.
inline constexpr std::string_view PRODUCT_NAME = "Quillary";
inline constexpr std::string_view VERSION = "0.1.0";
inline constexpr std::string_view PACKAGE_NAME = "quillary";

// Permanent: the key vault's service name and the application data folder are named by it.
inline constexpr std::string_view IDENTIFIER = "io.quillary.desktop";

inline constexpr std::string_view WINDOW_LABEL = "main";
inline constexpr std::string_view WINDOW_URL = "index.html";
inline constexpr int WINDOW_WIDTH = 1400;
inline constexpr int WINDOW_HEIGHT = 900;
inline constexpr int WINDOW_MIN_WIDTH = 1000;
inline constexpr int WINDOW_MIN_HEIGHT = 650;

inline constexpr std::string_view CONTENT_SECURITY_POLICY
    = "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'";

// The private scheme that serves the built-in files; the page's origin is SCHEME "://" HOST.
inline constexpr std::string_view SCHEME = "quillary";
inline constexpr std::string_view HOST = "localhost";

// Byte bodies (the file write) travel as a same-origin POST to this path of the scheme.
inline constexpr std::string_view IPC_PATH_PREFIX = "/__ipc/";

}
