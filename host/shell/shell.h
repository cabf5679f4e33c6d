#pragma once

#include "core/command_table.h"
#include "core/dispatcher.h"
#include "core/file_writer.h"
#include "core/router.h"
#include "core/streamed_write.h"
#include "shell/application.h"
#include "shell/handle.h"

#include <functional>
#include <gtk/gtk.h>
#include <memory>
#include <string>
#include <webkit2/webkit2.h>

namespace quillary::shell {

struct Shell;

// Answers the granted shell commands from the table of the shell's commands (`shell_commands`).
// The rest of the granted names belong to shell features this program does not have.
class Services final : public ShellServices {
public:
    explicit Services(Shell& shell)
        : m_shell(shell)
    {
    }
    void handle(CommandCall& call) override;

private:
    Shell& m_shell;
};

// One of the shell's own commands, which the permission table lets through: it runs on the main
// loop with the shell and the call, and answers the call's reply.
struct ShellCommand {
    std::string_view name;
    std::function<void(Shell&, CommandCall&)> run;
};

// The shell's commands: the dialogs, the whole-file write and the app's identity.
NamedRows<ShellCommand> const& shell_commands();

// Everything the running application holds. Lives for the whole process.
struct Shell {
    ShellOptions options;
    Host host;
    WriteGrants grants;
    // Files the page is writing in parts; what is left unfinished at exit is removed.
    StreamedWrites streams;
    std::unique_ptr<Services> services;
    Handle<GtkWidget> window;
    Handle<WebKitWebView> view;
    // Set once the window was asked to close: the page runs its unload handlers first.
    bool closing { false };
    guint close_timeout { 0 };
    // Set once the page agreed to close: its last storage writes are being confirmed.
    bool settling { false };
    // The page's reload after its web process died: when it last happened (monotonic, in
    // microseconds) and the one waiting, if any.
    gint64 last_reload { 0 };
    guint reload_source { 0 };
};

// The page's own origin: SCHEME "://" HOST.
std::string app_origin();

// Serves the built-in files and the byte-body calls on the app scheme, and takes the page's
// JSON calls from the script message handler. Calls from a page of any other origin are
// refused.
void connect_bridge(Shell& shell, WebKitWebContext* context, WebKitUserContentManager* content);

}
