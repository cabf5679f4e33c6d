#pragma once

#include "core/dispatcher.h"

namespace quillary {

// The program's own handlers of the seven commands.
CommandHandlers default_handlers();

}
