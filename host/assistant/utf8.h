#pragma once

#include "core/utf8.h"

namespace quillary::assistant {

using quillary::is_valid_utf8;

}
