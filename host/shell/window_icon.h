#pragma once

#include <cstdint>
#include <span>

namespace quillary::shell {

// The 32 × 32 window icon, straight RGBA, 8 bits a channel, rows top to bottom.
std::span<std::uint8_t const, 4096> window_icon_rgba();

}
