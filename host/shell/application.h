#pragma once

#include "shell/dialogs.h"

#include <string>

namespace quillary::shell {

struct ShellOptions {
    // Lets WebKitWebDriver drive the window (the test build only).
    bool automation { false };
    // Answers dialogs without showing them (the test build only).
    DialogScript dialog_script;
    // One more origin (scheme "://" host [":" port]) that the window may navigate to, so that
    // tests can check what a page of another origin gets (the test build only).
    std::string visitable_origin;
};

// Builds the application, opens the window and runs the event loop until the window closes.
// Gives the process's exit status.
int run_application(ShellOptions options);

}
