#include "core/router.h"

#include "core/permissions.h"

namespace quillary {

void route_call(CommandCall& call, Host& host, ShellServices& services)
{
    if (call.name.starts_with("plugin:")) {
        if (!shell_command_allowed(call.window, call.name)) {
            call.reply->fail(not_allowed_error(call.name));
            return;
        }
        auto reply = call.reply;
        auto handled = guarded([&]() -> Result<Json> {
            services.handle(call);
            return Json(nullptr);
        });
        if (handled.is_error())
            reply->fail(handled.error().message);
        return;
    }
    // The host's command table is the whole list of the program's own commands: any other
    // name reaches no handler.
    if (!host.commands.find(call.name)) {
        call.reply->fail("Command " + call.name + " not found");
        return;
    }
    dispatch_command(call, host);
}

}
