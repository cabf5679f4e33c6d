#pragma once

#include "shell/dialogs.h"

namespace quillary::shell {

struct ShellOptions {
    // Lets WebKitWebDriver drive the window (the test build only).
    bool automation { false };
    // Answers dialogs without showing them (the test build only).
    DialogScript dialog_script;
};

// Builds the application, opens the window and runs the event loop until the window closes.
// Gives the process's exit status.
int run_application(ShellOptions options);

}
