#pragma once

#include <string>
#include <string_view>

namespace quillary::assistant {

// Valid UTF-8 from any bytes: each maximal invalid subpart (as the Unicode standard and
// browsers count them) becomes one U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

}
