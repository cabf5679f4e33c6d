#pragma once

#include "core/command.h"
#include "core/dispatcher.h"

namespace quillary {

// The shell's own commands ("plugin:" names) that passed the permission check.
class ShellServices {
public:
    virtual ~ShellServices() = default;
    virtual void handle(CommandCall& call) = 0;
};

// Routes one page call: a "plugin:" name to the shell's services after the permission check,
// every other name to the dispatcher; a name that neither takes is answered "not found".
void route_call(CommandCall& call, Host& host, ShellServices& services);

}
