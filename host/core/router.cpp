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
    auto reply = call.reply;
    auto name = call.name;
    if (!dispatch_command(call, host))
        reply->fail("Command " + name + " not found");
}

}
