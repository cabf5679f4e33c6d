#pragma once

#include <string>
#include <string_view>

namespace quillary::assistant {

bool is_valid_utf8(std::string_view bytes);

}
